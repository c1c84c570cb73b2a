// The band card of the selected work band in the NEEDLE picture: its place next to the band's
// dot (below, or above when it does not fit, with hysteresis), its nine fields, their texts and
// help, and what a click or a value drag on a field does. Sizes are design units (1200 wide)
// unless said otherwise; points and rectangles are editor pixels. Message thread only.
#pragma once

#include "editor/BandEditing.h"

#include <array>

namespace Wembrix::Hushwarden
{
enum BandCardField : int
{
    cardFieldBand = 0,
    cardFieldShape = 1,
    cardFieldFrequency = 2,
    cardFieldAmount = 3,
    cardFieldWidth = 4,
    cardFieldTarget = 5,
    cardFieldOn = 6,
    cardFieldRemove = 7,
    cardFieldSolo = 8,
    cardFieldCount = 9
};

namespace BandCardGeometry
{
constexpr float cardWidth = 256.0f, cardHeight = 94.0f;
constexpr float flipBackRoom = 16.0f;  // a card above its dot goes below again past this room

// The card below (side 0) or above (side 1) point p, kept inside the picture panel less 8 units.
juce::Rectangle<float> sideBounds (float width, juce::Point<float> p, int side);
// Units left between a card below p and the panel's inner bottom edge; negative when it does not
// fit.
float roomBelow (float width, juce::Point<float> p);
// The width of a card text of n characters: n x 7.2 + (n - 1) units.
float textWidth (const juce::String& text);
// A field's rectangle in a card rectangle; words are the shown texts of the fields 5 target,
// 6 on/off, 8 solo and 7 remove, which set the top row's right part. Empty outside 0..8.
juce::Rectangle<float> fieldBounds (float width, juce::Rectangle<float> card, int field,
                                    const std::array<juce::String, cardFieldCount>& words);
}  // namespace BandCardGeometry

struct HelpEntry
{
    juce::String key, text;
};

class BandCard
{
public:
    explicit BandCard (BandEditing& bands);

    // The card placed next to p (the band's handle or its displayed dot), on the side the card
    // placement state and the "card flip" channel give for the card band.
    juce::Rectangle<float> bandCardBounds (juce::Point<float> p) const;
    // The card of the card band at its handle; empty without a card band.
    juce::Rectangle<float> bandCardAtHandle() const;
    juce::Rectangle<float> bandCardFieldBounds (int field) const;
    int bandCardFieldAt (juce::Point<float> point) const;

    // Upper-case text of a field of the current band; empty without a band.
    juce::String bandCardText (int field) const;
    // What the card shows: lower case, "b" and the band number, the displayed values while the
    // band's dot glides, and " khz" written "k".
    juce::String bandCardValueText (int field) const;
    std::array<juce::String, cardFieldCount> valueTexts() const;
    // The help of fields 2..8; empty for others.
    static HelpEntry bandCardHelp (int field);

    // A press: true when it landed on the card (it never reaches the picture below); the shape
    // word opens the band menu under it, other fields go to clickBandCardField.
    bool press (juce::Point<float> point, bool shift);
    void clickBandCardField (int field, juce::Point<float> point, bool shift);
    // A drag event of a value drag; Ctrl slows it to a quarter.
    void dragField (juce::Point<float> point, bool ctrl);
    // The release of a value drag: the band's grip ends.
    void releaseField();
    // The field under the pointer, -1 while a sheet or the band menu is open; repaints on change.
    void hover (juce::Point<float> point);

    // Once per frame: decides the card's side for the card band's handle and moves the "card
    // flip" channel there (jumping for a new band or width, or when not animating); notes the
    // frame's card band.
    void updatePlacement (double now, bool animate);

private:
    BandEditing& bands;

    EditorState& state() const { return bands.getContext().state; }
    DSP::WorkBand shownValues (int band) const;
};
}  // namespace Wembrix::Hushwarden

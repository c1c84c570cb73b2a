// The picture's overlay: the band card next to its band's dot in two finishes (a solid plate,
// and a dotted glass outline while the user is not working with it), unrolled from the dot when
// a card comes up and folded back toward it when it goes, with the three live values drawn on
// images of their own; and the rubber-band selection rectangle. Every piece is rendered once into
// an image under a text key and redrawn from it while the key stays. Message thread only.
#pragma once

#include "engine/WorkBand.h"
#include "look/SkinColours.h"
#include "look/Tween.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace Wembrix::UI
{
// What the card shows: its band's record, the field under the pointer and the field dragged (-1
// none), the solo bit, and the shown texts of the nine fields (band, shape, frequency, amount,
// width, target, on/off, remove, solo).
struct BandCardContent
{
    int band = -1;
    Wembrix::DSP::WorkBand record;
    int hoveredField = -1;
    int draggedField = -1;
    bool solo = false;
    std::array<juce::String, 9> texts;
};

// One paint of the overlay.
struct BandCardFrame
{
    int cardBand = -1;  // the band that has a card now, -1 none
    bool animate = true;  // the window shows: a new card unrolls, an old one folds
    float visibility = 1.0f;  // how much of the main view a sheet leaves visible
    double now = 0.0;
    float width = 1200.0f;  // editor width, logical pixels
    juce::Rectangle<float> cardAtHandle;  // the card placed at the band's handle
    juce::Rectangle<float> card;  // the card placed at the band's displayed dot: where it is drawn
    juce::Point<float> dot;
    BandCardContent content;
};

// The editor's card channels the overlay retargets and reads (stepped by the editor's registry).
struct BandCardChannels
{
    Tween& reveal;  // 0..1, unrolls the new card
    Tween& fold;  // the previous card's remaining extent
    const Tween& solid;  // 0 glass .. 1 solid
};

// Where the card was drawn last: snapped origin, card rectangle, whether it sits below its dot,
// the scale, and the pixel boxes of the three value images relative to the image origin.
struct BandCardLayout
{
    juce::Point<float> origin;
    juce::Rectangle<float> card;
    bool below = true;
    float scale = 1.0f;
    std::array<juce::Rectangle<int>, 3> valueBoxes {};
};

class BandCardOverlay
{
public:
    void paint (juce::Graphics& g, const SkinColours& skin, const BandCardFrame& frame, BandCardChannels channels);
    // Animations snap to rest: caches and layout go; the card of cardBand shows without reveal.
    void reset (int cardBand, Tween& reveal);

    const BandCardLayout& layout() const { return drawn; }
    bool isFolding() const { return folding.valid; }
    juce::uint64 cardKey() const { return card.key; }

    // Renders so far, for tests.
    int cardRenders = 0, glassRenders = 0;
    std::array<int, 3> valueRenders {}, haloRenders {};

private:
    struct Cached
    {
        juce::Image image;
        juce::uint64 key = 0;
    };
    struct Folding
    {
        bool valid = false;
        juce::Image image;
        std::array<juce::Image, 3> values;
        BandCardLayout layout;
    };

    int lastCardBand = -1;
    Cached card, glass;
    std::array<Cached, 3> values, halos;
    float lastSolid = 0.0f;
    BandCardLayout drawn;
    Folding folding;

    void paintFoldingCard (juce::Graphics& g, float visibility, float extent) const;
};

// The fixed texts and divider of a card at rect, in the card's own coordinates.
void paintBandCardFields (juce::Graphics& g, const SkinColours& skin, juce::Rectangle<float> rect,
                          const BandCardContent& content, float width, float scale, bool halo);
// Skin text (tracking 1 unit) with, when halo, three dark rings of it first.
void drawCardText (juce::Graphics& g, const SkinColours& skin, juce::Rectangle<float> rect, const juce::String& text,
                   float size, float tracking, juce::Colour colour, juce::Justification justification, float scale,
                   bool halo);
// The glass card: dithered dots that glow toward the edge, the outline and highlights, the fields.
void paintGlassCard (juce::Graphics& g, const SkinColours& skin, juce::Rectangle<float> rect,
                     const BandCardContent& content, float width, float scale);
// The selection rectangle clipped to the picture panel; nothing when empty.
void paintRubberBand (juce::Graphics& g, const SkinColours& skin, juce::Rectangle<float> rubber, float width);
}  // namespace Wembrix::UI

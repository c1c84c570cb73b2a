// The band popup menu: a SHAPE section, a TARGET section, on/off and remove, placed next to its
// anchor and kept inside the picture plot. Its geometry, the item under a point, hovering, and the
// press that closes it and applies the item hit. Message thread only.
#pragma once

#include "editor/BandEditing.h"

namespace Wembrix::Hushwarden
{
// -1 and -2 are the headings (never hit); 0 BELL, 1 LOW CUT, 2 HIGH CUT, 10 LOW SHELF, 11 HIGH
// SHELF; 3..7 the targets STEREO..RIGHT; 8 on/off; 9 remove.
enum BandMenuItem : int
{
    menuHeadingTarget = -2,
    menuHeadingShape = -1,
    menuBell = 0,
    menuLowCut = 1,
    menuHighCut = 2,
    menuStereo = 3,
    menuRight = 7,
    menuOnOff = 8,
    menuRemove = 9,
    menuLowShelf = 10,
    menuHighShelf = 11
};

namespace BandMenuGeometry
{
// The menu rectangle: 15 c x 27.2 c, 0.9 c right of and below the anchor, 0.5 c inside the plot.
juce::Rectangle<float> bounds (float width, juce::Point<float> anchor);
// An item's or heading's rectangle; empty for any other value.
juce::Rectangle<float> itemBounds (float width, juce::Point<float> anchor, int item);
// The shape a shape item sets (0..4), or -1 for other items; and the shape item of a shape.
int shapeOfItem (int item);
int itemOfShape (int shape);
}  // namespace BandMenuGeometry

class BandMenu
{
public:
    explicit BandMenu (BandEditing& bands);

    // The first item of 0..11 under point, -1 when none or when no menu is open.
    int bandMenuItemAt (juce::Point<float> point) const;
    // The item under point of the menu at its last anchor, open or just closed by the press that
    // asks.
    int itemAtAnchor (juce::Point<float> point) const;
    // Keeps the hovered item; repaints when it changed.
    void hover (juce::Point<float> point);
    // A press while the menu is open: it closes the menu and applies the item it hit to a band
    // that still exists.
    void press (juce::Point<float> point);
    // An item applied to a band that still exists (the press has closed the menu already).
    void applyItem (int band, int item);
    // Moves an open menu that overlaps card (its band's card) sideways off it: right of the card
    // when the menu fits there inside the plot, else left of it. The card's words stay readable.
    void keepClearOf (juce::Rectangle<float> card);

private:
    BandEditing& bands;

    EditorState& state() const { return bands.getContext().state; }
};
}  // namespace Wembrix::Hushwarden

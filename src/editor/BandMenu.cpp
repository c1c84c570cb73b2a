// The band menu's geometry, hover and press.
#include "editor/BandMenu.h"

#include "editor/BandGeometry.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
namespace BandMenuGeometry
{
namespace
{
// All these sizes are multiples of c, one hundredth of the editor width.
constexpr float rowHeight = 1.9f;  // times c
constexpr float headingHeight = 1.4f;
constexpr float inset = 0.5f;
}  // namespace

juce::Rectangle<float> bounds (float width, juce::Point<float> anchor)
{
    const float c = width / 100.0f;
    const auto plot = BandGeometry::pictureBounds (width);
    // The usable area is the plot less c, which leaves a 0.5 c margin on each side.
    const float aw = std::max (plot.getWidth() - c, 0.0f);
    const float ah = std::max (plot.getHeight() - c, 0.0f);
    const float w = std::min (aw, 15.0f * c);
    const float h = std::min (ah, 27.2f * c);
    const float left = plot.getX() + inset * c;
    const float top = plot.getY() + inset * c;
    // The menu starts 0.9 c right of its anchor, but an anchor near the plot's right edge is
    // clamped back to left + aw - w, so the menu never runs past the margin.
    const float x = std::clamp (anchor.x + 0.9f * c, left, left + std::max (aw - w, 0.0f));
    const float y = std::clamp (anchor.y + 0.9f * c, top, top + std::max (ah - h, 0.0f));
    return { x, y, w, h };
}

juce::Rectangle<float> itemBounds (float width, juce::Point<float> anchor, int item)
{
    const float c = width / 100.0f;
    const auto m = bounds (width, anchor);
    const auto row = [&] (float y)
    { return juce::Rectangle<float> (m.getX() + inset * c, m.getY() + y * c, m.getWidth() - c, rowHeight * c); };
    switch (item)
    {
        case menuHeadingShape: return { m.getX(), m.getY() + 0.6f * c, m.getWidth(), headingHeight * c };
        case menuHeadingTarget: return { m.getX(), m.getY() + 11.5f * c, m.getWidth(), headingHeight * c };
        case menuBell:
        case menuLowCut:
        // Shape rows are 1.9 c apart from 2 c down: BELL at 2 c, LOW CUT at 3.9 c and HIGH CUT at
        // 5.8 c; the shelves, items 10 and 11, reduce to places 3 and 4, at 7.7 c and 9.6 c.
        case menuHighCut: return row (2.0f + (float) item * rowHeight);
        case menuLowShelf:
        case menuHighShelf: return row (2.0f + (float) (item - 7) * rowHeight);
        case menuOnOff: return row (22.8f);
        case menuRemove: return row (24.7f);
        default:
            // Targets start 12.9 c down: STEREO at 12.9 c and RIGHT at 12.9 + 4 x 1.9 = 20.5 c,
            // which leaves room for on/off at 22.8 c and remove ending at 26.6 c inside the 27.2 c
            // menu.
            if (item >= menuStereo && item <= menuRight)
                return row (12.9f + (float) (item - menuStereo) * rowHeight);
            return {};
    }
}

int shapeOfItem (int item)
{
    if (item >= menuBell && item <= menuHighCut)
        return item;
    if (item == menuLowShelf || item == menuHighShelf)
        return item - 7;
    return -1;
}

// Shapes 0..2 are their own items and shapes 3 and 4 map to 10 and 11; over 0..4 this undoes
// shapeOfItem.
int itemOfShape (int shape) { return shape < 3 ? shape : shape + 7; }
}  // namespace BandMenuGeometry

BandMenu::BandMenu (BandEditing& b) : bands (b) {}

int BandMenu::bandMenuItemAt (juce::Point<float> point) const
{
    return state().input.bandMenuBand >= 0 ? itemAtAnchor (point) : -1;
}

int BandMenu::itemAtAnchor (juce::Point<float> point) const
{
    const float width = bands.width();
    // Presses and hovers outside the picture never reach an item, whatever the menu's geometry.
    if (! BandGeometry::picturePanel (width).contains (point))
        return -1;
    // The scan starts at 0, so the negative heading values are never returned; when rectangles
    // touch, the lower item wins.
    for (int item = 0; item <= menuHighShelf; ++item)
        if (BandMenuGeometry::itemBounds (width, state().input.bandMenuAnchor, item).contains (point))
            return item;
    return -1;
}

void BandMenu::hover (juce::Point<float> point)
{
    const int item = bandMenuItemAt (point);
    auto& hovered = state().input.bandMenuHoverItem;
    if (item == hovered)
        return;
    hovered = item;
    bands.repaint();
}

void BandMenu::press (juce::Point<float> point)
{
    auto& input = state().input;
    // The band and the item are read before the menu closes, because closing sets bandMenuBand to
    // -1 and bandMenuItemAt would then return -1.
    const int band = input.bandMenuBand;
    const int item = bandMenuItemAt (point);
    bands.closeBandMenu();
    input.menuClosedAt = bands.getContext().clock.currentTime();
    state().help.key.clear();
    state().help.text.clear();
    // The item is applied only after the menu has closed, so a remove that closes the menu again
    // finds it closed already.
    applyItem (band, item);
    bands.repaint();
}

void BandMenu::applyItem (int band, int item)
{
    // A miss (-1) or a band removed since the menu opened only closes the menu.
    if (item < 0 || ! bands.isActive (band))
        return;
    if (const int shape = BandMenuGeometry::shapeOfItem (item); shape >= 0)
        bands.setBandShape (band, shape);
    else if (item >= menuStereo && item <= menuRight)
        bands.setBandTarget (band, item - menuStereo);
    else if (item == menuOnOff)
        bands.setBandOn (band, bands.band (band).on == 0);
    else if (item == menuRemove)
        bands.removeBand (band);
}

void BandMenu::keepClearOf (juce::Rectangle<float> card)
{
    auto& input = state().input;
    const float width = bands.width();
    const auto menu = BandMenuGeometry::bounds (width, input.bandMenuAnchor);
    // Nothing moves when the menu is closed, the card is empty or the two do not overlap.
    if (input.bandMenuBand < 0 || card.isEmpty() || ! menu.intersects (card))
        return;
    const float c = width / 100.0f, gap = 0.5f * c;
    const auto plot = BandGeometry::pictureBounds (width);
    // The menu's left edge lies 0.9 c right of its anchor unless the plot holds it back.
    if (card.getRight() + gap + menu.getWidth() <= plot.getRight() - 0.5f * c)
        input.bandMenuAnchor.x = card.getRight() + gap - 0.9f * c;
    else if (card.getX() - gap - menu.getWidth() >= plot.getX() + 0.5f * c)
        input.bandMenuAnchor.x = card.getX() - gap - menu.getWidth() - 0.9f * c;
}
}  // namespace Wembrix::Hushwarden

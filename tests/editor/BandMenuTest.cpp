// The band menu's model: its place inside the plot, its item rectangles, hover, and the press
// that closes it and applies the item it hit.
#include "editor/BandMenu.h"
#include "BandTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// Each edge is compared with a 1e-3 tolerance, since the expected values are multiples of 12 that
// float arithmetic does not hit exactly.
void expectNear (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    EXPECT_NEAR (a.getX(), b.getX(), 1e-3f);
    EXPECT_NEAR (a.getY(), b.getY(), 1e-3f);
    EXPECT_NEAR (a.getWidth(), b.getWidth(), 1e-3f);
    EXPECT_NEAR (a.getHeight(), b.getHeight(), 1e-3f);
}
}  // namespace

TEST (BandMenu, ItOpensBesideItsAnchorAndStaysSixUnitsInsideThePlot)
{
    const auto plot = BandGeometry::pictureBounds (1200.0f);
    // With the anchor at (300, 150), the menu opens 10.8 right of and below it. At width 1200 it
    // is 180 wide and 326.4 tall, which are 15 and 27.2 times 12, like the row table below.
    const auto placed = BandMenuGeometry::bounds (1200.0f, { 300.0f, 150.0f });
    expectNear (placed, { 310.8f, 160.8f, 180.0f, 326.4f });
    // An anchor near the bottom-right corner would push the menu out of the plot, so the menu is
    // pulled back until its far edges sit 6 inside.
    const auto corner = BandMenuGeometry::bounds (1200.0f, { 1030.0f, 580.0f });
    EXPECT_NEAR (corner.getRight(), plot.getRight() - 6.0f, 1e-3f);
    EXPECT_NEAR (corner.getBottom(), plot.getBottom() - 6.0f, 1e-3f);
    const auto topLeft = BandMenuGeometry::bounds (1200.0f, { 0.0f, 0.0f });
    EXPECT_FLOAT_EQ (topLeft.getX(), plot.getX() + 6.0f);
    EXPECT_FLOAT_EQ (topLeft.getY(), plot.getY() + 6.0f);
    // At twice the width, the anchor and every coordinate of the placement double together.
    expectNear (BandMenuGeometry::bounds (2400.0f, { 600.0f, 300.0f }), placed * 2.0f);

    struct Row
    {
        int item;
        float x, y, w, h;  // relative to the menu, in c
    };
    // These rows are spot checks; unlisted rows fall between them, e.g. menuStereo at 12.9 and
    // menuRight at 20.5 are four steps of 1.9 apart. Headings span the full 15 from x 0; items are
    // inset 0.5 and 14 wide.
    const Row rows[] = { { menuHeadingShape, 0.0f, 0.6f, 15.0f, 1.4f },   { menuBell, 0.5f, 2.0f, 14.0f, 1.9f },
                         { menuLowShelf, 0.5f, 7.7f, 14.0f, 1.9f },       { menuHighShelf, 0.5f, 9.6f, 14.0f, 1.9f },
                         { menuHeadingTarget, 0.0f, 11.5f, 15.0f, 1.4f }, { menuStereo, 0.5f, 12.9f, 14.0f, 1.9f },
                         { menuRight, 0.5f, 20.5f, 14.0f, 1.9f },         { menuOnOff, 0.5f, 22.8f, 14.0f, 1.9f },
                         { menuRemove, 0.5f, 24.7f, 14.0f, 1.9f } };
    for (const auto& r : rows)
    {
        const auto rect = BandMenuGeometry::itemBounds (1200.0f, { 300.0f, 150.0f }, r.item);
        // Table offsets are scaled by 12 for width 1200 and added to the menu's own origin. The
        // item number is streamed so that a failure names its row.
        EXPECT_NEAR (rect.getX(), placed.getX() + r.x * 12.0f, 1e-3f) << r.item;
        EXPECT_NEAR (rect.getY(), placed.getY() + r.y * 12.0f, 1e-3f) << r.item;
        EXPECT_NEAR (rect.getWidth(), r.w * 12.0f, 1e-3f) << r.item;
        EXPECT_NEAR (rect.getHeight(), r.h * 12.0f, 1e-3f) << r.item;
    }
    // Item numbers outside the menu's range give an empty rectangle rather than a row.
    EXPECT_TRUE (BandMenuGeometry::itemBounds (1200.0f, {}, 12).isEmpty());
    EXPECT_TRUE (BandMenuGeometry::itemBounds (1200.0f, {}, -3).isEmpty());
}

TEST (BandMenu, APressClosesItAndAppliesTheItemItHit)
{
    BandRig rig;
    auto& e = rig.editing();
    auto& menu = rig.bands->menu;
    auto& s = rig.state();
    rig.setBand (2, 800.0f, 1.0f);
    // The anchor is read at each call, so the position follows whatever openBandMenu last stored.
    const auto centre = [&] (int item)
    { return BandMenuGeometry::itemBounds (1200.0f, s.input.bandMenuAnchor, item).getCentre(); };
    // Every press closes the menu, so each choice reopens it first and checks afterwards that it
    // closed.
    const auto choose = [&] (int item)
    {
        e.openBandMenu (2);
        menu.press (centre (item));
        EXPECT_EQ (s.input.bandMenuBand, -1);
    };

    e.openBandMenu (2);
    // A heading's centre hits no item, while a selectable row answers with its own number.
    EXPECT_EQ (menu.bandMenuItemAt (centre (menuHeadingTarget)), -1);
    EXPECT_EQ (menu.bandMenuItemAt (centre (menuLowShelf)), menuLowShelf);
    // A help key and a clock step are planted so the press can be seen clearing the one and
    // stamping menuClosedAt with the other.
    s.help.key = "b2";
    rig.clock.now += 5.0;
    menu.press (centre (menuHeadingTarget));  // a heading: closed, nothing changed
    EXPECT_EQ (s.input.bandMenuBand, -1);
    EXPECT_DOUBLE_EQ (s.input.menuClosedAt, rig.clock.now);
    EXPECT_TRUE (s.help.key.isEmpty());
    EXPECT_EQ (menu.bandMenuItemAt (centre (menuBell)), -1);  // closed
    EXPECT_TRUE (rig.undo.empty());

    choose (menuLowShelf);
    EXPECT_EQ (rig.band (2).shape, DSP::WorkBand::lowShelf);
    choose (menuHighCut);
    EXPECT_EQ (rig.band (2).shape, DSP::WorkBand::highCut);
    // Target items follow menuStereo in order, and two rows on gives side.
    choose (menuStereo + 2);
    EXPECT_EQ (rig.band (2).target, DSP::WorkBand::side);
    EXPECT_EQ (rig.undo.size(), 3u);

    // Choosing the shape or target the band already has still records an undo step.
    choose (menuHighCut);
    choose (menuStereo + 2);
    EXPECT_EQ (rig.undo.size(), 5u);
    EXPECT_EQ (rig.band (2).shape, DSP::WorkBand::highCut);
    EXPECT_EQ (rig.band (2).target, DSP::WorkBand::side);

    // On an enabled band item 8 reads "OFF" and switches it off.
    choose (menuOnOff);
    EXPECT_EQ (rig.band (2).on, 0);
    choose (menuOnOff);
    EXPECT_EQ (rig.band (2).on, 1);
    choose (menuRemove);
    EXPECT_FALSE (e.isActive (2));
    // Two toggles and the removal bring the undo count from 5 to 8.
    EXPECT_EQ (rig.undo.size(), 8u);

    // A menu whose band went meanwhile only closes.
    rig.setBand (2, 800.0f);
    e.openBandMenu (2);
    // This clears band 2 while its menu is open, so the press finds no band to apply the item to.
    rig.processor.editWorkBand (2, {});
    menu.press (centre (menuLowCut));
    EXPECT_FALSE (e.isActive (2));
    EXPECT_EQ (rig.undo.size(), 8u);
}

TEST (BandMenu, HoverFollowsThePointer)
{
    BandRig rig;
    auto& menu = rig.bands->menu;
    rig.setBand (0, 300.0f);
    rig.editing().openBandMenu (0);
    const auto& anchor = rig.state().input.bandMenuAnchor;
    const int before = rig.repaints;
    // Two points 3 apart in the remove row set the same hover item, and the second hover causes no
    // further repaint.
    menu.hover (BandMenuGeometry::itemBounds (1200.0f, anchor, menuRemove).getCentre());
    menu.hover (BandMenuGeometry::itemBounds (1200.0f, anchor, menuRemove).getCentre().translated (3.0f, 0.0f));
    EXPECT_EQ (rig.state().input.bandMenuHoverItem, menuRemove);
    EXPECT_EQ (rig.repaints, before + 1);
    // The point at design (5, 5) lies outside the menu, so the hover item is cleared.
    menu.hover (rig.at (5, 5));
    EXPECT_EQ (rig.state().input.bandMenuHoverItem, -1);
}

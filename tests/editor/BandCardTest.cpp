// The band card's model: its place and side with hysteresis, the field rectangles, the texts,
// the clicks on words and the value drags, its hover and its presses.
#include "editor/BandCard.h"
#include "BandTestSupport.h"
#include "editor/Tooltip.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// A bell whose handle stands at y (design units).
void setBandAtHeight (BandRig& rig, int i, float hz, float y)
{
    rig.setBand (i, hz, DSP::amountDbToWeight (rig.editing().yToBandDb (rig.at (0, y).y)));
}

juce::Rectangle<float> inUnits (BandRig& rig, juce::Rectangle<float> r) { return r / rig.unit(); }
}  // namespace

TEST (BandCard, PlacedBelowOrAboveItsDotWithHysteresis)
{
    BandRig rig (2400);
    auto& card = rig.bands->card;
    auto& flip = rig.editor->getAnimations().cardFlip;
    setBandAtHeight (rig, 2, 1000.0f, 500.0f);  // room below -18 units
    rig.state().selectedBand = 2;
    EXPECT_NEAR (BandCardGeometry::roomBelow (2400.0f, rig.handle (2)), -18.0f, 0.05f);
    card.updatePlacement (rig.clock.now, true);
    EXPECT_FLOAT_EQ (flip.value, 1.0f);  // a new card jumps to its side
    EXPECT_FALSE (flip.isMoving());
    EXPECT_NEAR (inUnits (rig, card.bandCardAtHandle()).getBottom(), 500.0f - 22.0f, 0.05f);

    struct Step
    {
        float room;
        float target;
    };
    // Up to 16 units of room the card stays above; past it, it goes below (and stays there).
    for (const auto& step :
         { Step { 10.0f, 1.0f }, Step { 15.999f, 1.0f }, Step { 17.0f, 0.0f }, Step { 15.999f, 0.0f } })
    {
        setBandAtHeight (rig, 2, 1000.0f, 482.0f - step.room);
        card.updatePlacement (rig.clock.now, true);
        EXPECT_FLOAT_EQ (flip.to, step.target) << step.room;
    }
    EXPECT_TRUE (flip.isMoving());  // the same card moves to its new side
    // Half way the card stands between its two places.
    flip.value = 0.5f;
    const auto h = rig.handle (2);
    const auto below = BandCardGeometry::sideBounds (2400.0f, h, 0);
    const auto above = BandCardGeometry::sideBounds (2400.0f, h, 1);
    EXPECT_FLOAT_EQ (card.bandCardBounds (h).getY(), (below.getY() + above.getY()) / 2.0f);

    // Without animation, or for another width, the side is taken at once.
    setBandAtHeight (rig, 2, 1000.0f, 500.0f);
    card.updatePlacement (rig.clock.now, false);
    EXPECT_FLOAT_EQ (flip.value, 1.0f);
}

TEST (BandCard, StaysInsideThePanel)
{
    const auto left = BandCardGeometry::sideBounds (1200.0f, { 75.0f, 300.0f }, 0);
    EXPECT_FLOAT_EQ (left.getX(), 32.0f);
    EXPECT_FLOAT_EQ (left.getY(), 322.0f);
    EXPECT_FLOAT_EQ (left.getWidth(), 256.0f);
    EXPECT_FLOAT_EQ (left.getHeight(), 94.0f);
    const auto right = BandCardGeometry::sideBounds (2400.0f, { 2070.0f, 1180.0f }, 0);
    EXPECT_FLOAT_EQ (right.getRight(), 2120.0f);
    EXPECT_FLOAT_EQ (right.getBottom(), 1196.0f);  // 598 units
    EXPECT_FLOAT_EQ (BandCardGeometry::sideBounds (1200.0f, { 500.0f, 80.0f }, 1).getY(), 70.0f);
}

TEST (BandCard, FieldsTextsAndHelp)
{
    BandRig rig;
    auto& card = rig.bands->card;
    EXPECT_TRUE (card.bandCardText (2).isEmpty());
    EXPECT_TRUE (card.bandCardFieldBounds (0).isEmpty());
    rig.setBand (4, 999.6f, DSP::amountDbToWeight (3.0f), DSP::WorkBand::bell, DSP::WorkBand::stereo, 1.6f);
    rig.state().selectedBand = 4;

    const std::array<const char*, 9> shown { "b5", "bell", "1000 hz", "+3.0 db", "1.60 oct", "stereo", "on", "x", "s" };
    for (int field = 0; field < 9; ++field)
        EXPECT_EQ (card.bandCardValueText (field), shown[(size_t) field]) << field;
    EXPECT_EQ (card.bandCardText (0), "B5");
    EXPECT_EQ (card.bandCardText (2), "1000 HZ");
    rig.setBand (4, 1000.0f, -1.0f, DSP::WorkBand::bell, DSP::WorkBand::side);
    EXPECT_EQ (card.bandCardValueText (2), "1.00k");
    EXPECT_EQ (card.bandCardValueText (3), "never");
    rig.setBand (4, 12340.0f, 2.0f, DSP::WorkBand::highCut, DSP::WorkBand::left);
    EXPECT_EQ (card.bandCardValueText (2), "12.34k");
    EXPECT_EQ (card.bandCardValueText (3), "-");
    EXPECT_EQ (card.bandCardValueText (4), "-");
    EXPECT_EQ (card.bandCardText (1), "HIGH CUT");
    EXPECT_EQ (card.bandCardText (5), "LEFT");

    // Field rectangles from the card and the widths of its words (7.2 units a letter, 1 between).
    rig.setBand (4, 1000.0f);
    const auto k = inUnits (rig, card.bandCardAtHandle());
    const auto field = [&] (int f) { return inUnits (rig, card.bandCardFieldBounds (f)); };
    const float r = k.getRight();
    EXPECT_FLOAT_EQ (field (0).getWidth(), 38.0f);
    EXPECT_NEAR (field (7).getX(), r - 25.2f, 1e-3f);
    EXPECT_NEAR (field (8).getX(), r - 40.2f, 1e-3f);
    EXPECT_NEAR (field (6).getX(), r - 63.4f, 1e-3f);  // "on"
    EXPECT_NEAR (field (5).getX(), r - 127.2f, 1e-3f);  // "stereo"
    EXPECT_NEAR (field (1).getRight(), r - 127.2f, 1e-3f);
    EXPECT_FLOAT_EQ (field (3).getX(), k.getX() + 90.0f);
    EXPECT_FLOAT_EQ (field (4).getRight(), r);
    EXPECT_FLOAT_EQ (field (2).getY(), k.getY() + 32.0f);
    EXPECT_FLOAT_EQ (field (2).getBottom(), k.getBottom());
    EXPECT_TRUE (card.bandCardFieldBounds (9).isEmpty());
    EXPECT_EQ (card.bandCardFieldAt (card.bandCardFieldBounds (6).getCentre()), 6);
    EXPECT_EQ (card.bandCardFieldAt (card.bandCardFieldBounds (4).getTopLeft()), 4);
    EXPECT_EQ (card.bandCardFieldAt (rig.at (5, 5)), -1);

    EXPECT_EQ (BandCard::bandCardHelp (8).key, "b8f");
    EXPECT_EQ (BandCard::bandCardHelp (8).text, "solo: hear only this band. with delta: hear what it removes.");
    EXPECT_TRUE (BandCard::bandCardHelp (1).key.isEmpty());
}

TEST (BandCard, WordClicks)
{
    BandRig rig;
    auto& card = rig.bands->card;
    for (const int i : { 1, 4, 6 })
        rig.setBand (i, 300.0f * (float) (i + 1));
    auto& s = rig.state();
    s.selectedBand = 6;
    const auto click = [&] (int field, bool shift = false) { card.clickBandCardField (field, {}, shift); };

    click (0);
    EXPECT_EQ (s.selectedBand, 1);
    s.selectedBand = 6;
    click (0, true);
    EXPECT_EQ (s.selectedBand, 4);

    click (5);
    EXPECT_EQ (rig.band (4).target, DSP::WorkBand::mid);
    click (5, true);
    click (5, true);
    EXPECT_EQ (rig.band (4).target, DSP::WorkBand::right);
    click (6);
    EXPECT_EQ (rig.band (4).on, 0);
    EXPECT_EQ (rig.undo.size(), 4u);

    rig.processor.bandListenMask = 0b1000'0001;
    click (8);
    EXPECT_EQ (rig.processor.bandListenMask.load(), 0b1001'0001);
    click (8);
    EXPECT_EQ (rig.processor.bandListenMask.load(), 0b1000'0001);
    EXPECT_EQ (rig.undo.size(), 4u);  // solo is no edit

    click (7);
    EXPECT_FALSE (rig.editing().isActive (4));
    EXPECT_EQ (rig.undo.size(), 5u);
    EXPECT_EQ (rig.focusGrabs, 9);
}

TEST (BandCard, ValueDrags)
{
    struct Case
    {
        int field;
        float dyUnits;
        bool ctrl;
        float hz, dB, width;  // expected
    };
    const Case cases[] = {
        { 2, -72.0f, false, 1000.0f, 0.0f, 1.0f }, { 2, -288.0f, true, 1000.0f, 0.0f, 1.0f },
        { 2, 72.0f, false, 250.0f, 0.0f, 1.0f },   { 3, -30.0f, false, 500.0f, 5.0f, 1.0f },
        { 3, 12.0f, true, 500.0f, -0.5f, 1.0f },   { 4, -96.0f, false, 500.0f, 0.0f, 2.0f },
        { 4, -400.0f, false, 500.0f, 0.0f, 3.0f },  // clamped to 3 octaves
    };
    for (const auto& c : cases)
    {
        BandRig rig;
        rig.setBand (0, 500.0f, 0.0f, DSP::WorkBand::bell, DSP::WorkBand::stereo, 1.0f);
        rig.state().selectedBand = 0;
        auto& card = rig.bands->card;
        const auto press = card.bandCardFieldBounds (c.field).getCentre();
        card.clickBandCardField (c.field, press, false);
        EXPECT_EQ (rig.state().drag.kind, dragCardField);
        EXPECT_EQ (rig.processor.bandGrips[0].count, 1);
        card.dragField (press.translated (5.0f, c.dyUnits * rig.unit()), c.ctrl);
        const auto b = rig.band (0);
        EXPECT_NEAR (b.hz, c.hz, 0.01f) << c.field << " " << c.dyUnits;
        EXPECT_NEAR (DSP::weightToAmountDb (b.weight), c.dB, 1e-3f) << c.field << " " << c.dyUnits;
        EXPECT_NEAR (b.width, c.width, 1e-5f) << c.field << " " << c.dyUnits;
        card.releaseField();
        EXPECT_EQ (rig.processor.bandGrips[0].count, 0);
        EXPECT_EQ (rig.undo.size(), 1u);
    }
}

TEST (BandCard, ACutsAmountAndWidthDoNotDrag)
{
    BandRig rig;
    rig.setBand (0, 500.0f, 0.0f, DSP::WorkBand::lowCut);
    rig.state().selectedBand = 0;
    auto& card = rig.bands->card;
    for (const int field : { 3, 4 })
    {
        card.clickBandCardField (field, {}, false);
        EXPECT_EQ (rig.state().drag.kind, dragNone);
    }
    EXPECT_TRUE (rig.undo.empty());
    EXPECT_EQ (rig.processor.bandGrips[0].count, 0);
    const auto press = card.bandCardFieldBounds (2).getCentre();
    card.clickBandCardField (2, press, false);
    card.dragField (press.translated (0.0f, -72.0f * rig.unit()), false);
    EXPECT_NEAR (rig.band (0).hz, 1000.0f, 0.01f);
    // A band removed during the drag is left alone.
    rig.processor.editWorkBand (0, {});
    card.dragField (press.translated (0.0f, -150.0f * rig.unit()), false);
    EXPECT_FALSE (rig.editing().isActive (0));
}

TEST (BandCard, PressesHoverAndTheCardChannels)
{
    BandRig rig;
    auto& card = rig.bands->card;
    auto& s = rig.state();
    rig.setBand (3, 2000.0f, 1.0f, DSP::WorkBand::bell, DSP::WorkBand::side);
    s.selectedBand = 3;

    // The shape word opens the menu 4 units right of its left edge, at its bottom.
    const auto shape = card.bandCardFieldBounds (1);
    EXPECT_TRUE (card.press (shape.getCentre(), false));
    EXPECT_EQ (s.input.bandMenuBand, 3);
    const auto menuTopLeft = s.input.bandMenuAnchor + juce::Point<float> (10.8f, 10.8f) * rig.unit();
    EXPECT_NEAR (menuTopLeft.x, shape.getX() + 4.0f * rig.unit(), 1e-3f);
    EXPECT_NEAR (menuTopLeft.y, shape.getBottom(), 1e-3f);
    s.input.bandMenuBand = -1;

    // A press on a word acts and stays on the card; a press beside the card is not the card's.
    const auto k = card.bandCardAtHandle();
    EXPECT_TRUE (card.press (card.bandCardFieldBounds (8).getCentre(), false));
    EXPECT_EQ (rig.processor.bandListenMask.load(), 1 << 3);
    const auto before = rig.band (3);
    EXPECT_FALSE (card.press (k.getBottomRight().translated (2.0f, 2.0f), false));
    EXPECT_EQ (rig.band (3), before);
    EXPECT_TRUE (rig.undo.empty());

    // Hover: the field under the pointer, none while the menu or a sheet is open.
    card.hover (card.bandCardFieldBounds (5).getCentre());
    EXPECT_EQ (s.bands.hoveredCardField, 5);
    s.input.bandMenuBand = 3;
    card.hover (card.bandCardFieldBounds (5).getCentre());
    EXPECT_EQ (s.bands.hoveredCardField, -1);
    s.input.bandMenuBand = -1;

    // The card turns solid while the pointer is over it.
    auto& solid = rig.editor->getAnimations().cardSolid;
    rig.bands->updateCardChannels (rig.clock.now, true);
    EXPECT_FLOAT_EQ (solid.to, 0.0f);
    s.pointer.position = k.getCentre();
    rig.bands->updateCardChannels (rig.clock.now, true);
    EXPECT_FLOAT_EQ (solid.to, 1.0f);
    EXPECT_TRUE (solid.isMoving());
    s.overlay = overlaySettings;
    rig.bands->updateCardChannels (rig.clock.now, true);
    EXPECT_FLOAT_EQ (solid.to, 0.0f);
}

TEST (BandCard, CardAndMenuPressesOutsideThePictureDoNothing)
{
    // A press below the picture never reaches the card or the menu; the menu only closes.
    BandRig rig;
    auto& card = rig.bands->card;
    rig.setBand (0, 500.0f, -1.0f);  // the handle at the band area's bottom
    rig.state().selectedBand = 0;
    const auto k = card.bandCardAtHandle();
    ASSERT_FALSE (k.isEmpty());
    const auto panel = BandGeometry::picturePanel (1200.0f);
    EXPECT_TRUE (panel.contains (k));  // at the design proportions the card always fits
    const auto outside = juce::Point<float> (k.getCentreX(), panel.getBottom() + 1.0f);
    EXPECT_FALSE (card.press (outside, false));
    EXPECT_EQ (card.bandCardFieldAt (outside), -1);

    rig.editing().openBandMenu (0);
    rig.bands->menu.press (rig.at (600, 700));  // the strip: the menu closes, nothing is applied
    EXPECT_EQ (rig.state().input.bandMenuBand, -1);
    EXPECT_TRUE (rig.undo.empty());
}

// The tooltip keeps clear of the card the editor shows, and only while it shows.
TEST (BandCard, TheTooltipKnowsWhereTheCardIs)
{
    BandEditorRig rig;
    rig.setBand (0, 1000.0f, 0.3f);
    EXPECT_FALSE (tooltipPlacement (rig.editor->getContext()).cardShows);
    rig.state().selectedBand = 0;
    const auto placement = tooltipPlacement (rig.editor->getContext());
    ASSERT_TRUE (placement.cardShows);
    EXPECT_EQ (placement.card, rig.bands().card.bandCardAtHandle());
    EXPECT_FALSE (placement.card.isEmpty());
}

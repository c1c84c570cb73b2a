// Pressing, dragging and releasing band handles: the selection rules of a press, a single band
// following the pointer, a group keeping its offsets, the axis chosen at 6 pixels, the selection
// rectangle, and the band-width wheel burst.
#include "BandTestSupport.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// The pointer handler's part of a drag event and a release.
void dragTo (BandRig& rig, juce::Point<float> p, bool ctrl = false) { rig.editing().dragBands (p, ctrl); }
void release (BandRig& rig)
{
    rig.editing().releaseBands();
    rig.resetDrag();
}
}  // namespace

TEST (BandDrag, ASingleBandFollowsThePointer)
{
    BandRig rig;
    auto& e = rig.editing();
    rig.setBand (0, 1000.0f, 1.0f);
    const auto start = rig.handle (0);
    e.pressHandle (0, start, false, false);
    EXPECT_EQ (rig.state().drag.kind, dragBand);
    EXPECT_EQ (rig.undo.size(), 1u);
    EXPECT_EQ (rig.processor.bandGrips[0].count, 1);
    EXPECT_EQ (rig.processor.bandGrips[0].axis, 0);
    EXPECT_EQ (rig.state().selectedBand, 0);

    // Within a pixel of the press nothing moves: a click never changes the band.
    dragTo (rig, start.translated (1.0f, -1.0f));
    EXPECT_FLOAT_EQ (rig.band (0).hz, 1000.0f);

    for (const float x : { 300.0f, 612.5f, 1000.0f })
    {
        const auto p = rig.at (x, 400.0f);
        dragTo (rig, p);
        const float expected = 40.0f * std::pow (400.0f, (p.x - 70.0f) / 970.0f);
        EXPECT_NEAR (rig.band (0).hz / expected, 1.0f, 0.001f) << x;
        EXPECT_NEAR (rig.band (0).weight, DSP::amountDbToWeight (e.yToBandDb (p.y)), 1e-5f);
    }
    // Ctrl slows the amount axis only.
    const auto p = start.translated (-40.0f, -80.0f);
    dragTo (rig, p, true);
    EXPECT_NEAR (rig.band (0).weight, DSP::amountDbToWeight (e.yToBandDb (start.y - 20.0f)), 1e-5f);
    EXPECT_NEAR (rig.band (0).hz, BandGeometry::frequencyAtX (1200.0f, p.x), 0.01f);

    release (rig);
    EXPECT_EQ (rig.processor.bandGrips[0].count, 0);
}

TEST (BandDrag, TheAxisIsDecidedAtSixPixels)
{
    struct Case
    {
        int shape;
        float dx, dy;
        int axis;  // -1: not decided
    };
    const Case cases[] = {
        { DSP::WorkBand::bell, 3.0f, 5.9f, 0 },       { DSP::WorkBand::bell, 2.0f, 6.0f, 2 },
        { DSP::WorkBand::bell, 6.0f, 6.0f, 1 },       { DSP::WorkBand::bell, -7.0f, 1.0f, 1 },
        { DSP::WorkBand::lowCut, 0.0f, 9.0f, 1 },  // a cut never drags its amount
        { DSP::WorkBand::highShelf, 1.0f, -6.5f, 2 },
    };
    for (const auto& c : cases)
    {
        BandRig rig;
        rig.setBand (0, 1000.0f, 0.0f, c.shape);
        const auto start = rig.handle (0);
        rig.editing().pressHandle (0, start, false, false);
        dragTo (rig, start.translated (c.dx, c.dy));
        EXPECT_EQ (rig.processor.bandGrips[0].axis, c.axis) << c.shape << " " << c.dx << " " << c.dy;
        EXPECT_EQ (rig.state().input.bandAxisDecided, c.axis > 0);
        release (rig);
    }
}

TEST (BandDrag, AGroupKeepsItsOffsetsAndAClickSelectsThePressedBandAlone)
{
    BandRig rig;
    auto& e = rig.editing();
    rig.setBand (1, 200.0f, 1.0f);
    rig.setBand (4, 1000.0f, 0.0f, DSP::WorkBand::lowShelf);
    rig.setBand (6, 5000.0f, 0.0f, DSP::WorkBand::highCut);
    rig.state().selectedBand = 1;
    rig.state().selectedBandsMask = 0b0101'0000;

    // Pressing one band of the selection keeps it and drags all three.
    const auto start = rig.handle (4);
    e.pressHandle (4, start, false, false);
    EXPECT_EQ (rig.state().selectedBand, 4);
    EXPECT_EQ (rig.state().selectedBandsMask, 0b0101'0010);
    EXPECT_EQ (rig.state().drag.multiDragMask, 0b0100'0010);
    for (const int i : { 1, 4, 6 })
        EXPECT_EQ (rig.processor.bandGrips[(size_t) i].count, 1) << i;

    const float octaves = 0.25f;
    const auto p = start.translated (970.0f * octaves / std::log2 (400.0f), -30.0f);  // mostly upward
    dragTo (rig, p);
    const float deltaDb = e.yToBandDb (p.y) - e.yToBandDb (start.y);
    EXPECT_NEAR (rig.band (1).hz, 200.0f * std::exp2 (octaves), 0.05f);
    EXPECT_NEAR (rig.band (4).hz, 1000.0f * std::exp2 (octaves), 0.2f);
    EXPECT_NEAR (rig.band (6).hz, 5000.0f * std::exp2 (octaves), 1.0f);
    EXPECT_NEAR (DSP::weightToAmountDb (rig.band (1).weight), 12.0f * std::log2 (2.5f) + deltaDb, 1e-3f);
    EXPECT_NEAR (BandGeometry::bandHeightDb (rig.band (4)), deltaDb, 1e-3f);
    EXPECT_FLOAT_EQ (rig.band (6).weight, 0.0f);
    for (const int i : { 1, 4 })
        EXPECT_EQ (rig.processor.bandGrips[(size_t) i].axis, 2) << i;
    EXPECT_EQ (rig.processor.bandGrips[6].axis, 1);  // the cut moves in frequency only
    release (rig);
    for (const int i : { 1, 4, 6 })
        EXPECT_EQ (rig.processor.bandGrips[(size_t) i].count, 0) << i;
    EXPECT_EQ (rig.state().selectedBandsMask, 0b0101'0010);

    // An unmoved press on a member selects it alone and moves nothing.
    const auto before = rig.band (6);
    e.pressHandle (6, rig.handle (6), false, false);
    dragTo (rig, rig.handle (6).translated (1.0f, 0.0f));
    release (rig);
    EXPECT_EQ (rig.band (6), before);
    EXPECT_EQ (rig.state().selectedBand, 6);
    EXPECT_EQ (rig.state().selectedBandsMask, 0);
}

TEST (BandDrag, ShiftTogglesAndTheRightButtonOpensTheMenu)
{
    BandRig rig;
    auto& e = rig.editing();
    auto& s = rig.state();
    for (const int i : { 0, 3, 5 })
        rig.setBand (i, 200.0f * (float) (i + 1));
    s.selectedBand = 3;
    e.pressHandle (5, rig.handle (5), true, false);
    EXPECT_EQ (s.selectedBand, 5);
    EXPECT_EQ (s.selectedBandsMask, 0b10'1000);
    EXPECT_EQ (s.drag.kind, dragNone);  // no drag starts
    e.pressHandle (5, rig.handle (5), true, false);  // out again: the lowest remaining is primary
    EXPECT_EQ (s.selectedBand, 3);
    EXPECT_EQ (s.selectedBandsMask, 0b00'1000);
    EXPECT_TRUE (rig.undo.empty());

    s.selectedBandsMask = 0b10'1001;
    e.pressHandle (0, rig.handle (0), false, true);
    EXPECT_EQ (s.input.bandMenuBand, 0);
    EXPECT_EQ (s.input.bandMenuAnchor, rig.handle (0));
    EXPECT_EQ (s.selectedBand, 0);
    EXPECT_EQ (s.selectedBandsMask, 0);
    EXPECT_EQ (s.drag.kind, dragNone);
}

TEST (BandDrag, TheRubberBandSelectsTheHandlesInside)
{
    BandRig rig;
    auto& e = rig.editing();
    auto& s = rig.state();
    for (const int i : { 1, 2, 5, 7 })
        rig.setBand (i, 100.0f * std::pow (1.9f, (float) i));
    s.selectedBand = 7;
    EXPECT_TRUE (e.pressPicture (rig.at (60, 200), true, false));
    EXPECT_EQ (s.drag.kind, dragSelection);
    // The rectangle reaches just past the handles of bands 1 and 2.
    const auto corner = juce::Point<float> (rig.handle (2).x + 0.5f, rig.at (0, 560).y);
    e.dragRubberBand (corner);
    EXPECT_EQ (s.selectedBandsMask, 0b1000'0110);
    EXPECT_EQ (s.selectedBand, 1);
    // Right and bottom edges are exclusive.
    e.dragRubberBand ({ rig.handle (2).x, corner.y });
    EXPECT_EQ (s.selectedBandsMask, 0b1000'0010);
    EXPECT_FALSE (s.input.rubberRect.isEmpty());
    e.releaseRubberBand();
    EXPECT_TRUE (s.input.rubberRect.isEmpty());
    EXPECT_EQ (rig.focusGrabs, 1);

    // A plain press in the picture clears the selection.
    EXPECT_FALSE (e.pressPicture (rig.at (600, 200), false, false));
    EXPECT_EQ (s.selectedBand, -1);
    EXPECT_EQ (s.selectedBandsMask, 0);
}

TEST (BandDrag, TheWidthWheelIsOneBurstPerBand)
{
    BandRig rig;
    auto& e = rig.editing();
    auto& wheel = rig.editor->getGestures().widthWheel;
    rig.setBand (0, 500.0f, 0.0f, DSP::WorkBand::bell, DSP::WorkBand::stereo, 1.0f);
    rig.setBand (1, 5000.0f, 0.0f, DSP::WorkBand::bell, DSP::WorkBand::stereo, 1.0f);

    // Wheel up narrows: five quick notches make one burst, one undo step, one grip.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE (e.wheelBandWidth (rig.handle (0), 0.1f, false));
        rig.clock.now += 50.0;
    }
    EXPECT_EQ (rig.undo.size(), 1u);
    EXPECT_EQ (rig.processor.bandGrips[0].count, 1);
    EXPECT_NEAR (wheel.total, -1.0f, 1e-5f);
    rig.editor->getGestures().frameTick (rig.clock.now);
    EXPECT_NEAR (rig.band (0).width, std::exp (-1.0f), 1e-5f);
    EXPECT_EQ (rig.state().selectedBand, 0);

    // Another band: the first burst closes, a new one opens with its own undo step.
    EXPECT_TRUE (e.wheelBandWidth (rig.handle (1), -0.1f, true));
    EXPECT_EQ (rig.processor.bandGrips[0].count, 0);
    EXPECT_EQ (rig.undo.size(), 2u);
    EXPECT_NEAR (wheel.total, 0.05f, 1e-6f);

    // Away from the handles the selected band takes the step; without one, nothing happens.
    rig.clock.now += 300.0;
    EXPECT_TRUE (e.wheelBandWidth (rig.at (900, 150), 0.1f, false));
    EXPECT_EQ (wheel.band, 1);
    EXPECT_EQ (rig.undo.size(), 3u);  // the pause was longer than 250 ms: a new burst
    rig.state().selectedBand = -1;
    EXPECT_FALSE (e.wheelBandWidth (rig.at (900, 150), 0.1f, false));
    EXPECT_FALSE (e.wheelBandWidth (rig.at (900, 700), 0.1f, false));  // below the plot
    rig.editor->getGestures().endWidthWheel();
    EXPECT_NEAR (rig.band (1).width, std::exp (0.05f) * std::exp (-0.2f), 1e-5f);
}

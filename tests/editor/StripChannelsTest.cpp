// What the strip shows besides values: the picture's keep-out band from the strip geometry, the
// extra row's staggered reveal, hover and drag per cell, the knob glow after a wheel step, the
// hover dropped when the pointer leaves, and presses in the picture that clear the selection.
#include "InputTestSupport.h"
#include "editor/StripView.h"
#include "shell/WorkBandAccess.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;
namespace UI = Wembrix::UI;
namespace DSP = Wembrix::DSP;

TEST (StripChannels, KeepOutBandOfTheCompactStrip)
{
    for (const int k : { 1, 2 })
    {
        const auto band = drawerStripGeometry (1200 * k).band;
        EXPECT_NEAR (band.getX(), 283.2f * (float) k, 1e-3f);
        EXPECT_NEAR (band.getY(), 627.6f * (float) k, 1e-3f);
        EXPECT_NEAR (band.getWidth(), 633.6f * (float) k, 1e-3f);
        EXPECT_NEAR (band.getHeight(), 22.8f * (float) k, 1e-3f);
    }
}

TEST (StripChannels, TheRowRevealsStepByStepAndFollowsHoverAndDrag)
{
    InputRig rig;
    auto& context = rig.editor->getContext();
    DrawerChannels drawer;
    const double t = 5000.0;
    context.tall = false;
    drawer.retarget (context, t, false);
    EXPECT_EQ (drawer.frost.value, 0.0f);
    context.tall = true;
    drawer.retarget (context, t, false);
    EXPECT_EQ (drawer.frost.start, t);
    const std::array<double, 6> delays { 0, 20, 40, 60, 80, 100 };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (drawer.cell[i].start, t + delays[i]) << i;
    drawer.step (t + 90.0);
    EXPECT_GT (drawer.cell[0].value, drawer.cell[4].value);
    EXPECT_EQ (drawer.cell[5].value, 0.0f);
    drawer.step (t + 400.0);
    EXPECT_FALSE (drawer.isMoving());
    EXPECT_EQ (drawer.cell[5].value, 1.0f);

    // MIX is hovered; the OUT cell is "in hand" while a trim-wheel burst is open; TILT while a
    // slope is dragged.
    rig.move (930.0f, 730.0f);
    auto& drag = rig.editor->getState().drag;
    drag.kind = dragKnob;
    drag.index = 123;
    drawer.retarget (context, t + 500.0, true);
    drawer.step (t + 1000.0);
    const std::array<float, 6> hover { 0, 0, 0, 0, 1, 0 }, hand { 0, 0, 1, 0, 0, 1 };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (drawer.hover[i].value, hover[i]) << i;
        EXPECT_EQ (drawer.hand[i].value, hand[i]) << i;
    }
    drag = {};
}

TEST (StripChannels, WheelGlowHoverAndPictureSelection)
{
    InputRig rig;
    auto& state = rig.editor->getState();
    auto& glow = rig.editor->getAnimations().knobLetGo;
    rig.wheel (300.0f, 650.0f, 0.1f);  // SHARPNESS
    rig.editor->getLayers().strip->syncFromProcessor();
    EXPECT_EQ (glow[1].to, 1.0f);
    rig.clock.now += 400.0;
    rig.editor->getLayers().strip->syncFromProcessor();
    EXPECT_EQ (glow[1].to, 0.0f);

    rig.move (300.0f, 650.0f);
    EXPECT_EQ (state.hoveredControl, UI::stripSharpness);
    rig.editor->mouseExit (rig.event ({ -1.0f, -1.0f }, {}, 0));
    EXPECT_EQ (state.hoveredControl, -1);
    EXPECT_EQ (state.pointer.position, juce::Point<float> (-1.0f, -1.0f));

    // A press in the picture panel away from any handle clears the selection.
    state.selectedBand = 2;
    state.selectedBandsMask = 0b100;
    rig.click (40.0f, 300.0f);
    EXPECT_EQ (state.selectedBand, -1);
    EXPECT_EQ (state.selectedBandsMask, 0);
}

TEST (StripChannels, UndoDuringABandWidthBurstAppliesTheBurstFirst)
{
    InputRig rig;
    auto& p = rig.processor;
    DSP::WorkBand band;
    band.hz = 800.0f;
    band.width = 1.0f;
    p.editWorkBand (0, band);
    rig.editor->getInput().pushUndoState();
    rig.editor->getGestures().startWidthWheel (0, std::log (2.0f), rig.clock.now);
    EXPECT_TRUE (rig.key ('z', juce::ModifierKeys::commandModifier));
    EXPECT_EQ (rig.editor->getGestures().widthWheel.band, -1);
    EXPECT_EQ (p.bandGripCount (0), 0);
    EXPECT_FLOAT_EQ (DSP::workBand (p.getRack(), 0, 0).width, 1.0f);
    // The burst's width is what redo brings back.
    rig.key ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (DSP::workBand (p.getRack(), 0, 0).width, 2.0f, 1e-4f);
}

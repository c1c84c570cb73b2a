// The band dots' channel targets of each frame: hover and its tie rule, the wheel's 250 ms
// selection, a multi-selection's lead, a snap to rest, and the settings gear's ratchet.
#include "editor/BandDotChannels.h"
#include "BandTestSupport.h"
#include "look/LookMode.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// A BandRig that owns its own BandDotChannels, so each test drives the dot channels frame by frame
// without the editor's own timer.
struct ChannelRig : BandRig
{
    // The lambda asks the rig's band editing for its active band on every update, so a wheel
    // step's timed selection reaches these channels.
    BandDotChannels channels { editor->getContext(), [this] { return bands->editing.activeBandIndex(); } };
    BandAnimations& dot (int i) { return editor->getAnimations().bands[(size_t) i]; }
    // The clock moves before the update, so time windows such as the wheel's 250 ms elapse across
    // frames; passing true lets targets animate rather than snap.
    void frame (double advanceMs = 16.0)
    {
        clock.now += advanceMs;
        channels.update (clock.now, true);
    }
};
}  // namespace

TEST (BandDotChannels, HoverPicksTheNearestHandleAndTheLowerBandOnATie)
{
    BandFocusInputs in;
    in.bands[2] = makeBand (1000.0f, 0.0f);
    in.bands[5] = makeBand (1030.0f, 0.0f);
    const auto a = BandGeometry::handlePosition (1200.0f, in.bands[2]);
    const auto b = BandGeometry::handlePosition (1200.0f, in.bands[5]);
    // One unit right of band 2 gives 2, one unit left of band 5 gives 5, the exact midpoint is a
    // tie won by the lower index 2, and 40 units below band 2's handle hovers nothing.
    for (const auto& [point, hovered] :
         { std::pair { a + juce::Point<float> (1.0f, 0.0f), 2 }, std::pair { b - juce::Point<float> (1.0f, 0.0f), 5 },
           std::pair { (a + b) / 2.0f, 2 }, std::pair { a + juce::Point<float> (0.0f, 40.0f), -1 } })
    {
        in.pointer = point;
        EXPECT_EQ (findBandFocus (in).hovered, hovered);
    }
    in.pointer = a;
    in.overlayOpen = true;
    EXPECT_EQ (findBandFocus (in).hovered, -1);
}

TEST (BandDotChannels, AWheelStepSelectsItsBandFor250Milliseconds)
{
    ChannelRig rig;
    rig.setBand (3, 2000.0f, 1.0f);
    rig.frame();
    ASSERT_TRUE (rig.editing().wheelBandWidth (rig.handle (3), -1.0f, false));
    // The wheel step comes 10 ms into the window; the later frames bring it to 240 ms (still
    // pressed) and then 260 ms (released).
    rig.frame (10.0);
    EXPECT_EQ (rig.dot (3).press.to, 1.0f);
    EXPECT_EQ (rig.dot (3).select.value, 1.0f);  // the selection itself jumps
    EXPECT_FALSE (rig.dot (3).select.isMoving());
    rig.frame (230.0);
    EXPECT_EQ (rig.dot (3).press.to, 1.0f);
    rig.frame (20.0);
    EXPECT_EQ (rig.dot (3).press.to, 0.0f);
    EXPECT_EQ (rig.dot (3).select.to, 1.0f);  // the wheel selected the band as well
}

TEST (BandDotChannels, AGroupShowsEveryBodyAndLeadsWithTheFocus)
{
    ChannelRig rig;
    rig.setBand (0, 300.0f, 1.0f);
    rig.setBand (1, 3000.0f, -0.5f);
    rig.setBand (2, 6000.0f, -0.5f);
    // Bands 0 and 1 form the group with band 0 leading; only the lead gets its full curve, and
    // band 2, outside the mask, gets none.
    rig.state().selectedBand = 0;
    rig.state().selectedBandsMask = 0b011;
    rig.frame();
    ASSERT_TRUE (UI::isSkin16());
    EXPECT_EQ (rig.dot (0).ownCurve.to, 1.0f);
    EXPECT_EQ (rig.dot (1).ownCurve.to, 1.0f);
    EXPECT_EQ (rig.dot (2).ownCurve.to, 0.0f);
    EXPECT_EQ (rig.dot (0).ownCurveFull.to, 1.0f);
    EXPECT_EQ (rig.dot (1).ownCurveFull.to, 0.0f);

    // A bypassed member leaves the group; one member alone is no group.
    auto off = rig.band (1);
    off.on = 0;
    rig.processor.editWorkBand (1, off);
    rig.frame();
    EXPECT_EQ (rig.dot (1).ownCurve.to, 0.0f);
    EXPECT_EQ (rig.dot (1).on.to, 0.0f);
}

TEST (BandDotChannels, ASnapLeavesEveryChannelAtRest)
{
    ChannelRig rig;
    rig.setBand (0, 500.0f, 1.0f);
    rig.frame();  // the first targets are taken at once
    rig.state().selectedBand = 0;
    rig.state().pointer.position = rig.handle (0);
    rig.frame();
    EXPECT_TRUE (rig.dot (0).hover.isMoving());
    // Updating with false snaps every channel of every band to its target at once.
    rig.channels.update (rig.clock.now, false);
    for (auto& b : rig.editor->getAnimations().bands)
        for (auto* t : { &b.select, &b.hover, &b.press, &b.on, &b.ownCurve, &b.ownCurveFull })
        {
            EXPECT_FALSE (t->isMoving());
            EXPECT_EQ (t->value, t->to);
        }
    EXPECT_EQ (rig.dot (0).hover.value, 1.0f);
}

TEST (BandDotChannels, TheGearTurnsFortyFiveDegreesPerOpenAndClose)
{
    ChannelRig rig;
    rig.frame();
    // Two open and close cycles of the settings overlay add up to a 180 degree target; opening the
    // browser afterwards leaves it there.
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        rig.state().overlay = overlaySettings;
        rig.frame();
        rig.state().overlay = overlayNone;
        rig.frame();
    }
    EXPECT_EQ (rig.editor->getAnimations().gearRatchet.to, 180.0f);
    rig.state().overlay = overlayBrowser;
    rig.frame();
    EXPECT_EQ (rig.editor->getAnimations().gearRatchet.to, 180.0f);
}

// The animation registry of the editor (its contents and order, limits, stepping, timers and the
// snap to rest) and the hand-stepped display states.
#include "EditorTestSupport.h"
#include "editor/AnimationRegistry.h"
#include "editor/DisplayStates.h"

#include <gtest/gtest.h>

#include <set>

using namespace Wembrix::Hushwarden;
using Wembrix::Testing::EditorRig;

namespace
{
// The registry as text: one entry per line, "c name" for channels and "t name" for timers.
std::vector<std::string> dump (const AnimationRegistry& r)
{
    std::vector<std::string> lines;
    // entryIndex maps a position in the combined order to an index within the channel list or the
    // timer list, whichever isChannelEntry names.
    for (int i = 0; i < r.entryCount(); ++i)
        lines.push_back (r.isChannelEntry (i) ? std::string ("c ") + r.channel (r.entryIndex (i)).name
                                              : std::string ("t ") + r.timer (r.entryIndex (i)).name);
    return lines;
}
}  // namespace

TEST (AnimationRegistry, EditorRegistersItsChannelsAndTimersInOrder)
{
    AnimationRegistry registry;
    EditorAnimations animations;
    registerAnimations (registry, animations);
    // 77 + 20 = 97 entries, the count the pointer set below must reach.
    EXPECT_EQ (registry.channelCount(), 77);
    EXPECT_EQ (registry.timerCount(), 20);

    std::vector<std::string> expected { "c pane tip", "c veil" };
    // Each band adds six channels and one timer, so the eight bands take channels 2 to 49 and
    // timers 0 to 7.
    for (int band = 0; band < 8; ++band)
        for (const char* line : { "c node select", "c node hover", "c node press", "c node on", "t node birth",
                                  "c own curve", "c own curve full" })
            expected.push_back (line);
    for (const char* line :
         { "c card reveal", "c card fold", "c card solid", "c browser cursor well", "c browser card flip",
           "c card flip", "c a|b underline", "c state line flip", "c gear ratchet", "c pane rim breath", "c clip red",
           "c peak tick settle", "c clip red l", "c peak tick settle l", "c clip red r", "c peak tick settle r" })
        expected.push_back (line);
    for (int knob = 0; knob < 3; ++knob)
        for (const char* line : { "c knob let-go", "t knob grab" })
            expected.push_back (line);
    for (const char* line : { "t a->b copy flash", "t a->b copied receipt", "c delta key", "c bypass key", "c sc key",
                              "t sc press flash", "t sc on pulse", "t tilt lamp flash", "t key press flash",
                              "t key on pulse", "t key press flash", "t key on pulse", "c plate light",
                              "c readout light", "c readout words", "c readout frozen line", "c report flip" })
        expected.push_back (line);
    EXPECT_EQ (dump (registry), expected);

    // Every entry points at a value of its own, so no flash hides behind another's.
    std::set<const void*> targets;
    // Distinct pointers only: two entries sharing a value would leave the set below 97.
    for (int i = 0; i < registry.channelCount(); ++i)
        targets.insert (registry.channel (i).tween);
    for (int i = 0; i < registry.timerCount(); ++i)
        targets.insert (registry.timer (i).start);
    EXPECT_EQ (targets.size(), 97u);

    // Profiles and durations of a few entries, as tabled.
    const auto& letGo = *registry.channel (66).profile;
    // Channels 0 to 65 come before the knobs (2 + 48 + 16), so index 66 is the first knob let-go.
    EXPECT_STREQ (registry.channel (66).name, "knob let-go");
    EXPECT_EQ (letGo.up, 0.0);
    EXPECT_EQ (letGo.down, 180.0);
    // Timers 8 to 10 are the knob grabs and 11 to 17 the next seven, so timers 18 and 19 are the
    // second key press flash and key on pulse.
    EXPECT_EQ (registry.timer (18).duration, 160.0);
    EXPECT_EQ (registry.timer (19).duration, 350.0);
    // Channels 66 to 71 are the three let-goes and the delta, bypass and sc keys, so 72 is the
    // plate light.
    EXPECT_EQ (registry.channel (72).profile, &animations.plateLightProfile);
}

TEST (AnimationRegistry, LimitsDropFurtherEntries)
{
    AnimationRegistry registry;
    // One more tween and start than each limit, so exactly the last add of each kind must fail.
    std::vector<Wembrix::UI::Tween> tweens (AnimationRegistry::maxChannels + 1);
    std::vector<double> starts (AnimationRegistry::maxTimers + 1, -1.0);
    const Wembrix::UI::TweenProfile profile { 10, 10, 1, 1 };
    for (size_t i = 0; i < tweens.size(); ++i)
        EXPECT_EQ (registry.addChannel (tweens[i], profile, "x"), i < AnimationRegistry::maxChannels);
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ (registry.addTimer (starts[i], 10, "t"), i < AnimationRegistry::maxTimers);
    // Counts equal to the limits, so maxChannels is 192 and maxTimers 24.
    EXPECT_EQ (registry.channelCount(), 192);
    EXPECT_EQ (registry.timerCount(), 24);
}

TEST (AnimationRegistry, KnobLetGoTimingAndATimerNothingSteps)
{
    AnimationRegistry registry;
    EditorAnimations a;
    registerAnimations (registry, a);
    auto& letGo = a.knobLetGo[1];
    letGo.retarget (0.0f, 0.0, false);
    letGo.retarget (1.0f, 100.0, true);
    EXPECT_TRUE (registry.anyMoving (100.0));
    registry.step (100.0);
    EXPECT_EQ (letGo.value, 1.0f);  // no rise time: it jumps
    EXPECT_FALSE (registry.anyMoving (100.0));

    letGo.retarget (0.0f, 200.0, true);
    struct Case
    {
        double t;
        float value;
    };
    // Smoothstep over 180 ms.
    for (const auto& c :
         { Case { 245.0, 0.84375f }, Case { 290.0, 0.5f }, Case { 335.0, 0.15625f }, Case { 380.0, 0.0f } })
    {
        registry.step (c.t);
        EXPECT_NEAR (letGo.value, c.value, 1e-5) << c.t;
    }
    EXPECT_FALSE (letGo.isMoving());

    // A timer started at 1000 still runs at 2399.9 and stops at 2400, so this one lasts 1400 ms;
    // snap sets its start back to -1.
    a.abCopiedReceipt = 1000.0;
    EXPECT_TRUE (registry.anyMoving (1000.0));
    EXPECT_TRUE (registry.anyMoving (2399.9));
    EXPECT_FALSE (registry.anyMoving (2400.0));
    registry.snap();
    EXPECT_EQ (a.abCopiedReceipt, -1.0);
}

TEST (DisplayStates, OverlayOpensAndFades)
{
    DisplayStates d;
    d.beginOverlayOpen();
    // The first step after beginOverlayOpen takes that time as the start, so progress is still 0.
    d.stepOverlayOpen (1000.0);
    EXPECT_EQ (d.overlayProgress, 0.0f);
    d.stepOverlayOpen (1075.0);
    // 0.875 = 1 - (1 - 0.5)³: half way through a 150 ms ease-out cubic.
    EXPECT_NEAR (d.overlayProgress, 0.875f, 1e-6);
    d.stepOverlayOpen (1150.0);
    EXPECT_EQ (d.overlayProgress, 1.0f);

    // Closed half way through an opening: 0.5 fades to 0 in 110 ms.
    d.beginOverlayOpen();
    d.stepOverlayOpen (2000.0);
    d.overlayProgress = 0.5f;
    d.beginOverlayClose();
    d.stepOverlayCloseFade (3000.0);
    EXPECT_EQ (d.closeVisibility, 0.5f);
    d.stepOverlayCloseFade (3055.0);
    // Ease-out cubic scaled from the starting visibility: 0.5 · (1 - 0.5)³ = 0.0625 at 55 of 110
    // ms.
    EXPECT_NEAR (d.closeVisibility, 0.0625f, 1e-6);
    d.stepOverlayCloseFade (3110.0);
    EXPECT_FALSE (d.closeFading);
    EXPECT_EQ (d.closeVisibility, 0.0f);
}

TEST (DisplayStates, DeltaDisplayStepsAreLimited)
{
    DisplayStates d;
    d.stepDelta (0.0, 0.0f);
    EXPECT_EQ (d.delta, 0.0f);
    // 16.7 ms frames: 16.7 / 240 per paint, at 1 after 15 paints (14.4 would be enough).
    int paints = 0;
    for (double t = 16.7; d.delta < 1.0f; t += 16.7)
    {
        d.stepDelta (t, 1.0f);
        ++paints;
        if (paints == 1)
        {
            EXPECT_NEAR (d.delta, 16.7f / 240.0f, 1e-6);
        }
    }
    // 1 / (16.7 / 240) ≈ 14.4 steps, so the fifteenth paint is the first to reach 1.
    EXPECT_EQ (paints, 15);
    // A 2 s gap moves it by at most 100 / 240.
    d.stepDelta (2250.0, 0.0f);
    // After 15 paints the time is 250.5 ms, so this step spans about 2000 ms but only 100 ms of it
    // counts.
    EXPECT_NEAR (d.delta, 1.0f - 100.0f / 240.0f, 1e-6);
}

TEST (DisplayStates, TrimAndModeDisplays)
{
    DisplayStates d;
    d.stepTrim (0.0, 1.0f, false);
    EXPECT_EQ (d.trimDisplay, 1.0f);  // the first step takes the target
    d.stepTrim (70.0, 0.0f, false);
    EXPECT_NEAR (d.trimDisplay, 0.5f, 1e-6);
    d.stepTrim (80.0, 1.0f, true);
    EXPECT_EQ (d.trimDisplay, 1.0f);  // a window that is not showing jumps

    d.stepMode (0.0, 0);
    EXPECT_EQ (d.mode, 0.0f);
    EXPECT_FALSE (d.modeRunning());
    d.stepMode (100.0, 1);
    // 90 ms into the switch to mode 1 the value is 0.5, so a full move takes 180 ms.
    d.stepMode (190.0, 1);
    EXPECT_NEAR (d.mode, 0.5f, 1e-6);
    // Back to SOFT within 90 ms: the animation restarts from 0.5.
    d.stepMode (190.0, 0);
    EXPECT_NEAR (d.mode, 0.5f, 1e-6);
    d.stepMode (280.0, 0);
    // The reversal starts a new timed move from 0.5 toward 0, half done at 280 ms and finished at
    // 370 ms.
    EXPECT_NEAR (d.mode, 0.25f, 1e-6);
    d.stepMode (370.0, 0);
    EXPECT_EQ (d.mode, 0.0f);
    EXPECT_FALSE (d.modeRunning());

    // Values above 0.5 give index 1 and values at or below it give 0; out-of-range values go to
    // the nearer index and NaN gives 0.
    for (const auto& [value, index] : { std::pair { 0.0f, 0 },
                                        { 0.5f, 0 },
                                        { 0.503f, 1 },
                                        { 1.0f, 1 },
                                        { -3.0f, 0 },
                                        { 7.0f, 1 },
                                        { std::numeric_limits<float>::quiet_NaN(), 0 } })
        EXPECT_EQ (DisplayStates::modeIndex (value), index) << value;
}

TEST (EditorAnimation, PaintStepsChannelsAndResetSnapsEverything)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    auto& a = editor.getAnimations();
    rig.run (2, 60.0);

    // The veil follows the open sheet; painted frames step it: 150 ms with ease-out cubic.
    editor.openOverlay (overlaySettings);
    EXPECT_TRUE (editor.isAnimating());
    rig.run (3, 60.0);
    EXPECT_GT (a.veil.value, 0.0f);
    EXPECT_LT (a.veil.value, 1.0f);

    auto& state = editor.getState();
    state.overlay = overlaySettings;
    // A knob and a row caught mid-animation, with start times of now, so the reset has something
    // to clear.
    state.strip.knob[0] = { 0.3f, 0.2f, 0.4f, rig.clock.now };
    state.strip.row[2] = { 0.3f, 0.2f, 0.4f, rig.clock.now };
    a.knobGrab[2] = rig.clock.now;
    editor.getDisplayStates().beginOverlayOpen();
    editor.markInteraction();
    // resetAnimations snaps every channel to its end value, using the open overlay to choose the
    // veil's.
    editor.resetAnimations();

    EXPECT_FALSE (editor.anyChannelMoving (rig.clock.now));
    EXPECT_EQ (a.veil.value, 1.0f);  // an overlay is open
    EXPECT_EQ (a.paneRimBreath.value, 1.0f);
    EXPECT_EQ (a.plateLight.value, 1.0f);
    EXPECT_EQ (a.gearRatchet.value, 45.0f);  // the settings sheet opened once
    EXPECT_EQ (a.knobGrab[2], -1.0);
    EXPECT_EQ (state.strip.knob[0].shown, -1.0f);
    EXPECT_EQ (state.strip.knob[0].start, -1.0);
    EXPECT_EQ (state.strip.row[2].shown, StripShown::rowUnset);
    EXPECT_EQ (editor.getDisplayStates().overlayProgress, 1.0f);
    EXPECT_EQ (editor.getDisplayStates().mode, -1.0f);
    EXPECT_FALSE (editor.isAnimating());
    EXPECT_FALSE (editor.needsRepaint());
}

TEST (EditorAnimation, DeltaSwitchAnimatesTheDeltaDisplay)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    rig.run (2, 60.0);
    EXPECT_EQ (editor.getDisplayStates().delta, 0.0f);
    rig.processor.setDelta (true);
    // Switching delta on the processor makes the editor animating before any frame is painted.
    EXPECT_TRUE (editor.isAnimating());
    editor.markDirty();
    rig.run (4, 60.0);
    const float shown = editor.getDisplayStates().delta;
    EXPECT_GT (shown, 0.0f);
    EXPECT_LT (shown, 1.0f);
    rig.run (20, 60.0, true);
    EXPECT_EQ (editor.getDisplayStates().delta, 1.0f);
    EXPECT_FALSE (editor.isAnimating());
}

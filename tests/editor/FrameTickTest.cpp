// The frame tick on a fake clock: the display period estimate, the paint clock, the frame divider
// and its probes under a paint cost, the idle governor of a hidden editor, the painter order and
// the repaint decision.
#include "EditorTestSupport.h"
#include "editor/FrameClock.h"
#include "editor/FrameDivider.h"
#include "engine/HushwardenEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Wembrix::Hushwarden;
using Wembrix::Testing::countTrue;
using Wembrix::Testing::EditorRig;

// Each case is a step between blanks and the period expected after it. A first step of 16.7 is
// taken as it is. Steps of 34, 1, 0.5, 60 and 70 ms leave the estimate alone. A 17.7 ms step
// blends in at five percent, giving 16.75. An 8.3 ms step replaces the estimate outright.
TEST (FrameClock, PeriodEstimateIgnoresImplausibleSteps)
{
    struct Case
    {
        double step, periodAfter;
    };
    // The millisecond source is never read here; only noteVBlank feeds the estimate.
    FrameClock clock ([] { return 0.0; });
    double t = 1000.0;
    clock.noteVBlank (t);
    EXPECT_EQ (clock.period, 0.0);
    // A first measurement, a skipped blank, steps too short and too long, a jitter, a faster
    // display.
    for (const auto& c :
         { Case { 16.7, 16.7 }, Case { 34.0, 16.7 }, Case { 1.0, 16.7 }, Case { 0.5, 16.7 }, Case { 60.0, 16.7 },
           Case { 70.0, 16.7 }, Case { 17.7, 0.95 * 16.7 + 0.05 * 17.7 }, Case { 8.3, 8.3 } })
    {
        t += c.step;
        clock.noteVBlank (t);
        EXPECT_NEAR (clock.period, c.periodAfter, 1e-9) << c.step;
    }
}

TEST (FrameClock, PaintClockSnapsToTheNextBlankAndNeverGoesBack)
{
    double now = 0.0;
    FrameClock clock ([&now] { return now; });
    // Without an estimate the paint clock is the current time.
    now = 500.0;
    EXPECT_EQ (clock.beginPaint(), 500.0);
    clock.endPaint();
    EXPECT_EQ (clock.uiNow(), 500.0);

    // These two blanks give a 16 ms period. At 1021 ms the paint clock moves to the next blank on
    // that grid, 1016 + 16 = 1032, and uiNow reports that time while the paint lasts.
    clock.noteVBlank (1000.0);
    clock.noteVBlank (1016.0);
    now = 1021.0;
    EXPECT_DOUBLE_EQ (clock.beginPaint(), 1032.0);
    EXPECT_DOUBLE_EQ (clock.uiNow(), 1032.0);
    clock.endPaint();
    // Later than four periods after the last blank: the plain time, but never before the last paint.
    now = 1030.0;
    clock.noteVBlank (1030.0);  // a 14 ms step refines the estimate
    // 1200 ms lies far more than four periods after the blank at 1030, so the plain time is used.
    now = 1200.0;
    EXPECT_EQ (clock.beginPaint(), 1200.0);
    clock.endPaint();
    // The source goes back to 1100, but the paint clock holds at the last paint's 1200.
    now = 1100.0;
    EXPECT_EQ (clock.beginPaint(), 1200.0);
    clock.endPaint();
    // Outside a paint, frameTime is -1.
    EXPECT_EQ (clock.frameTime, -1.0);
}

// A previous time of -1 means no frame yet, and a zero step leaves the interval at 0. The first
// real step, 20 ms, sets it directly. A shorter 5 ms step lowers it only to 0.98 x 20 = 19.6. A
// 775 ms gap yields 200, not the gap.
TEST (FrameClock, FrameIntervalTracking)
{
    double interval = 0.0;
    EXPECT_EQ (trackFrameInterval (interval, -1.0, 100.0), 0.0);
    EXPECT_EQ (trackFrameInterval (interval, 100.0, 100.0), 0.0);
    EXPECT_EQ (trackFrameInterval (interval, 100.0, 120.0), 20.0);
    EXPECT_DOUBLE_EQ (trackFrameInterval (interval, 120.0, 125.0), 0.98 * 20.0);
    EXPECT_EQ (trackFrameInterval (interval, 125.0, 900.0), 200.0);
}

// The background's 4 ms paint cost is charged to the fake clock against a 1000 / 120 = 8.33 ms
// budget. Marking the editor dirty every frame leaves the divider as the only thing that can skip
// a paint.
TEST (FrameTick, OneEditorAt120HzWithA4MsPaintPaintsEveryOtherFrame)
{
    EditorRig rig;
    rig.spyOnLayers (4.0);
    const auto painted = rig.run (40, 120.0, true);
    // The first tick paints at once; from then on every second one.
    EXPECT_TRUE (painted[0]);
    for (size_t i = 1; i < painted.size(); ++i)
        EXPECT_EQ (painted[i], i % 2 == 0) << i;
    EXPECT_EQ (rig.editor->getDivider().divider, 2);
    EXPECT_NEAR (rig.editor->getClock().budget(), 1000.0 / 120.0, 1e-6);

    // The pointer over the editor: every frame paints.
    rig.editor->getState().pointer.inside = true;
    const auto inside = rig.run (20, 120.0, true);
    EXPECT_EQ (countTrue (inside, 1), 19);
    EXPECT_EQ (rig.editor->getDivider().divider, 1);
}

TEST (FrameTick, AFailedProbeDoublesItsInterval)
{
    EditorRig rig;
    rig.spyOnLayers (4.0);
    auto& divider = rig.editor->getDivider();
    // 36 paints at divider 2, then a probe at 1 that costs 4 ms against a budget of 2.5 ms.
    rig.run (80, 120.0, true);
    // The failed probe leaves the divider at 2 and doubles the interval to 72. A probeDivider of 0
    // means no probe is running.
    EXPECT_EQ (divider.probeInterval, 72);
    EXPECT_EQ (divider.divider, 2);
    EXPECT_EQ (divider.probeDivider, 0);
    // After the next failed probe, the interval doubles again, to 144.
    rig.run (160, 120.0, true);
    EXPECT_EQ (divider.probeInterval, 144);
}

TEST (FrameDivider, ProbeFailsAbove94PercentAndSucceedsBelow)
{
    for (const double fraction : { 0.95, 0.9 })
    {
        FrameDivider divider;
        divider.divider = 3;
        divider.paintsSinceChange = 40;
        PaintCost cost;
        FrameDivider::Tick tick;
        tick.budget = 1000.0 / 60.0;
        // At divider 3 with 40 paints since the last change, a single call starts a probe at
        // divider 2.
        divider.probe (tick, cost);
        ASSERT_EQ (divider.probeDivider, 2);
        ASSERT_EQ (divider.divider, 2);
        // The budget is 16.67 ms, and 2 x 0.3 x 16.67 is 10 ms. The paint cost is set to 9.5 ms
        // for 0.95 and 9.0 ms for 0.9, and the 16 further calls finish the probe.
        cost.last = fraction * 2 * 0.3 * tick.budget;
        for (int i = 0; i < 16; ++i)
            divider.probe (tick, cost);
        EXPECT_EQ (divider.probeDivider, 0);
        if (fraction > 0.94)
        {
            // At 95 percent the probe fails: the divider goes back to 3 and the interval becomes
            // 72.
            EXPECT_EQ (divider.divider, 3);
            EXPECT_EQ (divider.probeInterval, 72);
        }
        else
        {
            // At 90 percent the divider 2 is kept, the smoothed cost equals the measured one, and
            // the interval is 36.
            EXPECT_EQ (divider.divider, 2);
            EXPECT_NEAR (cost.smoothed, cost.last, 1e-9);
            EXPECT_EQ (divider.probeInterval, 36);
        }
    }
}

TEST (FrameTick, ThreeEditorsAt60HzShareTheBudgetAndCapAtTwo)
{
    const int before = HushwardenEditor::visibleEditorCount();
    EditorRig a, b, c;
    for (auto* rig : { &a, &b, &c })
        rig->spyOnLayers (20.0);
    // A 60 Hz display as the clock measures it: 16.67 ms. (At exactly 1000 / 60 ms, 25 / g is 1.5,
    // which rounds to 2.)
    const double hz = 1000.0 / 16.67;
    // The three rigs are ticked in turn at the same times, so all three are counted visible while
    // the dividers settle.
    for (int i = 0; i < 30; ++i)
        for (auto* rig : { &a, &b, &c })
        {
            rig->editor->markDirty();
            rig->frame (1000.0 + (i + 1) * 16.67);
        }
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), before + 3);
    // Three visible editors get a 0.1 share each and a cap of 2 at 16.67 ms. That cap is the
    // divider each editor ends on even though its 20 ms paint exceeds the whole frame.
    EXPECT_EQ (FrameDivider::cap (false, 3, 16.67), 2);
    EXPECT_DOUBLE_EQ (FrameDivider::share (false, 3), 0.1);
    for (auto* rig : { &a, &b, &c })
    {
        EXPECT_EQ (rig->editor->getDivider().divider, 2);
        const auto painted = rig->run (10, hz, true);
        // At divider 2, half of the 10 dirty frames paint.
        EXPECT_EQ (countTrue (painted), 5);
    }
}

TEST (FrameTick, HiddenEditorPaintsTwiceASecondAndDecidesNothing)
{
    EditorRig rig (false);
    rig.spyOnLayers();
    // The 120 frames at 16.67 ms span two seconds. The hidden editor paints 4 times, 30 frames
    // (500 ms) apart, and never asks the overlay or prewarms it.
    const auto painted = rig.run (120, 1000.0 / 16.67, true);
    std::vector<size_t> frames;
    for (size_t i = 0; i < painted.size(); ++i)
        if (painted[i])
            frames.push_back (i);
    ASSERT_EQ (frames.size(), 4u);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ (frames[i] - frames[i - 1], 30u);
    EXPECT_EQ (rig.overlay->asked, 0);
    EXPECT_EQ (rig.overlay->prewarms, 0);
    EXPECT_FALSE (rig.editor->isCountedVisible());
    // The heartbeat still goes on every tick.
    EXPECT_DOUBLE_EQ (rig.processor.uiHeartbeatMs.load(), rig.clock.now);

    // Shown again: counted, and the next tick paints at once.
    rig.windowShowing = true;
    // The frame right after the window shows again paints, without waiting for the hidden cadence.
    EXPECT_TRUE (rig.frame (rig.clock.now + 16.7));
    EXPECT_TRUE (rig.editor->isCountedVisible());
}

TEST (FrameTick, QuietEditorPaintsNothingAndPrewarms)
{
    EditorRig rig;
    rig.spyOnLayers();
    // Two frames with no dirty marks let the editor settle. The counters are taken after them, so
    // only the 64 quiet frames are measured.
    rig.run (2, 60.0);
    const int prewarms = rig.overlay->prewarms, asked = rig.overlay->asked;
    const auto painted = rig.run (64, 60.0);
    EXPECT_EQ (countTrue (painted), 0);
    // Every quiet frame still prewarms the overlay once and asks it once, yet none of them paints.
    EXPECT_EQ (rig.overlay->prewarms - prewarms, 64);
    EXPECT_EQ (rig.overlay->asked - asked, 64);
}

TEST (FrameTick, PaintersRunInOrder)
{
    EditorRig rig;
    rig.spyOnLayers();
    rig.paint();
    const std::vector<std::string> order { "background", "header", "picture", "meters",
                                           "strip sync", "strip",  "overlay", "tooltip" };
    // The strip is synced from the processor just before it paints, between the meters and the
    // overlay.
    EXPECT_EQ (rig.log, order);
}

TEST (FrameTick, AThrowingPainterStillEndsTheFrame)
{
    struct Throwing final : HeaderLayer
    {
        void paint (juce::Graphics&) override { throw std::runtime_error ("painter failed"); }
    };
    EditorRig rig;
    rig.editor->getLayers().header = std::make_unique<Throwing>();
    // The exception leaves paint, yet the clock is out of its paint state afterwards. So uiNow
    // follows the source again and gives 5000, not a paint time held from before.
    EXPECT_THROW (rig.paint(), std::runtime_error);
    EXPECT_FALSE (rig.editor->getClock().inPaint());
    rig.clock.now = 5000.0;
    EXPECT_EQ (rig.editor->uiNow(), 5000.0);
}

TEST (FrameTick, RepaintDecisionReasons)
{
    struct Case
    {
        const char* name;
        std::function<void (HushwardenEditor&, double now)> set;
    };
    const std::vector<Case> cases {
        { "status message expired",
          [] (HushwardenEditor& e, double now) {
              // The status expiry time lies 1 ms in the past.
              e.getState().status = { "loaded", now - 1.0 };
          } },
        { "about box", [] (HushwardenEditor& e, double now) { e.getState().aboutUntil = now + 100.0; } },
        { "hint due",
          [] (HushwardenEditor& e, double now) {
              // The hover began 560 ms ago, inside the 550 to 590 ms window in which the hint text
              // is due.
              e.getState().help = { "help", "dp", now - 560.0 };
          } },
        { "overlay opening",
          [] (HushwardenEditor& e, double)
          {
              e.getState().overlay = overlaySettings;
              e.getDisplayStates().beginOverlayOpen();
          } },
        { "channel moving",
          [] (HushwardenEditor& e, double now) { e.getAnimations().veil.retarget (1.0f, now, true); } },
        { "timer running", [] (HushwardenEditor& e, double now) { e.getAnimations().abCopiedReceipt = now - 1000.0; } },
        { "strip glide", [] (HushwardenEditor& e, double now) { e.getState().strip.knob[1].start = now; } },
        { "view change", [] (HushwardenEditor& e, double) { e.bumpViewChange(); } },
        { "wheel on sharpness",
          [] (HushwardenEditor& e, double now)
          {
              e.getState().lastWheelSlot = 1;
              e.getState().lastWheelTime = now - 100.0;
          } },
        { "meter scheduled", [] (HushwardenEditor& e, double now) { e.getState().meterRepaintAt = now + 5.0; } },
        { "trim pending", [] (HushwardenEditor& e, double) { e.getGestures().trim.pending = true; } },
        { "picture unsettled", [] (HushwardenEditor& e, double) { e.getState().picture.settled = false; } },
        { "preset name changed", [] (HushwardenEditor& e, double) { e.getProcessor().setPresetName ("OTHER"); } },
        { "analysis hop not drawn yet",
          [] (HushwardenEditor& e, double)
          {
              auto& engine = *e.getProcessor().getRack().slots[0].hushwarden;
              engine.analysisHopCount = engine.analysisHopCount + 1;
          } },
    };
    // Each case gets a fresh rig settled by three quiet frames, so that a repaint must come from
    // that case's one change alone.
    for (const auto& c : cases)
    {
        EditorRig rig;
        rig.spyOnLayers();
        rig.run (3, 60.0);
        auto& editor = *rig.editor;
        ASSERT_FALSE (editor.needsRepaint()) << c.name;
        c.set (editor, rig.clock.now);
        EXPECT_TRUE (editor.needsRepaint()) << c.name;
    }

    // Hint text between 550 and 590 ms after the hover began, and not after (the tooltip's own fade
    // is left out: it asks for frames until the bubble has faded in).
    EditorRig rig;
    rig.spyOnLayers();
    rig.run (3, 60.0);
    // At 590 ms the window has closed, so no repaint is due.
    rig.editor->getState().help = { "help", "dp", rig.clock.now - 590.0 };
    EXPECT_FALSE (rig.editor->needsRepaint());
    // An expired status message is cleared by the decision.
    rig.editor->getState().status = { "loaded", rig.clock.now };
    EXPECT_TRUE (rig.editor->needsRepaint());
    EXPECT_TRUE (rig.editor->getState().status.text.isEmpty());
    EXPECT_FALSE (rig.editor->needsRepaint());
}

TEST (FrameTick, QuietTicksAndChannelStepsAllocateNothing)
{
    EditorRig rig;
    rig.spyOnLayers();
    rig.run (3, 60.0);
    auto& editor = *rig.editor;
    // The ratchet is put at rest at 0 before counting. The retarget to 180 inside the counted span
    // then drives the ten display-state steps.
    editor.getAnimations().gearRatchet.retarget (0.0f, 0.0, false);
    // The help text is long enough that it cannot fit a short string, so any copy made while
    // ticking would have to allocate.
    editor.getState().help = { "a help text long enough not to fit a short string", "b3", rig.clock.now };
    size_t allocations = 0;
    {
        Wembrix::Testing::ScopedAllocationCounter counter;
        for (int i = 0; i < 100; ++i)
        {
            rig.clock.now += 16.7;
            editor.onVBlank (rig.clock.now / 1000.0);
        }
        editor.getAnimations().gearRatchet.retarget (180.0f, rig.clock.now, true);
        for (int i = 0; i < 10; ++i)
        {
            rig.clock.now += 16.7;
            editor.stepDisplayStates();
        }
        editor.resetAnimations();
        // Ticking, stepping, retargeting and resetting all fall inside the counter's scope, and
        // the count must be zero.
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0u);
}

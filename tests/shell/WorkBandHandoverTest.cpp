// Work bands between editor, host and audio thread: host write order, grips, the dominant lane,
// and the hold after a grip during which host echoes are ignored.
#include "shell/ValueMappings.h"
#include "shell/WorkBandAccess.h"
#include "support/ProcessorProbe.h"

#include "support/TestSignals.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
DSP::WorkBand band (float hz, float weight, float width, int shape, int target)
{
    return makeBand (hz, weight, width, shape, target);
}
}  // namespace

TEST (WorkBandHandover, AddingWritesShapeLastAndRemovingOnlyTheShape)
{
    ProbedProcessor p;
    {
        HostRecorder recorder (p);
        p.editWorkBand (6, band (500.0f, 1.0f, 0.8f, DSP::WorkBand::highShelf, DSP::WorkBand::mid));
        const std::vector<juce::String> expected { "wb7hz", "wb7amt", "wb7w", "wb7tgt", "wb7shape" };
        EXPECT_EQ (recorder.valueIds(), expected);
        // Without a grip every write carries its own gesture.
        EXPECT_EQ (recorder.count ("wb7hz", HostEvent::begin), 1);
        EXPECT_EQ (recorder.count ("wb7hz", HostEvent::end), 1);
    }
    EXPECT_EQ (parameter (p, "wb7shape")->getCurrentValueAsText(), "HIGH SHELF");
    EXPECT_FLOAT_EQ (p.getRack().slots[0].bandHz[6], 500.0f);
    EXPECT_EQ (p.bandHandover[6].sequence.load() % 2, 0);

    {
        HostRecorder recorder (p);
        p.editWorkBand (6, band (0.0f, 12.0f, 0.3f, 4, 3));  // out-of-range weight is kept clamped
        EXPECT_EQ (recorder.valueIds(), std::vector<juce::String> { "wb7shape" });
    }
    const auto& slot = p.getRack().slots[0];
    EXPECT_FLOAT_EQ (slot.bandHz[6], 0.0f);
    EXPECT_FLOAT_EQ (slot.bandWidth[6], 1.6f);
    EXPECT_EQ (slot.bandShape[6], 0);
    EXPECT_EQ (slot.bandTarget[6], 0);
    EXPECT_FALSE (slot.bandBypass[6]);
    EXPECT_FLOAT_EQ (DSP::workBandAmount (p.getRack(), 0, 6), 8.0f);
    EXPECT_EQ (parameter (p, "wb7shape")->getCurrentValueAsText(), "OFF");
}

TEST (WorkBandHandover, GripsNestAndUnmatchedEndsDoNothing)
{
    ProbedProcessor p;
    p.gripBand (2, false);
    EXPECT_EQ (p.bandGrips[2].count, 0);
    p.gripBand (2, true);
    p.gripBand (2, true);
    EXPECT_EQ (p.bandHandover[2].gripHeld.load(), 1);
    const int changes = p.bandHandover[2].changeCount.load();
    p.gripBand (2, false);
    EXPECT_EQ (p.bandHandover[2].gripHeld.load(), 1);
    p.gripBand (2, false);
    EXPECT_EQ (p.bandHandover[2].gripHeld.load(), 0);
    EXPECT_EQ (p.bandHandover[2].changeCount.load(), changes + 1);
    p.gripBand (2, false);
    EXPECT_EQ (p.bandGrips[2].count, 0);
    p.gripBand (9, true);
    p.gripBand (-1, true);
}

TEST (WorkBandHandover, RunModeGripWritesTheDominantLaneOnly)
{
    ProbedProcessor p;
    p.editWorkBand (1, band (1000.0f, 0.0f, 1.0f, 0, 0));
    // An editor is ticking: its last frame is a day ahead of the processor's clock, so it stays
    // recent however long the machine takes to reach the edit below.
    p.uiHeartbeatMs = juce::Time::getMillisecondCounterHiRes() + 8.64e7;
    p.gripBand (1, true);

    HostRecorder recorder (p);
    // Moves of equal size in frequency and amount: frequency wins the tie.
    const float hzStep = DSP::workBandHzFromNormalized (DSP::workBandHzToNormalized (1000.0f) + 0.01f);
    const float amountDb = DSP::workBandAmountFromNormalized (DSP::workBandAmountToNormalized (0.0f) + 0.01f);
    p.editWorkBand (1, band (hzStep, DSP::amountDbToWeight (amountDb), 1.0f, 0, 0));
    EXPECT_TRUE (recorder.valueIds().empty());  // the slot changed, the host waits for a frame
    EXPECT_FLOAT_EQ (p.getRack().slots[0].bandHz[1], hzStep);

    p.pushWorkBandToHost (1, false);
    EXPECT_EQ (recorder.valueIds(), std::vector<juce::String> { "wb2hz" });
    EXPECT_EQ (p.bandGrips[1].axis, 1);
    EXPECT_EQ (recorder.count ("wb2hz", HostEvent::begin), 1);
    EXPECT_EQ (recorder.count ("wb2hz", HostEvent::end), 0);  // lane gestures stay open during the grip

    // A small move below 0.004 would not have chosen an axis; nothing pending, nothing written.
    p.pushWorkBandToHost (1, false);
    EXPECT_EQ (recorder.valueIds().size(), 1u);

    p.gripBand (1, false);  // release writes what still differs and closes the open lanes
    EXPECT_EQ (recorder.count ("wb2amt", HostEvent::value), 1);
    EXPECT_EQ (recorder.count ("wb2hz", HostEvent::end), 1);
    EXPECT_EQ (recorder.count ("wb2amt", HostEvent::end), 1);
}

TEST (WorkBandHandover, EditsWithoutAnEditorFrameReachTheHostAtOnce)
{
    ProbedProcessor p;
    p.editWorkBand (0, band (1000.0f, 0.0f, 1.0f, 0, 0));
    p.gripBand (0, true);
    HostRecorder recorder (p);
    p.editWorkBand (0, band (2000.0f, 0.0f, 1.0f, 0, 0));  // heartbeat still at its start value
    EXPECT_EQ (recorder.count ("wb1hz", HostEvent::value), 1);
    p.publishPendingBands();
    EXPECT_EQ (p.bandGrips[0].count, 0);
    EXPECT_EQ (recorder.count ("wb1hz", HostEvent::end), 1);
}

TEST (WorkBandHandover, HostValuesAreHeldOffAfterAGrip)
{
    struct Case
    {
        int blockSize;
        int holdSamples;
    };
    for (const auto& c : { Case { 512, 4800 }, Case { 4096, 12288 } })
    {
        ProbedProcessor p;
        p.prepareToPlay (48000.0, c.blockSize);
        p.editWorkBand (0, band (1000.0f, 0.0f, 1.0f, 0, 0));
        p.pullHostParameters (c.blockSize, true);
        p.gripBand (0, true);
        p.gripBand (0, false);

        // The host echoes the published value (ignored for good) and then automates a new one.
        auto* hz = parameter (p, "wb1hz");
        hz->setValueNotifyingHost (DSP::workBandHzToNormalized (3000.0f));
        int heldBlocks = 0;
        while (p.getRack().slots[0].bandHz[0] != 3000.0f && heldBlocks < 100)
        {
            p.pullHostParameters (c.blockSize, true);
            if (std::abs (p.getRack().slots[0].bandHz[0] - 3000.0f) > 0.5f)
                ++heldBlocks;
            else
                break;
        }
        EXPECT_EQ (p.bandHandover[0].holdSamples <= 0, true);
        EXPECT_EQ (heldBlocks, (c.holdSamples + c.blockSize - 1) / c.blockSize) << c.blockSize;
    }
}

TEST (WorkBandHandover, PublishedValueIsNotAppliedAgainButANewOneIs)
{
    ProbedProcessor p;
    p.prepareToPlay (48000.0, 512);
    p.editWorkBand (3, band (800.0f, 0.0f, 1.0f, 0, 0));
    for (int i = 0; i < 20; ++i)
        p.pullHostParameters (512, true);
    p.getRack().slots[0].bandHz[3] = 900.0f;  // an editor edit the host has not echoed
    for (int i = 0; i < 20; ++i)
        p.pullHostParameters (512, true);
    EXPECT_FLOAT_EQ (p.getRack().slots[0].bandHz[3], 900.0f);

    parameter (p, "wb4hz")->setValueNotifyingHost (DSP::workBandHzToNormalized (2000.0f));
    p.pullHostParameters (512, true);
    EXPECT_NEAR (p.getRack().slots[0].bandHz[3], 2000.0f, 0.5f);
}

TEST (WorkBandHandover, OddSequenceFreezesTheBandAndItsHold)
{
    ProbedProcessor p;
    p.prepareToPlay (48000.0, 512);
    p.gripBand (5, true);
    p.gripBand (5, false);
    p.pullHostParameters (512, true);
    const int hold = p.bandHandover[5].holdSamples;
    p.bandHandover[5].sequence.fetch_add (1);  // a write under way
    p.pullHostParameters (512, true);
    EXPECT_EQ (p.bandHandover[5].holdSamples, hold);
    p.bandHandover[5].sequence.fetch_add (1);
    p.pullHostParameters (512, true);
    EXPECT_EQ (p.bandHandover[5].holdSamples, hold - 512);
}

// The pull skips reading the host while no parameter changed; a plain setValue, as a host's
// automation writes it, still counts as a change, whatever kind of parameter it is.
TEST (WorkBandHandover, PlainHostWritesAfterQuietBlocksReachTheSlot)
{
    ProbedProcessor p;
    p.prepareToPlay (48000.0, 512);
    p.editWorkBand (3, band (800.0f, 0.0f, 1.0f, 0, 0));
    auto& slot = p.getRack().slots[0];
    auto quiet = [&p]
    {
        for (int i = 0; i < 20; ++i)
            p.pullHostParameters (512, true);
    };
    quiet();

    struct Write
    {
        const char* id;
        float normalised;
        std::function<bool()> arrived;
    };
    const Write writes[] = {
        { "p0", 0.25f, [&] { return slot.macroTarget[0].load() == 0.25f; } },
        { "bypass", 1.0f, [&] { return slot.bypass.load(); } },
        { "wb4hz", DSP::workBandHzToNormalized (2000.0f), [&] { return std::abs (slot.bandHz[3] - 2000.0f) < 0.5f; } },
        { "wb4tgt", 0.5f, [&] { return slot.bandTarget[3] == 2; } },
        { "wb4byp", 1.0f, [&] { return (bool) slot.bandBypass[3]; } },
        { "dtilt", 1.0f, [&] { return slot.timeTiltHi[0] == 1.0f; } },
    };
    for (const auto& w : writes)
    {
        ASSERT_FALSE (w.arrived()) << w.id;
        parameter (p, w.id)->setValue (w.normalised);
        p.pullHostParameters (512, true);
        EXPECT_TRUE (w.arrived()) << w.id;
        quiet();
    }
}

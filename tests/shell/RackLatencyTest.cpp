// Latency of slots and lanes across sample rates, and what preparation sizes.
#include "engine/HushwardenEngine.h"
#include "shell/FxRack.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

using namespace Wembrix::DSP;

// The factor is 1 below 56000 Hz, 2 from 56000, 4 at 176400 and 192000 and 8 at 384000 and 768000;
// zero and negative rates give 1. A HUSHWARDEN slot reports 1024 × factor, so 96000 Hz gives 2048.
TEST (RackLatency, FrameFactorAndHushwardenLatencyFollowTheRate)
{
    struct Case
    {
        double rate;
        int factor;
    };
    for (const auto& c :
         { Case { 22050.0, 1 }, Case { 44100.0, 1 }, Case { 48000.0, 1 }, Case { 55999.0, 1 }, Case { 56000.0, 2 },
           Case { 88200.0, 2 }, Case { 96000.0, 2 }, Case { 176400.0, 4 }, Case { 192000.0, 4 }, Case { 384000.0, 8 },
           Case { 768000.0, 8 }, Case { 0.0, 1 }, Case { -5.0, 1 } })
    {
        EXPECT_EQ (frameFactor (c.rate), c.factor) << c.rate;
        FxRack withEngine, without;
        // One rack gets the kind through setSlotKind, the other has only the kind number stored,
        // so the latency must not depend on the engine object.
        setSlotKind (withEngine, 0, FxRack::HUSHWARDEN);
        without.slots[0].kind = FxRack::HUSHWARDEN;
        withEngine.prepare (c.rate, 512);
        without.prepare (c.rate, 512);
        EXPECT_EQ (rackLatencySamples (withEngine), 1024 * c.factor) << c.rate;
        EXPECT_EQ (rackLatencySamples (without), 1024 * c.factor) << c.rate;
    }
}

// Latency follows kind, one macro and the rate: EQ macro 11 at 0.3 gives 47 and at 0.6 gives 4351,
// while 0 and 1 give none; BOOMRIG gives 192 at 48000 and 384 at 96000. The rate is set directly,
// without prepare.
TEST (RackLatency, OtherKinds)
{
    struct Case
    {
        int kind;
        int macro;
        float value;
        double rate;
        int latency;
    };
    const Case cases[] = {
        { FxRack::FLANGER, 4, 0.7f, 48000.0, 122 },   { FxRack::FLANGER, 4, 0.5f, 48000.0, 0 },
        { FxRack::EQ, 11, 0.3f, 48000.0, 47 },        { FxRack::EQ, 11, 0.6f, 48000.0, 4351 },
        { FxRack::EQ, 11, 0.0f, 48000.0, 0 },         { FxRack::EQ, 11, 1.0f, 48000.0, 0 },
        { FxRack::BOOMRIG, 0, 0.5f, 48000.0, 192 },   { FxRack::BOOMRIG, 0, 0.5f, 96000.0, 384 },
        { FxRack::BOOMRIG, 0, 0.5f, 500000.0, 1536 }, { FxRack::BOOMRIG, 0, 0.5f, 44100.0, 330 },
        { FxRack::REVERB, 0, 0.5f, 48000.0, 0 },
    };
    for (const auto& c : cases)
    {
        FxRack rack;
        rack.slots[7].kind = c.kind;
        rack.slots[7].macroTarget[(size_t) c.macro] = c.value;
        rack.sampleRate = c.rate;
        EXPECT_EQ (slotLatencySamples (rack, 7), c.latency) << c.kind << " at " << c.rate;
    }
    FxRack rack;
    // Indices outside 0 to 23 report 0.
    EXPECT_EQ (slotLatencySamples (rack, 24), 0);
    EXPECT_EQ (slotLatencySamples (rack, -1), 0);
    // Out-of-range inputs clamp to the first and last of the four indices.
    EXPECT_EQ (fourWayIndex (-0.1f), 0);
    EXPECT_EQ (fourWayIndex (2.0f), 3);
}

// With lane 1 in mode 1, two HUSHWARDEN slots at 6 and 7 make the rack report 2048 and one makes
// 1024; switching lane 1 off leaves lane 0's 1024.
TEST (RackLatency, SerialLanesAddAndParallelLanesTakeTheLongest)
{
    struct Case
    {
        int parallelSlots;
        int expected;
    };
    for (const auto& c : { Case { 2, 2048 }, Case { 1, 1024 } })
    {
        FxRack rack;
        rack.slots[0].kind = FxRack::HUSHWARDEN;  // lane 0, serial: 1024
        rack.lanes[1].mode = 1;
        for (int i = 0; i < c.parallelSlots; ++i)
            rack.slots[(size_t) (6 + i)].kind = FxRack::HUSHWARDEN;
        EXPECT_EQ (rackLatencySamples (rack), c.expected);
        rack.lanes[1].enabled = false;
        EXPECT_EQ (rackLatencySamples (rack), 1024);
    }
}

TEST (RackLatency, PreparationSizesBuffersAndRings)
{
    struct Case
    {
        int hostBlock;
        int rackBlock;
        int ring;
    };
    // The rings hold the block and the longest latency any kind may report (EQ LINEAR: 4351).
    for (const auto& c : { Case { 256, 512, 8192 }, Case { 512, 512, 8192 }, Case { 4096, 4096, 16384 } })
    {
        Wembrix::Hushwarden::HushwardenProcessor p;
        p.prepareToPlay (48000.0, c.hostBlock);
        // A 256-sample host block is raised to 512; 4096 is kept.
        EXPECT_EQ (p.getRack().maxBlockSize, c.rackBlock);
        // Both ring sizes are powers of two, with the mask one less: 512 + 4351 = 4863 fits in
        // 8192, while 4096 + 4351 = 8447 needs 16384.
        EXPECT_EQ ((int) p.getRack().slots[0].dryLeft.size(), c.ring);
        EXPECT_EQ (p.getRack().slots[0].dryMask, c.ring - 1);
        EXPECT_EQ (p.getRack().sumBuffer.getNumSamples(), c.rackBlock);
        EXPECT_EQ (p.getLatencySamples(), 1024);
    }
    FxRack rack;
    rack.prepare (48000.0, 10);
    // Prepared directly with a 10-sample block, a rack sizes for 64.
    EXPECT_EQ (rack.maxBlockSize, 64);
}

// The audio block path: chunking, lanes, sanitising, the slot tail, the output fade, the host
// entries, and the real-time rules.
#include "shell/FxRack.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorProbe.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::DSP;
using Hushwarden::HushwardenProcessor;

namespace
{
// Each channel gets uniform values in [-0.5, 0.5) from a Random seeded with the given seed, so the
// same arguments rebuild the same buffer and a test can compare its output against a fresh copy of
// its input.
juce::AudioBuffer<float> noise (int channels, int n, int seed)
{
    juce::AudioBuffer<float> b (channels, n);
    juce::Random r (seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, r.nextFloat() - 0.5f);
    return b;
}

// A play head that reports only a tempo; the test changes bpm between blocks to see how the
// processor takes each host value.
struct FixedTempo : juce::AudioPlayHead
{
    double bpm = 120.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};
}  // namespace

TEST (AudioPath, ChunksFollowThePreparedSize)
{
    // The output gain glides linearly across each chunk, so the chunk lengths 1024, 1024 and 952
    // show in the samples.
    FxRack rack;
    setSlotKind (rack, 0, FxRack::UTILITY);
    // Preparing for 1024 makes the 3000-sample block below run as chunks of 1024, 1024 and 952,
    // which is what the gain trace relies on.
    rack.prepare (48000.0, 1024);
    juce::AudioBuffer<float> prime (1, 64);
    prime.clear();
    // One silent block before the gain change lets the smoothed gain start from unity, so the
    // trace can begin at g0 = 1.
    rack.processSubBlocks (prime);
    rack.slots[0].outputGainDb = -6.0f;

    // Ten channels, with NaNs in channels 7 and 9, show which channels fall inside a chunk and
    // which are left alone.
    juce::AudioBuffer<float> ones (10, 3000);
    for (int ch = 0; ch < 10; ++ch)
        juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, 3000);
    ones.setSample (7, 5, std::nanf (""));
    ones.setSample (9, 5, std::nanf (""));
    rack.processSubBlocks (ones);

    const float target = std::pow (10.0f, -6.0f / 20.0f);
    float g0 = 1.0f;
    int at = 0;
    for (int n : { 1024, 1024, 952 })
    {
        // One-pole step per chunk with a 25 ms time constant: for n = 1024 at 48 kHz, c = 1 -
        // exp(-0.853) ≈ 0.574, so g1 ≈ 1 + (0.501 - 1) * 0.574 ≈ 0.714 at the end of the first
        // chunk.
        const auto c = (float) (1.0 - std::exp (-n / 48000.0 / 0.025));
        const float g1 = g0 + (target - g0) * c;
        for (int i = 0; i < n; ++i, ++at)
        {
            // The ramp reaches g1 on the chunk's last sample, (i + 1) / n, so sample 0 is already
            // one step below g0.
            const float expected = g0 + (g1 - g0) * (float) (i + 1) * (1.0f / (float) n);
            ASSERT_NEAR (ones.getSample (0, at), expected, 1e-6f) << at;
            ASSERT_NEAR (ones.getSample (1, at), expected, 1e-6f) << at;
        }
        g0 = g1;
    }
    // Only the first eight channels are in each chunk (and sanitised); slots touch two of them.
    EXPECT_EQ (ones.getSample (7, 5), 0.0f);
    // Channel 9 lies beyond the eight channels a chunk holds, so its NaN comes back untouched.
    EXPECT_TRUE (std::isnan (ones.getSample (9, 5)));
    // Channel 7 is sanitised but not gained: the slot scales only channels 0 and 1, so the other
    // channels keep 1.0 to the end.
    EXPECT_EQ (ones.getSample (7, 2999), 1.0f);
}

// The guard keeps 10000 and zeroes 20000, so it runs on the input before the lane level: otherwise
// 20000 * 0.5 = 10000 would have passed. -10001, both infinities and NaN also become 0, and clean
// samples are simply halved.
TEST (AudioPath, SanitisingAndLaneLevels)
{
    FxRack rack;
    rack.prepare (48000.0, 512);
    juce::AudioBuffer<float> b (2, 8);
    const float in[8] = { 0.5f,           20000.0f, -10001.0f, std::numeric_limits<float>::infinity(),
                          std::nanf (""), 10000.0f, -0.25f,    -std::numeric_limits<float>::infinity() };
    for (int ch = 0; ch < 2; ++ch)
        b.copyFrom (ch, 0, in, 8);
    rack.lanes[0].level = 0.5f;
    rack.processSubBlocks (b);
    const float expected[8] = { 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 5000.0f, -0.125f, 0.0f };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (b.getSample (1, i), expected[i]) << i;

    // 0.5 * 1.0005 would not be exactly 0.5, so the expected output shows a level this close to 1
    // being applied as unity. Only sample 0 of channel 0 is refilled here; the rest of the buffer
    // still holds the previous output.
    rack.lanes[0].level = 1.0005f;
    b.copyFrom (0, 0, in, 1);
    rack.processSubBlocks (b);
    EXPECT_EQ (b.getSample (0, 0), 0.5f);
}

TEST (AudioPath, OneBadSampleAnywhereInABlockIsZeroedAndNothingElseMoves)
{
    // A lone bad sample is the case a count or a vector loop with an off-by-one at either end of
    // the block misses. Blocks longer than the prepared 64 are cut into chunks, so positions at
    // chunk ends are covered too. A serial lane at level 1e6 makes a runaway sample inside the
    // lanes from a clean one, which only the sanitiser after the lanes can catch.
    const float inf = std::numeric_limits<float>::infinity();
    // denorm_min * 1000 (about 1.4e-42) is still subnormal, so it tests the denormal path rather
    // than a normal small value.
    const float denormal = std::numeric_limits<float>::denorm_min() * 1000.0f;
    const std::vector<float> badInputs = { std::nanf (""), inf, -inf, 20000.0f, -1e30f, denormal };
    // 0.5 is clean on the way in, but 0.5 * 1e6 = 5e5 lies beyond the guard, so it becomes bad
    // only after the lanes.
    const std::vector<float> cleanMadeBad = { 0.5f };
    // Sizes sit on both sides of powers of two and of the prepared 64, so the bad sample lands on
    // every end of a vector run and of a chunk.
    const int sizes[] = { 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129 };
    constexpr float laneLevel = 1e6f;

    FxRack rack;
    rack.prepare (48000.0, 64);
    for (const bool insideTheLanes : { false, true })
    {
        rack.lanes[0].level = insideTheLanes ? laneLevel : 1.0f;
        for (int n : sizes)
            for (int ch = 0; ch < 2; ++ch)
                for (int at = 0; at < n; ++at)
                    for (float bad : insideTheLanes ? cleanMadeBad : badInputs)
                    {
                        // Clean samples stay within +-0.005, so 1e6 times them stays within the guard.
                        auto clean = noise (2, n, n * 1000 + at);
                        // The noise is scaled to ±0.005, so clean samples times 1e6 stay within
                        // ±5000, below the guard.
                        for (int c = 0; c < 2; ++c)
                            juce::FloatVectorOperations::multiply (clean.getWritePointer (c), 0.01f, n);
                        auto b = clean;
                        b.setSample (ch, at, bad);
                        // One rack serves every case, so any state a bad sample left behind would
                        // show up as a mismatch in a later block.
                        rack.processSubBlocks (b);

                        const float gain = insideTheLanes ? laneLevel : 1.0f;
                        for (int c = 0; c < 2; ++c)
                            for (int i = 0; i < n; ++i)
                            {
                                const float out = b.getSample (c, i);
                                // The bad sample must come out as 0; a denormal may also pass
                                // unchanged. Every other sample must equal clean times the lane
                                // gain exactly, with no smear into neighbours or the other
                                // channel.
                                const bool ok = c == ch && i == at
                                    ? (out == 0.0f || (bad == denormal && out == denormal))
                                    : out == clean.getSample (c, i) * gain;
                                ASSERT_TRUE (ok) << "block " << n << ", bad " << bad << " at " << at << " in channel "
                                                 << ch << (insideTheLanes ? " (made inside the lanes)" : "")
                                                 << ": channel " << c << " sample " << i << " is " << out;
                            }
                    }
    }
}

TEST (AudioPath, ParallelLanesWorkOnACopyAndAreSummed)
{
    FxRack rack;
    rack.prepare (48000.0, 512);
    // Mode 1 makes lane 1 parallel, and its level of 0.5 scales what the lane adds back.
    rack.lanes[1].mode = 1;
    rack.lanes[1].level = 0.5f;
    auto input = noise (2, 256, 3);

    // An empty parallel lane contributes nothing, and the sum buffer is left alone.
    auto b = input;
    rack.processSubBlocks (b);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (b.getSample (0, i), input.getSample (0, i));

    // A unity UTILITY in slot 6 yields exactly 1.5 times the input: the untouched signal plus the
    // lane's copy at 0.5, which shows slot 6 runs in that lane.
    setSlotKind (rack, 6, FxRack::UTILITY);
    b = input;
    rack.processSubBlocks (b);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_FLOAT_EQ (b.getSample (ch, i), 1.5f * input.getSample (ch, i));

    // Mono chunk: the lane copy takes the one channel twice; only the first sum channel returns.
    juce::AudioBuffer<float> mono (1, 64);
    // A one-channel chunk checks that the lane's copy and its sum work without a second input
    // channel.
    mono.copyFrom (0, 0, input, 0, 0, 64);
    rack.processSubBlocks (mono);
    EXPECT_FLOAT_EQ (mono.getSample (0, 10), 1.5f * input.getSample (0, 10));
}

TEST (AudioPath, BypassCrossfadeLastsTwentyFiveMilliseconds)
{
    FxRack rack;
    setSlotKind (rack, 0, FxRack::UTILITY);
    rack.prepare (48000.0, 512);
    juce::AudioBuffer<float> b (1, 512);
    b.clear();
    // A block before bypass is set settles the slot, so the crossfade starts from a known
    // position.
    rack.processSubBlocks (b);
    rack.slots[0].bypass = true;
    int rampEnd = -1;
    for (int block = 0; block < 4; ++block)
    {
        juce::FloatVectorOperations::fill (b.getWritePointer (0), 1.0f, 512);
        rack.processSubBlocks (b);
        // Latency 0: the dry signal equals the input, so watch the ramp position instead.
        if (rampEnd < 0 && rack.slots[0].bypassMix >= 1.0f)
            rampEnd = (block + 1) * 512;
    }
    // 25 ms at 48 kHz is 1200 samples, which falls between 1024 and 1536, so the mix first reads 1
    // after the third 512-sample block.
    EXPECT_EQ (rampEnd, 1536);  // 1200 samples reach 1 inside the third block
    // A tolerance of 0 requires the ramp to end exactly on 1, with no float residue left over.
    EXPECT_NEAR (rack.slots[0].bypassMix, 1.0f, 0.0f);
}

TEST (AudioPath, OutputGainGlidesAndSnaps)
{
    struct Case
    {
        int block;
        float fraction;
    };
    // Each fraction is 1 - exp(-block / 1200), the share of the distance covered in one block: 128
    // gives 0.101 and 512 gives 0.347.
    for (const auto& c : { Case { 128, 0.101f }, Case { 512, 0.347f } })
    {
        FxRack rack;
        setSlotKind (rack, 0, FxRack::UTILITY);
        rack.prepare (48000.0, c.block);
        juce::AudioBuffer<float> b (1, c.block);
        b.clear();
        rack.processSubBlocks (b);
        rack.slots[0].outputGainDb = -6.0f;
        rack.processSubBlocks (b);
        const float target = std::pow (10.0f, -6.0f / 20.0f);
        EXPECT_NEAR ((1.0f - rack.slots[0].outputGain) / (1.0f - target), c.fraction, 1e-3f);
        for (int i = 0; i < 2000; ++i)
            rack.processSubBlocks (b);
        // After enough blocks the glide must land exactly on the target and not approach it
        // forever.
        EXPECT_FLOAT_EQ (rack.slots[0].outputGain, target);
        rack.slots[0].outputGainDb = -100.0f;
        for (int i = 0; i < 2000; ++i)
            rack.processSubBlocks (b);
        // -100 dB (1e-5 as a gain) must end as exactly 0.
        EXPECT_EQ (rack.slots[0].outputGain, 0.0f);
    }
}

TEST (AudioPath, UnityTailIsBitExactAndMonoWritesHistoryDirectly)
{
    FxRack rack;
    setSlotKind (rack, 2, FxRack::UTILITY);
    // With delta at 2 the slot must still pass the input bit for bit.
    rack.slots[2].delta = 2;  // only 1 means on
    rack.prepare (44100.0, 512);
    const auto input = noise (2, 512, 9);
    auto b = input;
    rack.processSubBlocks (b);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (b.getSample (ch, i), input.getSample (ch, i));
    // History counts each sample processed and stores the mean of the left and right channels.
    EXPECT_EQ (rack.slots[2].historyCount, 512);
    EXPECT_EQ (rack.slots[2].history[511], 0.5f * (input.getSample (0, 511) + input.getSample (1, 511)));

    juce::AudioBuffer<float> mono (1, 100);
    mono.copyFrom (0, 0, input, 0, 0, 100);
    rack.processSubBlocks (mono);
    // A mono chunk writes its one channel straight into history at the ring position after the 512
    // stereo samples, wrapped with & 2047.
    EXPECT_EQ (rack.slots[2].history[(512 + 99) & 2047], input.getSample (0, 99));
    // hasTilt is false for an untouched slot, true once any tilt value is set (a NaN counts as
    // set), and false for slot index 24.
    EXPECT_FALSE (rack.hasTilt (2));
    rack.slots[2].timeTiltLo[2] = -0.3f;
    EXPECT_TRUE (rack.hasTilt (2));
    rack.slots[3].tiltHi = std::nanf ("");
    EXPECT_TRUE (rack.hasTilt (3));
    EXPECT_FALSE (rack.hasTilt (24));
}

TEST (AudioPath, BypassedSlotIsTheInputDelayedByTheLatency)
{
    // Blocks of 1000 meet the dry ring's end inside a block, on writing and on reading back.
    for (int block : { 256, 1000 })
    {
        SCOPED_TRACE (block);
        HushwardenProcessor p;
        p.prepareToPlay (48000.0, block);
        Testing::parameter (p, "bypass")->setValueNotifyingHost (1.0f);
        const auto input = noise (2, 10000, 4);
        const auto out = Testing::runBlocks (p, input, block);
        const int latency = p.getLatencySamples();
        // With bypass on, the output is 1024 samples of silence followed by the input, shifted by
        // exactly that amount and bit-exact.
        ASSERT_EQ (latency, 1024);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < latency; ++i)
                ASSERT_EQ (out.getSample (ch, i), 0.0f) << i;
            for (int i = latency; i < input.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), input.getSample (ch, i - latency)) << i;
        }
    }
}

TEST (AudioPath, HistoryHoldsTheNewestSamplesAcrossItsRingEnd)
{
    FxRack rack;
    setSlotKind (rack, 0, FxRack::UTILITY);
    rack.prepare (48000.0, 1000);
    const auto input = noise (2, 3000, 6);
    for (int at = 0; at < 3000; at += 1000)
    {
        juce::AudioBuffer<float> b (2, 1000);
        for (int ch = 0; ch < 2; ++ch)
            b.copyFrom (ch, 0, input, ch, at, 1000);
        rack.processSubBlocks (b);
    }
    const auto& slot = rack.slots[0];
    // 3000 samples in blocks of 1000 leave the write index at 3000 wrapped by the ring mask.
    // Counting back from there, every ring cell must hold the mono mean of the matching input
    // sample.
    ASSERT_EQ (slot.historyWrite, 3000 & (historyLength - 1));
    for (int k = 1; k <= historyLength; ++k)
        ASSERT_EQ (slot.history[(size_t) ((3000 - k) & (historyLength - 1))],
                   0.5f * (input.getSample (0, 3000 - k) + input.getSample (1, 3000 - k)))
            << "sample " << 3000 - k;
}

TEST (AudioPath, BypassedKindsComeOutExactlyAtTheirReportedLatency)
{
    // The dry ring reaches back as far as any kind reports, also beyond the frame (EQ LINEAR).
    struct Case
    {
        const char* name;
        int kind, macro;
        float value;
        int latency;
    };
    const Case cases[] = { { "EQ LINEAR", FxRack::EQ, 11, 0.6f, 4351 },
                           { "FLANGER TAPE", FxRack::FLANGER, 4, 0.9f, 122 } };
    const auto input = noise (2, 12000, 9);
    for (const auto& c : cases)
    {
        Testing::UnitSetup setup;
        setup.kind = c.kind;
        setup.macros = { { c.macro, c.value } };
        setup.bypass = true;
        setup.blockSize = 256;
        Testing::UnitRender r (setup);
        // Each case sets one macro to one value, and the unit must report the listed latency
        // before the bypassed render is compared against the input shifted by that latency.
        ASSERT_EQ (r.latency(), c.latency) << c.name;
        const auto out = r.render (input);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), i < c.latency ? 0.0f : input.getSample (ch, i - c.latency))
                    << c.name << ", sample " << i;
    }
}

TEST (AudioPath, FullDeltaIsAlignedDryMinusProcessed)
{
    const auto input = noise (2, 8192, 5);
    HushwardenProcessor plain, delta;
    for (auto* p : { &plain, &delta })
    {
        p->prepareToPlay (48000.0, 512);
        // Both processors clear this flag in the same way, so the two runs start from the same
        // slot state and differ only in the delta switch.
        p->getRack().slots[0].deltaMixPrimed = false;
    }
    Testing::parameter (delta, "delta")->setValueNotifyingHost (1.0f);
    const auto processed = Testing::runBlocks (plain, input, 512);
    const auto difference = Testing::runBlocks (delta, input, 512);
    const int latency = plain.getLatencySamples();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8192; ++i)
        {
            // Delta output must equal the latency-aligned dry input minus the normal processed
            // output, with silence taking the place of dry before the latency has passed.
            const float dry = i >= latency ? input.getSample (ch, i - latency) : 0.0f;
            ASSERT_NEAR (difference.getSample (ch, i), dry - processed.getSample (ch, i), 1e-6f) << i;
        }
}

TEST (AudioPath, FadeInPlaysSilenceThenALinearRamp)
{
    HushwardenProcessor p;
    p.prepareToPlay (48000.0, 512);
    Testing::parameter (p, "bypass")->setValueNotifyingHost (1.0f);
    juce::AudioBuffer<float> ones (2, 2048);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, 2048);
    Testing::runBlocks (p, ones, 512);  // fill the dry ring so the bypassed output is all ones
    // 480 samples (10 ms at 48 kHz) of silence must come first, then a linear ramp that reaches 1
    // on its 480th sample, (i + 1) / 480.
    p.outputFade.fadeInDelay = 480;
    const auto out = Testing::runBlocks (p, ones, 512);
    for (int i = 0; i < 480; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;
    for (int i = 0; i < 480; ++i)
        ASSERT_NEAR (out.getSample (1, 480 + i), (float) (i + 1) / 480.0f, 1e-4f) << i;
    EXPECT_EQ (out.getSample (0, 1500), 1.0f);
    EXPECT_FALSE (p.outputFade.fadingIn);
    // Two runs of 2048 samples in 512-sample blocks make 8 blocks, counted across both runs.
    EXPECT_EQ (p.outputFade.blockCounter.load(), 8);
}

TEST (AudioPath, HostEntriesTempoAndBypassedBlocks)
{
    Testing::ProbedProcessor p;
    p.prepareToPlay (48000.0, 512);
    FixedTempo tempo;
    p.setPlayHead (&tempo);
    juce::AudioBuffer<float> b (4, 64);
    juce::MidiBuffer midi;
    // The host tempo is held to a range: 10 becomes 20, 2000 becomes 999, and 97.5 passes as it
    // is.
    for (const auto& [host, expected] : { std::pair { 10.0, 20.0 }, { 2000.0, 999.0 }, { 97.5, 97.5 } })
    {
        tempo.bpm = host;
        b.clear();
        p.processBlock (b, midi);
        EXPECT_EQ (p.getRack().tempoBpm, expected);
    }
    p.setPlayHead (nullptr);
    p.processBlock (b, midi);
    // With no play head the last tempo stays in force.
    EXPECT_EQ (p.getRack().tempoBpm, 97.5);

    // A bypassed host block marks slot 0 as host-bypassed, and the next normal block clears the
    // mark.
    p.processBlockBypassed (b, midi);
    EXPECT_TRUE (p.getRack().slots[0].hostBypass);
    p.processBlock (b, midi);
    EXPECT_FALSE (p.getRack().slots[0].hostBypass);
}

TEST (AudioPath, BadSamplesNeverLeave)
{
    HushwardenProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> b (4, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 512; ++i)
                b.setSample (ch, i, (i % 3 == 0) ? std::nanf ("") : (i % 3 == 1 ? INFINITY : 1e-42f));
        p.processBlock (b, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (b.getSample (ch, i)));
    }
}

TEST (AudioPath, NoAllocationAtAnyBlockSizeOrRate)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        HushwardenProcessor p;
        p.prepareToPlay (rate, 8192);
        Testing::parameter (p, "delta")->setValueNotifyingHost (1.0f);
        Testing::parameter (p, "trim")->setValueNotifyingHost (0.3f);
        juce::AudioBuffer<float> b (4, 8192);
        juce::MidiBuffer midi;
        for (int n : { 1, 2, 3, 64, 511, 512, 1024, 4096, 8192 })
        {
            // Resizing with avoidReallocating and copying the input happen before the counter
            // starts, so only the two process calls are counted.
            b.setSize (4, n, false, false, true);
            auto input = noise (4, n, n);
            b.makeCopyOf (input, true);
            Testing::ScopedAllocationCounter counter;
            p.processBlock (b, midi);
            p.processBlockBypassed (b, midi);
            EXPECT_EQ (counter.count(), 0u) << rate << " Hz, " << n << " samples";
        }
    }
}

TEST (AudioPath, HostResetKeepsABypassedSlotsHistory)
{
    HushwardenProcessor p;
    p.prepareToPlay (48000.0, 512);
    Testing::runBlocks (p, noise (2, 2048, 1), 512);
    auto& slot = p.getRack().slots[0];
    slot.bypass = true;
    p.reset();
    // Reset leaves a bypassed slot's dry ring in place, so its delayed dry signal keeps playing.
    EXPECT_NE (slot.dryWrite, 0);
    slot.bypass = false;
    slot.bypassMix = 0.0f;
    p.reset();
    // Once the slot is active and its bypass mix is 0, reset clears the dry ring's write index and
    // its contents.
    EXPECT_EQ (slot.dryWrite, 0);
    EXPECT_EQ (slot.dryLeft[100], 0.0f);
}

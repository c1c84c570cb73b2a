// When a band change handed over by the slot reaches the band tables: in the block it arrives in,
// unless that block runs a hop and the next one would not; then one block later, never more.
#include "engine/HushwardenEngine.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

using namespace Wembrix::DSP;

namespace
{
std::array<WorkBand, workBandCount> bandsAt (float hz)
{
    std::array<WorkBand, workBandCount> bands {};
    bands[0] = Wembrix::Testing::makeBand (hz, 6.0f, 0.5f, WorkBand::bell, WorkBand::stereo);
    bands[1] = Wembrix::Testing::makeBand (300.0f, 0.8f, 1.0f, WorkBand::bell, WorkBand::mid);
    return bands;
}

void prepareEngine (HushwardenEngine& e)
{
    e.prepare (48000.0);
    e.setParameters (1.0f, 0.5f, 0.65f, 1.0f, 0.5f, 2, 1.0f, 0.5f, 0.5f, 0.5f, 0);
    e.setWorkBands (bandsAt (1000.0f).data(), workBandCount);
}

// Two resonances, the one at 2.5 kHz where the moved band lands, and noise that differs per channel.
void fill (juce::AudioBuffer<float>& buffer, int64_t start)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = (double) (start + i) / 48000.0;
            const auto noise = (float) (((start + i) * 7919 + ch * 104729) % 2000 - 1000) / 1000.0f;
            buffer.setSample (ch, i,
                              (float) (0.3 * std::sin (2.0 * std::numbers::pi * 2500.0 * t)
                                       + 0.2 * std::sin (2.0 * std::numbers::pi * 1000.0 * t))
                                  + 0.05f * noise);
        }
}

// Output of 160 blocks of `size` samples; the band moves from 1 kHz to 2.5 kHz before block
// `moveAt`. `slot`: handed over every block as the slot does; otherwise set at once before block
// `applyAt`.
std::vector<float> render (int size, int moveAt, bool slot, int applyAt)
{
    HushwardenEngine e;
    prepareEngine (e);
    juce::AudioBuffer<float> buffer (2, size);
    std::vector<float> out;
    for (int block = 0; block < 160; ++block)
    {
        const auto bands = bandsAt (block >= moveAt ? 2500.0f : 1000.0f);
        if (slot)
            e.queueWorkBands (bands.data(), workBandCount);
        else if (block == applyAt)
            e.setWorkBands (bands.data(), workBandCount);
        fill (buffer, (int64_t) block * size);
        e.processBlock (buffer);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + size);
    }
    return out;
}
}  // namespace

TEST (BandTableTiming, ChangeIsHeardAsAnImmediateRebuildOneBlockLaterOnlyWhenItsBlockRunsAHop)
{
    // 48 kHz: hops of 256 samples, so one 64-sample block in four runs a hop. Blocks 40..43 cover
    // every position of the change against the hop; blocks of 256 run a hop each.
    struct Case
    {
        int size, moveAt;
        bool heldOneBlock;
    };
    const Case cases[] = { { 64, 40, false },  { 64, 41, false }, { 64, 42, false }, { 64, 43, true },
                           { 256, 40, false }, { 100, 40, true }, { 100, 41, false } };
    const auto unmoved = render (64, 1000, false, -1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "blocks of " << c.size << ", moved before block " << c.moveAt);
        const auto handedOver = render (c.size, c.moveAt, true, -1);
        const auto expected = render (c.size, c.moveAt, false, c.moveAt + (c.heldOneBlock ? 1 : 0));
        ASSERT_EQ (handedOver.size(), expected.size());
        size_t differing = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            differing += handedOver[i] != expected[i] ? 1 : 0;
        EXPECT_EQ (differing, 0u);
        if (c.size == 64)
            EXPECT_NE (handedOver, unmoved);  // the move is audible, so the comparison means something
    }
}

TEST (BandTableTiming, TablesWaitAtMostOneBlock)
{
    HushwardenEngine e;
    prepareEngine (e);
    const int bin = (int) std::lround (2500.0 * e.fftSize / 48000.0);
    const float before = e.stereoBandWeight[(size_t) bin];
    const auto moved = bandsAt (2500.0f);

    const auto runBlock = [&e] (int size)
    {
        juce::AudioBuffer<float> buffer (2, size);
        fill (buffer, 0);
        e.processBlock (buffer);
    };

    // Up to a block before the hop: handed over, then built at the start of the next block.
    while (e.hopCounter + 64 < e.hopSize)
        runBlock (64);
    e.queueWorkBands (moved.data(), workBandCount);
    EXPECT_EQ (e.stereoBandWeight[(size_t) bin], before);
    runBlock (64);  // runs the hop: the tables wait
    EXPECT_EQ (e.stereoBandWeight[(size_t) bin], before);
    EXPECT_EQ (e.bandsQueued, 1);
    runBlock (e.hopSize);  // a longer block that runs a hop too: it builds them all the same
    EXPECT_GT (e.stereoBandWeight[(size_t) bin], before + 1.0f);
    EXPECT_EQ (e.bandsQueued, 0);

    // Handed over again unchanged: nothing queued.
    e.queueWorkBands (moved.data(), workBandCount);
    EXPECT_EQ (e.bandsQueued, 0);
}

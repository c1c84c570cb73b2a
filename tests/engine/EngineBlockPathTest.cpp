// What runs once per block on the audio thread, with every switch on, must not allocate: the
// hand-over and the block procedure with its hops, through the tail, idle and resume paths.
#include "engine/HushwardenEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

using namespace Wembrix::DSP;

namespace
{
// One block as the slot hands it over: macros, ceilings, bands, tilts, time tilts, duck and key.
void handOver (HushwardenEngine& e, int block)
{
    const float t = (float) (block % 17) / 16.0f;
    const float mix = block % 23 == 5 ? 0.0f : 1.0f;
    e.setParameters (t, 1.0f - t, 0.5f, mix, t, block % 3, 1.0f, t, 1.0f - t, t, block % 2);

    std::array<float, ceilingCount> ceilings;
    ceilings.fill (block % 4 == 0 ? 1.0f : 0.5f + 0.02f * (float) (block % 5));
    e.setCeilings (ceilings.data(), ceilingCount);

    std::array<WorkBand, workBandCount> bands {};
    for (int i = 0; i < workBandCount; ++i)
    {
        bands[(size_t) i].hz = 60.0f * (float) (i + 1) * (1.0f + 0.1f * (float) (block % 3));
        bands[(size_t) i].weight = (float) ((i + block) % 5) - 1.0f;
        bands[(size_t) i].shape = i % 5;
        bands[(size_t) i].target = (i + block) % 5;
    }
    e.setWorkBands (bands.data(), workBandCount);

    e.setTilt (t * 6.0f - 3.0f, 3.0f - t * 6.0f);
    e.setTimeTilts (t - 0.5f, t, -t, 0.5f - t, -t, t);
    e.duck = t;
}

// One block as the slot runs it: hand-over, key pointers, then the block procedure on fresh input.
void runBlock (HushwardenEngine& e, juce::AudioBuffer<float>& buffer, int block)
{
    handOver (e, block);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i,
                              0.3f * std::sin (0.05f * (float) (i + block * 7) * (float) (ch + 1))
                                  + 0.01f * (float) ((i * 7919 + block * 104729) % 200 - 100) / 100.0f);
    e.keyChannels = { buffer.getReadPointer (0), buffer.getReadPointer (buffer.getNumChannels() - 1) };
    e.processBlock (buffer);
}
}  // namespace

TEST (EngineBlockPath, AllocatesNothingWithEverySwitchOn)
{
    struct Case
    {
        double rate;
        bool high;
        int channels;
        int size;
    };
    for (const auto& c : { Case { 48000.0, false, 2, 512 }, Case { 48000.0, false, 1, 511 },
                           Case { 96000.0, true, 2, 700 }, Case { 44100.0, false, 2, 1 } })
    {
        HushwardenEngine e;
        EngineSwitches all;
        all.entries.fill (1);
        e.applySwitches (all);
        e.highResolution = c.high ? 1 : 0;
        e.prepare (c.rate);
        juce::AudioBuffer<float> buffer (c.channels, c.size);
        const int blocks = std::max (64, 16384 / c.size);

        Wembrix::Testing::ScopedAllocationCounter counter;
        for (int block = 0; block < blocks; ++block)
            runBlock (e, buffer, block);
        e.reset();
        EXPECT_EQ (counter.count(), 0u) << c.rate << " " << c.channels;
        EXPECT_EQ (e.stereoMode, (blocks - 1) % 3);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.size; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
}

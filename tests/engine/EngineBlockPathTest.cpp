// What runs once per block on the audio thread, with every switch on, must not allocate. The block
// procedure joins runBlock when it exists; until then the per-block hand-over is exercised.
#include "engine/HushwardenEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

using namespace Wembrix::DSP;

namespace
{
// One block as the slot hands it over: macros, ceilings, bands, tilts, time tilts, duck and key.
void handOver (HushwardenEngine& e, int block)
{
    const float t = (float) (block % 17) / 16.0f;
    e.setParameters (t, 1.0f - t, 0.5f, 1.0f, t, block % 3, 1.0f, t, 1.0f - t, t, block % 2);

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

// The per-block entry of the engine. Block processing extends this with its own call.
void runBlock (HushwardenEngine& e, juce::AudioBuffer<float>& buffer, int block)
{
    handOver (e, block);
    e.keyChannels = { buffer.getReadPointer (0), buffer.getReadPointer (1) };
}
} // namespace

TEST (EngineBlockPath, AllocatesNothingWithEverySwitchOn)
{
    HushwardenEngine e;
    EngineSwitches all;
    all.entries.fill (1);
    e.applySwitches (all);
    e.prepare (48000.0);
    e.stereoInput = 1;
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();

    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int block = 0; block < 64; ++block)
        runBlock (e, buffer, block);
    e.reset();
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (e.stereoMode, 63 % 3);
}

// Through the built bundle: an impulse comes out exactly as late as the plug-in says it will.
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
// Returns the index of the first non-zero sample in channel 0 only, or -1 when the whole buffer is
// silent.
int firstNonZero (const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (b.getSample (0, i) != 0.0f)
            return i;
    return -1;
}
}  // namespace

TEST (ImpulseDelay, EqualsTheReportedLatency)
{
    struct Case
    {
        double rate;
        int block;
        bool mono;
    };
    // Three rates; a block of 333 does not divide the 16384 samples evenly, and the last case runs
    // in mono.
    for (const auto& c : { Case { 48000.0, 512, false }, Case { 96000.0, 333, false }, Case { 44100.0, 64, true } })
    {
        juce::String error;
        auto plugin = Wembrix::Tools::loadVst3 (juce::File (HUSH_VST3_BUNDLE), c.rate, c.block, error);
        ASSERT_NE (plugin, nullptr) << error;
        juce::AudioBuffer<float> impulse (c.mono ? 1 : 2, 16384);
        impulse.clear();
        // Each channel gets a single unit impulse at sample 100.
        for (int ch = 0; ch < impulse.getNumChannels(); ++ch)
            impulse.setSample (ch, 100, 1.0f);

        Wembrix::Tools::RenderOptions options;
        options.sampleRate = c.rate;
        options.blockSize = c.block;
        // Bypassed, the impulse should pass through only delayed, not reshaped.
        options.parameters.set ("bypass", "1");
        const auto result = Wembrix::Tools::render (*plugin, impulse, options);
        ASSERT_TRUE (result.error.isEmpty()) << result.error;
        EXPECT_GT (result.latencySamples, 0);
        // With a latency of 64, the first non-zero sample is at 164, and 164 - 100 gives 64.
        EXPECT_EQ (firstNonZero (result.output) - 100, result.latencySamples) << c.rate;
        // The delayed impulse must keep its exact value of 1.0f.
        EXPECT_EQ (result.output.getSample (0, 100 + result.latencySamples), 1.0f);
    }
}

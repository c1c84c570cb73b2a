// Through the built bundle with a BOOMRIG slot: at every rate the latency the plug-in reports is
// where an impulse comes out of the engine, exactly at the native and higher rates and as the peak
// of the resampled impulse behind the rate bridge.
#include "PluginHost.h"
#include "shell/FxRack.h"
#include "shell/UnitVocabulary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The plug-in's state with BOOMRIG in the first slot of lane 1 and lane 0 (the plug-in's own
// HUSHWARDEN slot) switched off, so that the reported latency is BOOMRIG's alone.
juce::MemoryBlock boomrigState (const std::vector<std::pair<int, float>>& macros)
{
    auto values = Wembrix::DSP::defaultUnitParameters (Wembrix::DSP::FxRack::BOOMRIG);
    for (const auto& [index, value] : macros)
        values[(size_t) index] = value;
    juce::String p;
    for (float v : values)
        p << (p.isEmpty() ? "" : ",") << v;
    const auto text = "{\"unit\":\"HUSHWARDEN\",\"rack\":{\"slots\":[{\"t\":14},{\"t\":0},{\"t\":0},{\"t\":0},"
                      "{\"t\":0},{\"t\":0},{\"t\":25,\"p\":["
        + p + "]}],\"racks\":[{\"e\":false},{\"e\":true},{\"e\":true},{\"e\":true}]}}";
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

int peakIndex (const juce::AudioBuffer<float>& b, int channel)
{
    int best = 0;
    for (int i = 1; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > std::abs (b.getSample (channel, best)))
            best = i;
    return best;
}
}  // namespace

TEST (BoomrigBundle, AnImpulseComesOutAsLateAsTheReportedLatencyAtEveryRate)
{
    struct Case
    {
        double rate;
        int latency;
        bool bridged;
    };
    const int at = 300;
    for (const auto& c : { Case { 22050.0, 242, true }, Case { 32000.0, 282, true }, Case { 44100.0, 330, true },
                           Case { 48000.0, 192, false }, Case { 88200.0, 353, false }, Case { 96000.0, 384, false },
                           Case { 192000.0, 768, false } })
    {
        // GLUE 0 passes the input dry through the whole engine, its bridge and its delays.
        juce::String error;
        auto plugin = Wembrix::Tools::loadVst3 (juce::File (HUSH_VST3_BUNDLE), c.rate, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        juce::AudioBuffer<float> impulse (2, 8192);
        impulse.clear();
        impulse.setSample (0, at, 1.0f);
        impulse.setSample (1, at, -0.5f);
        Wembrix::Tools::RenderOptions options;
        options.sampleRate = c.rate;
        options.blockSize = 512;
        options.state = boomrigState ({ { 0, 0.0f } });
        const auto result = Wembrix::Tools::render (*plugin, impulse, options);
        ASSERT_TRUE (result.error.isEmpty()) << result.error;
        ASSERT_EQ (result.latencySamples, c.latency) << c.rate;
        EXPECT_EQ (peakIndex (result.output, 0), at + c.latency) << c.rate;
        EXPECT_EQ (peakIndex (result.output, 1), at + c.latency) << c.rate;
        if (! c.bridged)
            for (int i = 0; i < impulse.getNumSamples(); ++i)
            {
                ASSERT_EQ (result.output.getSample (0, i), i == at + c.latency ? 1.0f : 0.0f) << c.rate;
                ASSERT_EQ (result.output.getSample (1, i), i == at + c.latency ? -0.5f : 0.0f) << c.rate;
            }
    }
}

// Through the built bundle: a FLANGER slot in TAPE mode adds its latency to what the plug-in tells
// the host, and its dry path comes exactly that much later.
#include "PluginHost.h"

#include <gtest/gtest.h>

TEST (FlangerTapeBundle, ImpulseComesExactlyTheReportedLatencyLate)
{
    // Slot 0 keeps the plug-in's own kind, bypassed (its frame latency, exactly); slot 1 is a
    // FLANGER without feedback, its sweep held at the middle. At MIX 0 TAPE plays its dry path
    // delayed to that middle; at MIX 1 the inverted wet, which is delayed just as much there.
    auto stateWith = [] (const char* model, float modelValue, float mix)
    {
        return juce::String (R"({"unit": "HUSHWARDEN", "rack": {"slots": [{"t": 14, "b": true}, )")
            + R"({"t": 9, "m4": ")" + model + R"(", "p": [0.1, 0.0, 0.5, )" + juce::String (mix) + ", "
            + juce::String (modelValue) + R"(, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]}]}})";
    };
    struct Case
    {
        double rate;
        int block;
        const char* model;
        float modelValue;
        float mix;
        int flangerLatency;
        float peak;
    };
    const Case cases[] = {
        { 48000.0, 512, "TAPE", 0.9f, 0.0f, 122, 1.0f },
        { 44100.0, 100, "TAPE", 0.9f, 0.0f, 112, 1.0f },
        { 48000.0, 512, "TAPE", 0.9f, 1.0f, 122, -1.0f },
        { 48000.0, 512, "CLEAN", 0.1f, 0.0f, 0, 1.0f },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        auto plugin = Wembrix::Tools::loadVst3 (juce::File (HUSH_VST3_BUNDLE), c.rate, c.block, error);
        ASSERT_NE (plugin, nullptr) << error;
        juce::AudioBuffer<float> impulse (2, 4096);
        impulse.clear();
        const int at = 100;
        impulse.setSample (0, at, 1.0f);
        impulse.setSample (1, at, 1.0f);

        Wembrix::Tools::RenderOptions options;
        options.sampleRate = c.rate;
        options.blockSize = c.block;
        const auto state = stateWith (c.model, c.modelValue, c.mix);
        options.state = juce::MemoryBlock (state.toRawUTF8(), state.getNumBytesAsUTF8());
        const auto result = Wembrix::Tools::render (*plugin, impulse, options);
        ASSERT_TRUE (result.error.isEmpty()) << result.error;
        EXPECT_EQ (result.latencySamples, 1024 + c.flangerLatency) << c.rate << " " << c.model;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < impulse.getNumSamples(); ++i)
                ASSERT_NEAR (result.output.getSample (ch, i), i == at + result.latencySamples ? c.peak : 0.0f,
                             c.mix > 0.0f ? 1e-5f : 0.0f)
                    << c.rate << " Hz " << c.model << " mix " << c.mix << ", channel " << ch << ", sample " << i;
    }
}

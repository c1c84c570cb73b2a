// Through the built bundle with the engine running: at MIX 0 an impulse comes out exactly as late
// as reported, and states made from factory presets render finite, different sound.
#include "PluginHost.h"
#include "presets/FactoryBank.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Loads the built bundle prepared for the given rate and block size; a failure is recorded with
// the loader's message and gives null, so each caller must still stop on null itself.
std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto plugin = Wembrix::Tools::loadVst3 (juce::File (HUSH_VST3_BUNDLE), rate, block, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

}  // namespace

TEST (EngineBundle, ImpulseAtMixZeroComesOutExactlyLatencyLate)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        auto plugin = load (rate, 480);
        ASSERT_NE (plugin, nullptr);
        juce::AudioBuffer<float> impulse (2, 16384);
        impulse.clear();
        // The two channels get different amplitudes, so an output with its channels swapped or
        // mixed cannot pass.
        impulse.setSample (0, 300, 1.0f);
        impulse.setSample (1, 300, -0.5f);
        Wembrix::Tools::RenderOptions options;
        options.sampleRate = rate;
        options.blockSize = 480;
        options.parameters.set ("p3", "0");
        const auto result = Wembrix::Tools::render (*plugin, impulse, options);
        ASSERT_TRUE (result.error.isEmpty()) << result.error;
        // The reported latency doubles with the rate, so at 48000 Hz the impulse must land at 300
        // + 1024 = 1324, and at 96000 Hz at 2348, well inside the 16384 samples.
        ASSERT_EQ (result.latencySamples, rate > 50000.0 ? 2048 : 1024);
        for (int i = 0; i < 16384; ++i)
        {
            const bool at = i == 300 + result.latencySamples;
            // The comparison is exact: any smear, gain change or leakage at any other sample
            // fails.
            ASSERT_EQ (result.output.getSample (0, i), at ? 1.0f : 0.0f) << i;
            ASSERT_EQ (result.output.getSample (1, i), at ? -0.5f : 0.0f) << i;
        }
    }
}

TEST (EngineBundle, FactoryPresetStatesRenderFiniteDifferentSound)
{
    const auto input = Wembrix::Tools::demoSignal (48000.0, 2.0);
    std::vector<juce::AudioBuffer<float>> outputs;
    const auto bank = Wembrix::Hushwarden::factoryBank();
    // Takes the first row, one about a third of the way in and the last; a bank of 30 gives rows
    // 0, 10 and 29.
    for (const size_t row : { (size_t) 0, bank.size() / 3, bank.size() - 1 })
    {
        juce::MemoryBlock state;
        {
            Wembrix::Hushwarden::HushwardenProcessor source;
            bank[row].apply (source.getRack(), 0);
            source.getStateInformation (state);
        }
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        Wembrix::Tools::RenderOptions options;
        // The processor's component state is wrapped as a host state before the render hands it
        // over.
        options.state = Wembrix::Tools::hostStateFromComponentState (state);
        const auto result = Wembrix::Tools::render (*plugin, input, options);
        ASSERT_TRUE (result.error.isEmpty()) << result.error << " " << bank[row].name;
        for (int ch = 0; ch < result.output.getNumChannels(); ++ch)
            for (int i = 0; i < result.output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (result.output.getSample (ch, i))) << bank[row].name;
        outputs.push_back (result.output);
    }
    // Sums absolute differences over all channels and divides by the sample count, so two channels
    // each 0.001 off everywhere give 0.002.
    const auto difference = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        double sum = 0.0;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                sum += std::abs (a.getSample (ch, i) - b.getSample (ch, i));
        return sum / a.getNumSamples();
    };
    EXPECT_GT (difference (outputs[0], outputs[1]), 1e-4);
    EXPECT_GT (difference (outputs[1], outputs[2]), 1e-4);
    EXPECT_GT (difference (outputs[0], outputs[2]), 1e-4);
}

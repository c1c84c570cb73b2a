// Through the built bundle: a saved state restores the same sound in a fresh instance.
#include "PluginHost.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> load()
{
    juce::String error;
    auto plugin = Wembrix::Tools::loadVst3 (juce::File (HUSH_VST3_BUNDLE), 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

float difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            sum += std::abs (a.getSample (ch, i) - b.getSample (ch, i));
    return (float) sum;
}
}  // namespace

TEST (StateRoundTrip, SavedStateRendersIdenticallyInAFreshInstance)
{
    const auto input = Wembrix::Tools::demoSignal (48000.0, 2.0);
    auto first = load();
    ASSERT_NE (first, nullptr);
    Wembrix::Tools::RenderOptions options;
    options.parameters.set ("p0", "0.8");
    options.parameters.set ("trim", "0.4");
    options.parameters.set ("wb2hz", "0.3");
    const auto a = Wembrix::Tools::render (*first, input, options);
    ASSERT_TRUE (a.error.isEmpty()) << a.error;
    juce::MemoryBlock state;
    first->getStateInformation (state);

    auto second = load();
    ASSERT_NE (second, nullptr);
    Wembrix::Tools::RenderOptions restored;
    restored.state = state;
    const auto b = Wembrix::Tools::render (*second, input, restored);
    // The restored instance shows the saved values (a choice macro comes back at its centre).
    for (auto* p : second->getParameters())
        EXPECT_NEAR (p->getValue(), first->getParameters()[p->getParameterIndex()]->getValue(), 1e-3f)
            << p->getName (64);
    ASSERT_EQ (a.output.getNumSamples(), b.output.getNumSamples());
    EXPECT_EQ (difference (a.output, b.output), 0.0f);
    EXPECT_TRUE (Wembrix::Testing::allSamplesFinite (b.output));
}

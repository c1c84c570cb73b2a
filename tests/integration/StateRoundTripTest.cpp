// Through the built bundle: a saved state restores the same sound in a fresh instance.
#include "BundleLoad.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Wembrix::Testing::componentState;

std::unique_ptr<juce::AudioPluginInstance> load() { return Wembrix::Testing::loadBundle(); }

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
    // The restored instance shows the saved values.
    for (auto* p : second->getParameters())
        EXPECT_NEAR (p->getValue(), first->getParameters()[p->getParameterIndex()]->getValue(), 1e-6f)
            << p->getName (64);
    ASSERT_EQ (a.output.getNumSamples(), b.output.getNumSamples());
    EXPECT_EQ (difference (a.output, b.output), 0.0f);
    EXPECT_TRUE (Wembrix::Testing::allSamplesFinite (b.output));
}

// What a validator's state test does: save a fresh instance, move every parameter in a random
// order, restore. Every parameter returns to its saved value and the state to its saved bytes.
TEST (StateRoundTrip, RestoringAStateReturnsEveryParameterExactly)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto saved = componentState (*plugin);
    ASSERT_TRUE (saved.startsWith ("{"));
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    std::vector<float> values;
    for (auto* p : plugin->getParameters())
        values.push_back (p->getValue());

    juce::Random random (41);
    for (int round = 0; round < 3; ++round)
    {
        auto order = plugin->getParameters();
        for (int i = order.size() - 1; i > 0; --i)
            order.swap (i, random.nextInt (i + 1));
        for (auto* p : order)
            p->setValueNotifyingHost (random.nextFloat());
        plugin->setStateInformation (state.getData(), (int) state.getSize());

        for (auto* p : plugin->getParameters())
            EXPECT_EQ (p->getValue(), values[(size_t) p->getParameterIndex()]) << round << " " << p->getName (64);
        EXPECT_EQ (componentState (*plugin), saved) << round;
    }

    // A second instance given the first one's state saves the same bytes.
    auto other = load();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (componentState (*other), saved);
}

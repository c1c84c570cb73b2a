// TRANSIENT through the processor: transparency at its centre, onset and tail shaping, output gain.
#include "support/TestSignals.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
UnitSetup transient (float attack, float sustain, float speed, float mix, float gain)
{
    UnitSetup s;
    s.kind = FxRack::TRANSIENT;
    s.macros = { { 0, attack }, { 1, sustain }, { 2, speed }, { 3, mix }, { 5, gain } };
    return s;
}

// Silence, then a 1 kHz tone that starts at full level and decays with a 60 ms time constant.
juce::AudioBuffer<float> pluck (int onset, int n)
{
    juce::AudioBuffer<float> b (2, n);
    b.clear();
    for (int i = onset; i < n; ++i)
    {
        const double t = (i - onset) / 48000.0;
        const auto x = (float) (0.5 * std::exp (-t / 0.06) * std::sin (2.0 * M_PI * 1000.0 * t));
        b.setSample (0, i, x);
        b.setSample (1, i, x);
    }
    return b;
}
}  // namespace

TEST (Transient, CentredAmountsAndGainAreTransparent)
{
    const auto input = noiseSignal (20000, 0.5f, 8);
    for (float speed : { 0.0f, 0.55f, 1.0f })
        for (float mix : { 1.0f, 0.3f })
        {
            UnitRender r (transient (0.5f, 0.5f, speed, mix, 0.5f));
            EXPECT_TRUE (bitIdentical (r.render (input), input)) << speed << " " << mix;
        }
}

TEST (Transient, AttackShapesTheOnsetAndSustainTheTail)
{
    // Gains in dB of the first 3 ms after the onset and of 150 to 400 ms after it.
    struct Case
    {
        float attack, sustain;
        double onsetLo, onsetHi, tailLo, tailHi;
    };
    const Case cases[] = {
        { 1.0f, 0.5f, 3.0, 20.0, -0.5, 0.5 },  // more attack, tail as it was
        { 0.0f, 0.5f, -300.0, -3.0, -0.5, 0.5 },  // less attack (the onset may vanish)
        { 0.5f, 1.0f, -0.5, 0.5, 1.0, 8.0 },  // more sustain, onset as it was
        { 0.5f, 0.0f, -0.5, 0.5, -40.0, -1.0 },  // less sustain
    };
    const int onset = 4800;
    const auto input = pluck (onset, 48000);
    auto gainDb = [&] (const juce::AudioBuffer<float>& out, double fromMs, double toMs)
    {
        const int from = onset + (int) (fromMs * 48.0), to = onset + (int) (toMs * 48.0);
        return 20.0 * std::log10 (std::max (rmsOf (out, 0, from, to), 1e-12) / rmsOf (input, 0, from, to));
    };
    for (const auto& c : cases)
    {
        UnitRender r (transient (c.attack, c.sustain, 0.5f, 1.0f, 0.5f));
        const auto out = r.render (input);
        const double onsetDb = gainDb (out, 0.0, 3.0), tailDb = gainDb (out, 150.0, 400.0);
        EXPECT_GT (onsetDb, c.onsetLo) << c.attack << " " << c.sustain;
        EXPECT_LT (onsetDb, c.onsetHi) << c.attack << " " << c.sustain;
        EXPECT_GT (tailDb, c.tailLo) << c.attack << " " << c.sustain;
        EXPECT_LT (tailDb, c.tailHi) << c.attack << " " << c.sustain;
    }
}

TEST (Transient, GainIsPlusMinusTwelveDecibels)
{
    const auto input = noiseSignal (5000, 0.5f, 2);
    for (const auto& [macro, db] : { std::pair { 1.0f, 12.0f }, { 0.0f, -12.0f }, { 0.75f, 6.0f } })
    {
        UnitRender r (transient (0.5f, 0.5f, 0.5f, 1.0f, macro));
        const auto out = r.render (input);
        const float g = std::pow (10.0f, db / 20.0f);
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (1, i), g * input.getSample (1, i), 1e-6f) << db << " " << i;
    }
}

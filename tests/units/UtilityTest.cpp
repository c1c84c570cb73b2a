// UTILITY through the processor: gain, balance, polarity and mono bass, on stereo and mono lanes.
#include "support/TestSignals.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

TEST (Utility, GainBalanceAndPolarity)
{
    // Each case scales the left and right input by a factor; exact cases compare bit for bit.
    struct Case
    {
        float gain, balance, phase, mono;
        bool monoLane;
        float left, right;
        bool exact;
    };
    const float up = std::pow (10.0f, 18.0f / 20.0f);
    const Case cases[] = {
        { 0.5f, 0.5f, 0.0f, 0.0f, false, 1.0f, 1.0f, true },  // neutral
        { 0.5f, 0.5f, 0.0f, 0.01f, false, 1.0f, 1.0f, true },  // MONO< below 0.02 is off
        { 0.5f, 0.5f, 1.0f, 0.0f, false, -1.0f, -1.0f, true },  // FLIP BOTH
        { 0.5f, 0.5f, 0.3f, 0.0f, false, -1.0f, 1.0f, true },  // FLIP L
        { 0.5f, 0.5f, 0.6f, 0.0f, false, 1.0f, -1.0f, true },  // FLIP R
        { 0.5f, 1.0f, 0.0f, 0.0f, false, 0.0f, 1.0f, true },  // balance right
        { 0.5f, 0.0f, 0.0f, 0.0f, false, 1.0f, 0.0f, true },  // balance left
        { 0.5f, 0.75f, 0.0f, 0.0f, false, 0.5f, 1.0f, true },
        { 1.0f, 0.5f, 0.0f, 0.0f, false, up, up, false },  // +18 dB
        { 0.0f, 0.5f, 0.0f, 0.0f, false, 1.0f / up, 1.0f / up, false },  // -18 dB
        { 0.5f, 0.0f, 0.6f, 0.0f, true, 1.0f, 0.0f, true },  // mono: negative balance and FLIP R leave it
        { 0.5f, 0.5f, 0.3f, 0.0f, true, -1.0f, 0.0f, true },
        { 0.5f, 1.0f, 0.0f, 0.0f, true, 0.0f, 0.0f, true },
    };
    const auto input = noiseSignal (5000, 0.5f, 11);
    for (const auto& c : cases)
    {
        UnitSetup setup;
        setup.kind = FxRack::UTILITY;
        setup.mono = c.monoLane;
        setup.macros = { { 0, c.gain }, { 1, c.balance }, { 2, c.phase }, { 3, c.mono } };
        UnitRender r (setup);
        const auto out = r.render (input);
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const float expected = input.getSample (ch, i) * (ch == 0 ? c.left : c.right);
                if (c.exact)
                    ASSERT_EQ (out.getSample (ch, i), expected) << "case " << (&c - cases) << " ch " << ch << " " << i;
                else
                    ASSERT_NEAR (out.getSample (ch, i), expected, 1e-6f * up) << "case " << (&c - cases) << " " << i;
            }
    }
}

TEST (Utility, MonoBassRemovesTheSideBelowItsCorner)
{
    // MONO< 1: 400 Hz. Side at 50 Hz is removed, side at 5 kHz and the mid stay.
    struct Case
    {
        double sideHz;
        double lowestDb, highestDb;
    };
    for (const auto& c : { Case { 50.0, -100.0, -15.0 }, Case { 5000.0, -0.5, 0.05 } })
    {
        const int n = 48000;
        juce::AudioBuffer<float> input (2, n);
        for (int i = 0; i < n; ++i)
        {
            const auto mid = (float) (0.3 * std::sin (2.0 * M_PI * 700.0 * i / 48000.0));
            const auto side = (float) (0.2 * std::sin (2.0 * M_PI * c.sideHz * i / 48000.0));
            input.setSample (0, i, mid + side);
            input.setSample (1, i, mid - side);
        }
        UnitSetup setup;
        setup.kind = FxRack::UTILITY;
        setup.macros = { { 3, 1.0f } };
        UnitRender r (setup);
        const auto out = r.render (input);
        juce::AudioBuffer<float> midSide (2, n);
        for (int i = 0; i < n; ++i)
        {
            midSide.setSample (0, i, 0.5f * (out.getSample (0, i) + out.getSample (1, i)));
            midSide.setSample (1, i, 0.5f * (out.getSample (0, i) - out.getSample (1, i)));
        }
        const double sideDb = 20.0 * std::log10 (toneAmplitude (midSide, 1, 9600, n, c.sideHz, 48000.0) / 0.2);
        EXPECT_GT (sideDb, c.lowestDb) << c.sideHz;
        EXPECT_LT (sideDb, c.highestDb) << c.sideHz;
        EXPECT_NEAR (toneAmplitude (midSide, 0, 9600, n, 700.0, 48000.0), 0.3, 1e-4) << c.sideHz;
    }
}

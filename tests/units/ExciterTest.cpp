// EXCITER through the processor: AMOUNT 0 is transparent, CHAR chooses even or odd harmonics, and
// content below the corner is left alone.
#include "support/TestSignals.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
UnitSetup exciter (float freq, float amount, float character, float mix)
{
    UnitSetup s;
    s.kind = FxRack::EXCITER;
    s.macros = { { 0, freq }, { 1, amount }, { 2, character }, { 3, mix } };
    return s;
}

double db (double x) { return 20.0 * std::log10 (std::max (x, 1e-12)); }
}  // namespace

TEST (Exciter, AmountZeroIsTransparent)
{
    const auto input = noiseSignal (20000, 0.5f, 4);
    for (const auto& setup : { exciter (0.0f, 0.0f, 0.0f, 1.0f), exciter (1.0f, 0.0f, 1.0f, 0.4f) })
    {
        UnitRender r (setup);
        EXPECT_TRUE (bitIdentical (r.render (input), input));
    }
}

TEST (Exciter, CharacterChoosesEvenOrOddHarmonics)
{
    // A 3 kHz sine above the 1 kHz corner. CHAR 0: the half-wave shape makes the second harmonic
    // and no third; CHAR 1: the soft clip makes the third and no second.
    struct Case
    {
        float character;
        double secondOverThirdDb;  // at least (or, when negative, at most)
    };
    for (const auto& c : { Case { 0.0f, 30.0 }, Case { 1.0f, -30.0 } })
    {
        UnitRender r (exciter (0.0f, 1.0f, c.character, 1.0f));
        const auto out = r.render (sineSignal (48000, 48000.0, 3000.0, 0.5f));
        const double second = db (toneAmplitude (out, 0, 4800, 48000, 6000.0, 48000.0));
        const double third = db (toneAmplitude (out, 0, 4800, 48000, 9000.0, 48000.0));
        if (c.secondOverThirdDb > 0.0)
            EXPECT_GT (second - third, c.secondOverThirdDb) << second << " " << third;
        else
            EXPECT_LT (second - third, c.secondOverThirdDb) << second << " " << third;
        EXPECT_GT (std::max (second, third), -40.0);
    }
}

TEST (Exciter, OnlyContentAboveTheCornerIsShaped)
{
    // Level of what the exciter adds to a sine, relative to the sine.
    struct Case
    {
        float freq;
        double sineHz, lowestDb, highestDb;
    };
    for (const auto& c : { Case { 1.0f, 200.0, -200.0, -35.0 }, Case { 0.0f, 3000.0, -15.0, 6.0 } })
    {
        const auto input = sineSignal (48000, 48000.0, c.sineHz, 0.5f);
        UnitRender r (exciter (c.freq, 1.0f, 0.5f, 1.0f));
        const auto out = r.render (input);
        juce::AudioBuffer<float> added (1, 48000);
        for (int i = 0; i < 48000; ++i)
            added.setSample (0, i, out.getSample (0, i) - input.getSample (0, i));
        const double addedDb = db (rmsOf (added, 0, 4800, 48000) / rmsOf (input, 0, 4800, 48000));
        EXPECT_GT (addedDb, c.lowestDb) << c.sineHz;
        EXPECT_LT (addedDb, c.highestDb) << c.sineHz;
    }
}

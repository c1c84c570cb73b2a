// BITCRUSHER through the processor: the quantising grid and the hold instants.
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
UnitSetup crusher (float bits, float rate, double sampleRate = 48000.0)
{
    UnitSetup s;
    s.kind = FxRack::BITCRUSHER;
    s.sampleRate = sampleRate;
    s.macros = { { 0, bits }, { 1, rate }, { 2, 1.0f }, { 3, 1.0f } };
    return s;
}
}  // namespace

TEST (Bitcrusher, ConstantInputSettlesOnTheGrid)
{
    // RATE 1 holds every sample; the tone low-pass then settles exactly on the held value.
    struct Case
    {
        float bits, level, expected;
    };
    const Case cases[] = {
        { 0.0f, 0.123456f, std::round (0.123456f * 32768.0f) / 32768.0f },  // 16 bits: steps of 2^-15
        { 0.0f, 1000.5f / 32768.0f, 1001.0f / 32768.0f },  // halves go away from zero
        { 0.0f, -1000.5f / 32768.0f, -1001.0f / 32768.0f },
        { 1.0f, 0.3f, 0.0f },  // 1 bit: the nearest of -1, 0, 1
        { 1.0f, 0.6f, 1.0f },
        { 1.0f, -0.6f, -1.0f },
    };
    for (const auto& c : cases)
    {
        UnitRender r (crusher (c.bits, 1.0f));
        const auto out = r.render (constantSignal (4000, c.level, c.level));
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (out.getSample (ch, 3999), c.expected) << c.bits << " " << c.level;
    }
}

TEST (Bitcrusher, HoldInstantsFollowTheRateAndCoincideOnBothChannels)
{
    // RATE 0: 0.4 % of the sample rate, at least 200 Hz. The output stays at the initial held value
    // 0 until the first hold instant, after one hold period.
    struct Case
    {
        double sampleRate;
        double period;
    };
    for (const auto& c : { Case { 48000.0, 240.0 }, Case { 96000.0, 250.0 }, Case { 44100.0, 220.5 } })
    {
        UnitRender r (crusher (0.0f, 0.0f, c.sampleRate));
        const auto out = r.render (constantSignal (1000, 0.5f, -0.25f));
        int first[2] = { -1, -1 };
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples() && first[ch] < 0; ++i)
                if (out.getSample (ch, i) != 0.0f)
                    first[ch] = i;
        EXPECT_NEAR (first[0], c.period - 1.0, 1.0) << c.sampleRate;
        EXPECT_EQ (first[0], first[1]) << c.sampleRate;
    }
}

// CHORUS: where its voices sit without modulation, and the CE model's SPREAD.
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
UnitSetup chorusSetup (int model, int voices, float mix, float spread = 0.5f)
{
    UnitSetup s;
    s.kind = FxRack::CHORUS;
    s.macros = { { 1, 0.0f },  // DEPTH 0: no modulation
                 { 2, mix },
                 { 3, ((float) voices - 0.5f) / 4.0f },
                 { 4, spread },
                 { 5, ((float) model + 0.5f) / 5.0f } };
    return s;
}
}  // namespace

TEST (Chorus, VoicesSitAtTheirFixedDelaysWithoutModulation)
{
    // CLEAN at full MIX gives only the wet: V copies of an impulse of 1/V each, at 0.7 + 0.6 (v +
    // 0.5) / V times the 8 ms base (the base itself for one voice). The interpolation spreads a
    // copy over a few samples, and their centre of mass is the voice's delay.
    const double rate = 48000.0, base = 0.008 * rate;
    const int at = 100;
    for (int voices = 1; voices <= 4; ++voices)
    {
        UnitRender r (chorusSetup (0, voices, 1.0f));
        const auto out = r.render (impulseSignal (1024, at));
        for (int v = 0; v < voices; ++v)
        {
            const double factor = voices == 1 ? 1.0 : (double) (0.7f + 0.6f * ((float) v + 0.5f) / (float) voices);
            const double delay = base * factor;
            const int from = at + (int) delay - 3, to = at + (int) delay + 4;
            for (int ch = 0; ch < 2; ++ch)
            {
                double sum = 0.0, moment = 0.0;
                for (int i = from; i <= to; ++i)
                {
                    sum += out.getSample (ch, i);
                    moment += (double) out.getSample (ch, i) * (i - at);
                }
                EXPECT_NEAR (sum, 1.0 / voices, 1e-5) << voices << " voices, voice " << v;
                EXPECT_NEAR (moment / sum, delay, 1e-3) << voices << " voices, voice " << v;
            }
        }
        if (voices == 1)
            EXPECT_EQ (out.getSample (0, at + 384), 1.0f);
    }
}

TEST (Chorus, CeAtFullSpreadLeavesTheLeftChannelDry)
{
    UnitRender r (chorusSetup (1, 2, 1.0f, 1.0f));
    const auto input = noiseSignal (9600, 0.5f, 8);
    const auto out = r.render (input);
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_EQ (out.getSample (0, i), input.getSample (0, i)) << i;
    EXPECT_GT (rmsOf (out, 1, 4800, 9600), 0.05);
    EXPECT_GT (std::abs (rmsOf (out, 1, 4800, 9600) - rmsOf (input, 1, 4800, 9600)), 1e-3);
}

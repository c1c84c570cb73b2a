// RING MOD through the processor: the carrier law for shape, spread and mix.
#include "units/UnitMath.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

TEST (RingMod, CarrierFollowsShapeSpreadAndMix)
{
    // A constant input of 1 shows the carrier itself: out = 1 + mix (carrier - 1), where the
    // carrier is a + (1 - a) sin(2 pi phase), a = shape / 2, and the right phase runs
    // (1 + 0.02 spread) times faster. The phase moves before the sample is made.
    struct Case
    {
        float freq, shape, spread, mix;
    };
    const Case cases[] = {
        { 0.5f, 0.0f, 0.0f, 1.0f }, { 0.5f, 1.0f, 0.0f, 1.0f }, { 0.8f, 0.4f, 1.0f, 0.6f }, { 0.0f, 0.0f, 0.5f, 1.0f }
    };
    for (const auto& c : cases)
    {
        UnitSetup setup;
        setup.kind = FxRack::RING_MOD;
        setup.macros = { { 0, c.freq }, { 1, c.shape }, { 2, c.spread }, { 3, c.mix } };
        UnitRender r (setup);
        const auto out = r.render (constantSignal (20000, 1.0f, 1.0f));
        const double hz = 2.0 * std::pow (1200.0, (double) c.freq);
        const double a = 0.5 * c.shape;
        for (int i = 0; i < out.getNumSamples(); i += 7)
            for (int ch = 0; ch < 2; ++ch)
            {
                const double rate = ch == 0 ? hz : hz * (1.0 + 0.02 * c.spread);
                const double carrier = a + (1.0 - a) * std::sin (DSP::twoPi * (i + 1) * rate / 48000.0);
                ASSERT_NEAR (out.getSample (ch, i), 1.0 + c.mix * (carrier - 1.0), 2e-4) << c.freq << " " << i;
            }
        if (c.spread == 0.0f)  // the carriers stay in phase
        {
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << i;
        }
    }
}

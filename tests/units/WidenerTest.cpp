// WIDENER through the processor: side gain above and below the bass corner, trim, and the mono lane.
#include "support/TestSignals.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
UnitSetup widener (float width, float bass, float trim)
{
    UnitSetup s;
    s.kind = FxRack::WIDENER;
    s.macros = { { 0, width }, { 1, bass }, { 2, trim } };
    return s;
}

double db (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1e-12)); }
}  // namespace

TEST (Widener, SideAndMidGains)
{
    // Mid: a 300 Hz sine; side: a sine at sideHz. Gains are measured after the filter settled.
    struct Case
    {
        float width, bass, trim;
        double sideHz;
        double sideDb, midDb, tolerance;
    };
    const Case cases[] = {
        { 0.5f, 0.0f, 0.5f, 1000.0, 0.0, 0.0, 0.05 },  // width 1: unchanged above the 20 Hz corner
        { 0.25f, 0.0f, 0.5f, 1000.0, -6.02, 0.0, 0.05 },  // width 0.5: side halved
        { 1.0f, 0.0f, 0.5f, 1000.0, 6.02, 0.0, 0.05 },  // width 2: side doubled
        { 0.5f, 1.0f, 0.5f, 50.0, -21.6, 0.0, 0.5 },  // 600 Hz bass corner removes the low side
        { 0.5f, 0.0f, 1.0f, 1000.0, 6.0, 6.0, 0.05 },  // trim +6 dB acts on both
        { 0.5f, 0.0f, 0.0f, 1000.0, -6.0, -6.0, 0.05 },
    };
    const int n = 48000;
    juce::AudioBuffer<float> input (2, n);
    for (const auto& c : cases)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto mid = (float) (0.3 * std::sin (2.0 * M_PI * 300.0 * i / 48000.0));
            const auto side = (float) (0.2 * std::sin (2.0 * M_PI * c.sideHz * i / 48000.0));
            input.setSample (0, i, mid + side);
            input.setSample (1, i, mid - side);
        }
        UnitRender r (widener (c.width, c.bass, c.trim));
        const auto out = r.render (input);
        juce::AudioBuffer<float> midSide (2, n);
        for (int i = 0; i < n; ++i)
        {
            midSide.setSample (0, i, 0.5f * (out.getSample (0, i) + out.getSample (1, i)));
            midSide.setSample (1, i, 0.5f * (out.getSample (0, i) - out.getSample (1, i)));
        }
        const int from = 9600, to = n;
        EXPECT_NEAR (db (toneAmplitude (midSide, 0, from, to, 300.0, 48000.0) / 0.3), c.midDb, c.tolerance)
            << c.width << " " << c.bass << " " << c.trim;
        EXPECT_NEAR (db (toneAmplitude (midSide, 1, from, to, c.sideHz, 48000.0) / 0.2), c.sideDb, c.tolerance)
            << c.width << " " << c.bass << " " << c.trim;
    }
}

TEST (Widener, WidthZeroIsMonoAndAMonoLaneIsUntouched)
{
    const auto input = noiseSignal (10000, 0.5f, 3);
    UnitRender narrow (widener (0.0f, 0.3f, 0.7f));
    const auto out = narrow.render (input);
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << i;

    for (const auto& setup : { widener (1.0f, 1.0f, 1.0f), widener (0.0f, 0.0f, 0.0f) })
    {
        auto mono = setup;
        mono.mono = true;
        UnitRender r (mono);
        ASSERT_EQ (r.processor().getMainBusNumOutputChannels(), 1);
        EXPECT_TRUE (bitIdentical (r.render (input), input, 1));
    }
}

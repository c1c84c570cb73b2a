// DISPERSER through the processor: a flat magnitude whatever the section count, a moved phase, and
// the section, frequency and Q laws.
#include "units/DisperserEngine.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
UnitSetup disperser (float freq, float peaks, float q, double rate = 48000.0)
{
    UnitSetup s;
    s.kind = FxRack::DISPERSER;
    s.sampleRate = rate;
    s.macros = { { 0, freq }, { 1, peaks }, { 2, q }, { 3, 1.0f } };
    return s;
}

// The transfer function of an impulse response at hz.
std::complex<double> responseAt (const float* h, int n, double hz, double rate)
{
    const std::complex<double> step = std::polar (1.0, -2.0 * M_PI * hz / rate);
    std::complex<double> rotation = 1.0, sum = 0.0;
    for (int i = 0; i < n; ++i, rotation *= step)
        sum += (double) h[i] * rotation;
    return sum;
}
}  // namespace

TEST (Disperser, MagnitudeStaysFlatWhileThePhaseMoves)
{
    struct Case
    {
        float freq, peaks, q;
        int sections;
    };
    for (const auto& c : { Case { 0.5f, 0.0f, 0.55f, 1 }, Case { 0.5f, 1.0f, 0.55f, 32 }, Case { 0.2f, 1.0f, 1.0f, 32 },
                           Case { 0.9f, 0.5f, 0.0f, 17 } })
    {
        UnitRender r (disperser (c.freq, c.peaks, c.q));
        const int n = 1 << 18;  // long enough for 32 sections at 78 Hz to ring out
        const auto out = r.render (impulseSignal (n, 0));
        ASSERT_EQ (r.slot().disperser->sections, c.sections);
        const float* h = out.getReadPointer (0);
        for (double hz = 20.0; hz < 20000.0; hz *= 1.06)
            ASSERT_NEAR (20.0 * std::log10 (std::abs (responseAt (h, n, hz, 48000.0))), 0.0, 0.01)
                << hz << " Hz, " << c.sections << " sections";
        double moved = std::abs (h[0] - 1.0);
        for (int i = 1; i < n; ++i)
            moved += std::abs (h[i]);
        EXPECT_GT (moved, 0.5) << c.sections;
    }
}

TEST (Disperser, FrequencyLaw)
{
    struct Case
    {
        double rate;
        float freq;
        float hz;
    };
    for (const auto& c : { Case { 48000.0, 1.0f, 18000.0f }, Case { 32000.0, 1.0f, 14400.0f },
                           Case { 48000.0, 0.0f, 20.0f }, Case { 48000.0, 0.5f, 600.0f } })
    {
        UnitRender r (disperser (c.freq, 0.2f, 0.3f, c.rate));
        r.render (impulseSignal (64, 0));
        EXPECT_NEAR (r.slot().disperser->frequency, c.hz, c.hz * 1e-5f) << c.rate << " " << c.freq;
    }
}

TEST (Disperser, QLawShapesThePhaseAroundTheFrequency)
{
    // One section: the all-pass (b0 + b1 z^-1 + z^-2) / (1 + b1 z^-1 + b0 z^-2) with b0 = (1 - alpha)
    // / (1 + alpha), b1 = -2 cos w / (1 + alpha), alpha = sin w / (2 q), q = 0.25 + 11.75 Q, held
    // to at most max(0.5, sin w / 0.002) (which binds near 20 Hz). Its phase around the frequency
    // tells q.
    struct Case
    {
        float freq, qMacro;
        double hz, q;
    };
    const double rate = 48000.0;
    const double lowLimit = std::sin (2.0 * M_PI * 20.0 / rate) / 0.002;
    for (const auto& c :
         { Case { 0.5f, 0.0f, 600.0, 0.25 }, Case { 0.5f, 0.5f, 600.0, 6.125 }, Case { 0.5f, 1.0f, 600.0, 12.0 },
           Case { 0.0f, 1.0f, 20.0, lowLimit }, Case { 0.0f, 0.02f, 20.0, 0.25 + 11.75 * 0.02f } })
    {
        UnitRender r (disperser (c.freq, 0.0f, c.qMacro));
        const int n = 1 << 15;
        const auto out = r.render (impulseSignal (n, 0));
        ASSERT_EQ (r.slot().disperser->sections, 1);
        const double w = 2.0 * M_PI * c.hz / rate, alpha = std::sin (w) / (2.0 * c.q);
        const double b0 = (1.0 - alpha) / (1.0 + alpha), b1 = -2.0 * std::cos (w) / (1.0 + alpha);
        for (double ratio : { 0.8, 0.95, 1.05, 1.25 })
        {
            const auto z1 = std::polar (1.0, -2.0 * M_PI * c.hz * ratio / rate);
            const auto expected = (b0 + b1 * z1 + z1 * z1) / (1.0 + b1 * z1 + b0 * z1 * z1);
            const auto measured = responseAt (out.getReadPointer (0), n, c.hz * ratio, rate);
            EXPECT_NEAR (std::abs (std::arg (measured / expected)), 0.0, 0.01)
                << c.hz << " Hz, Q " << c.qMacro << ", at " << ratio << " of it";
        }
    }
}

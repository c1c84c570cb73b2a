// The BOOMRIG shapers: their curves and antiderivatives, the 8x oversampling's gain and latency,
// configure's early return and antiderivative refresh, and non-finite input.
#include "units/BoomrigShapers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Wembrix::DSP;
using Boomrig::KneeShaper;
using Boomrig::PowerShaper;
using Boomrig::TanhShaper;

namespace
{
// run calls the shape function one sample at a time on channel 0, so the shaper's history carries
// from sample to sample. The result has the input's length.
template <typename Shaper>
std::vector<float> run (Shaper& shaper, float (*shape) (Shaper&, float, int) noexcept, const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = shape (shaper, x[i], 0);
    return y;
}

// F' must be f everywhere, across the knee joints too.
template <typename Shaper>
void expectAntiderivative (const Shaper& s, std::initializer_list<double> points, const char* name)
{
    for (double x : points)
    {
        // The central difference with h = 1e-6 approximates F'(x) to within about h squared, far
        // inside the 1e-6 tolerance. The two further checks require f to be odd and F to be even.
        const double h = 1e-6;
        const double slope = (s.F (x + h) - s.F (x - h)) / (2.0 * h);
        EXPECT_NEAR (slope, s.f (x), 1e-6) << name << " at " << x;
        EXPECT_NEAR (s.f (-x), -s.f (x), 1e-12) << name;
        EXPECT_NEAR (s.F (-x), s.F (x), 1e-12) << name;
    }
}
}  // namespace

TEST (BoomrigShapers, EveryCurveIsTheSlopeOfItsAntiderivative)
{
    TanhShaper tanh;
    tanh.configure (6.0f);
    expectAntiderivative (tanh, { 0.0, 0.05, 0.3, 1.0, 4.0, 40.0 }, "tanh");

    KneeShaper knee;
    knee.configure (-6.0f, 0.2f);
    const double T = knee.threshold, K = knee.knee;
    // Points 1e-4 either side of T - K and T + K test both knee joints from each side.
    expectAntiderivative (knee, { 0.1, T - K - 1e-4, T - K + 1e-4, T, T + K - 1e-4, T + K + 1e-4, 3.0 }, "knee");
    // Far above the knee the curve is flat at the threshold, so f(10) equals T.
    EXPECT_NEAR (knee.f (10.0), T, 1e-12);

    PowerShaper power;
    power.configure (-20.0f, 0.381f);
    const double a = power.kneeStart, b = power.kneeEnd;
    expectAntiderivative (power, { 0.01, a - 1e-4, a + 1e-4, 0.5 * (a + b), b - 1e-4, b + 1e-4, 0.8, 3.0 }, "power");
    // Value and slope meet at both joints.
    EXPECT_NEAR (power.f (a + 1e-9), a, 1e-8);
    // Just above kneeEnd the curve follows level x (x / level) to the power 0.381. Together with
    // f(a) = a just above kneeStart, this shows the value is continuous at both joints.
    EXPECT_NEAR (power.f (b + 1e-9), power.level * std::pow (b / power.level, 0.381), 1e-8);
    // The central difference at kneeEnd must match the slope of the upper law, 0.381 (b / level)
    // to the power -0.619.
    const double s = (power.f (b + 1e-6) - power.f (b - 1e-6)) / 2e-6;
    EXPECT_NEAR (s, 0.381 * std::pow (b / power.level, 0.381 - 1.0), 1e-4);
}

TEST (BoomrigShapers, DcSettlesOnTheCurveAfterTheLatency)
{
    TanhShaper tanh;
    tanh.configure (0.0f);
    const auto y = run (tanh, shapeTanh8x, std::vector<float> (400, 0.1f));
    EXPECT_NEAR (y[63], 0.0f, 1e-3);  // still the silence before the step
    // From sample 200 on, a constant 0.1 must come out within 2e-5 of tanh(0.1), about 0.0997.
    for (size_t i = 200; i < y.size(); ++i)
        ASSERT_NEAR (y[i], std::tanh (0.1), 2e-5) << i;

    KneeShaper knee;
    knee.configure (0.0f, 0.05f);
    EXPECT_NEAR (run (knee, shapeKnee8x, std::vector<float> (400, 0.5f))[399], 0.5f, 2e-5);
    // With these settings 0.5 passes unchanged, while 2.0 comes out at 1.0.
    EXPECT_NEAR (run (knee, shapeKnee8x, std::vector<float> (400, 2.0f))[399], 1.0f, 2e-5);
}

TEST (BoomrigShapers, AnImpulseBelowTheCurvesComesOutAsTheFilterResponse64SamplesLate)
{
    std::vector<float> impulse (200, 0.0f);
    impulse[10] = 0.001f;

    // The oversampling alone; below every knee the difference quotient of x^2 / 2 is the mean of
    // neighbouring oversampled values.
    OversamplerChannel plain;
    // The reference uses the bare oversampler. Each input sample becomes 8 FIR outputs, and each
    // of these is averaged with the previous one. The averaging follows from (x1^2 - x0^2) / 2 /
    // (x1 - x0) = (x0 + x1) / 2, the antiderivative quotient of the identity curve.
    std::vector<float> reference (impulse.size());
    double last = 0.0;
    for (size_t i = 0; i < impulse.size(); ++i)
    {
        float up[8], mean[8];
        applyFirTable (plain, impulse[i], up);
        for (int k = 0; k < 8; ++k)
        {
            mean[k] = (float) (0.5 * (up[k] + last));
            last = up[k];
        }
        // pushHistoryBlock turns the 8 averaged values back into one output sample.
        reference[i] = pushHistoryBlock (plain, mean);
    }
    auto peakAt = [] (const std::vector<float>& y)
    {
        return (
            int) (std::max_element (y.begin(), y.end(), [] (float p, float q) { return std::abs (p) < std::abs (q); })
                  - y.begin());
    };
    // The impulse at sample 10 peaks at sample 74, 64 samples late.
    EXPECT_EQ (peakAt (reference), 74);
    double area = 0.0;
    for (float v : reference)
        area += v;
    // The response sums to the impulse height 0.001, so the gain at DC is 1.
    EXPECT_NEAR (area, 0.001, 1e-7);  // DC gain 1

    TanhShaper tanh;
    // With these settings an impulse of 0.001 is expected to stay on the linear part of every
    // curve. Each shaper must then reproduce the reference to within 1e-9.
    tanh.configure (-12.0f);
    KneeShaper knee;
    knee.configure (0.0f, 0.05f);
    PowerShaper power;
    power.configure (12.0f, 0.381f);
    for (const auto& y :
         { run (tanh, shapeTanh8x, impulse), run (knee, shapeKnee8x, impulse), run (power, shapePower8x, impulse) })
    {
        EXPECT_EQ (peakAt (y), 74);
        for (size_t i = 0; i < y.size(); ++i)
            ASSERT_NEAR (y[i], reference[i], 1e-9) << i;
    }
}

TEST (BoomrigShapers, ConfigureKeepsTheHistoryAndAChangedCurveDoesNotStep)
{
    const int n = 2000;
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (0.8 * std::sin (2.0 * std::numbers::pi * 200.0 * i / 48000.0));

    // Configuring again with the same value leaves the channels as they were.
    TanhShaper same, once;
    same.configure (6.0f);
    once.configure (6.0f);
    std::vector<float> a, b;
    for (int i = 0; i < n; ++i)
    {
        // Configuring same a second time at sample 700 with the same value must leave its output
        // identical to once's.
        if (i == 700)
            same.configure (6.0f);
        a.push_back (shapeTanh8x (same, x[(size_t) i], 0));
        b.push_back (shapeTanh8x (once, x[(size_t) i], 0));
    }
    EXPECT_EQ (a, b);

    // A drive change mid-signal: the largest sample-to-sample step stays that of a smooth curve.
    TanhShaper moving;
    moving.configure (0.0f);
    float previous = 0.0f, largestStep = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // The curve jumps from 0 to 18 at sample 1000. Steps are measured only after sample 100,
        // which skips the 64-sample latency's onset.
        if (i == 1000)
            moving.configure (18.0f);
        const float y = shapeTanh8x (moving, x[(size_t) i], 0);
        if (i > 100)
            largestStep = std::max (largestStep, std::abs (y - previous));
        previous = y;
    }
    // The sine moves by at most 0.8 x 2 pi x 200 / 48000, about 0.021 per sample, so a step under
    // 0.04 rules out a jump.
    EXPECT_LT (largestStep, 0.04f);  // the sine itself moves by up to 0.021 per sample
}

TEST (BoomrigShapers, ANonFiniteSampleCountsAsZero)
{
    std::vector<float> withNan (300, 0.3f), withZero (300, 0.3f);
    // NaN at 100 and infinity at 101, against zeros at the same places in the other input; the
    // outputs must be equal element for element.
    withNan[100] = std::numeric_limits<float>::quiet_NaN();
    withNan[101] = std::numeric_limits<float>::infinity();
    withZero[100] = withZero[101] = 0.0f;
    PowerShaper p1, p2;
    p1.configure (-20.0f, 0.381f);
    p2.configure (-20.0f, 0.381f);
    const auto y1 = run (p1, shapePower8x, withNan), y2 = run (p2, shapePower8x, withZero);
    EXPECT_EQ (y1, y2);
}

// The picture's moving curves: the ballistics of each speed, the column smoothing, the cut after
// MIX, the cut's fade when it is hidden, and the analysis spectrum from the engine's history.
#include "FakePictureSource.h"
#include "picture/SpectrumCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace Wembrix::UI;
using Wembrix::Testing::FakePictureSource;

TEST (SpectrumCurves, BallisticsPerSpeed)
{
    const double dt = 0.02;
    const struct
    {
        int speed;
        float fall, tau;
    } rows[] = { { 0, 8.0f, 0.18f }, { 1, 16.0f, 0.12f }, { 2, 64.0f, 0.04f }, { 3, 260.0f, 0.0f } };
    for (const auto& r : rows)
    {
        const auto b = Ballistics::make (dt, r.speed);
        EXPECT_FLOAT_EQ (b.fallStep, (float) dt * r.fall) << r.speed;
        EXPECT_FLOAT_EQ (b.peakFall, 14.0f * (float) dt);
        EXPECT_FLOAT_EQ (b.rise, r.tau > 0.0f ? 1.0f - std::exp (-(float) dt / r.tau) : 1.0f);
        EXPECT_FLOAT_EQ (b.preRise, r.tau > 0.0f ? 1.0f - std::exp (-(float) dt / (0.35f * r.tau)) : 1.0f);
    }
    // The first paint (dt 0): rises are immediate and nothing falls.
    const auto first = Ballistics::make (0.0, 0);
    EXPECT_EQ (first.rise, 1.0f);
    EXPECT_EQ (first.preRise, 1.0f);
    EXPECT_EQ (first.fallStep, 0.0f);
    EXPECT_EQ (first.peakFall, 0.0f);
}

TEST (SpectrumCurves, SmoothCurveWindows)
{
    std::array<float, 420> spike {}, out {};
    spike[200] = 4.0f;
    smoothCurve (spike.data(), out.data(), 1, false);
    EXPECT_FLOAT_EQ (out[199], 1.0f);
    EXPECT_FLOAT_EQ (out[200], 2.0f);
    EXPECT_FLOAT_EQ (out[201], 1.0f);
    EXPECT_FLOAT_EQ (out[198], 0.0f);

    // Widened over five columns first, then (1, 4, 6, 4, 1) / 16.
    smoothCurve (spike.data(), out.data(), 2, true);
    EXPECT_FLOAT_EQ (out[200], 4.0f);
    EXPECT_FLOAT_EQ (out[199], 4.0f * 15.0f / 16.0f);  // 4 x (4 + 6 + 4 + 1) / 16
    EXPECT_FLOAT_EQ (out[198], 4.0f * 11.0f / 16.0f);
    EXPECT_FLOAT_EQ (out[197], 4.0f * 5.0f / 16.0f);
    EXPECT_FLOAT_EQ (out[196], 4.0f * 1.0f / 16.0f);
    EXPECT_FLOAT_EQ (out[195], 0.0f);
    // n 0 counts as 1; the edge column repeats.
    std::array<float, 420> edge {};
    edge[0] = 4.0f;
    smoothCurve (edge.data(), out.data(), 0, false);
    EXPECT_FLOAT_EQ (out[0], 3.0f);
    EXPECT_FLOAT_EQ (out[1], 1.0f);
}

TEST (SpectrumCurves, CutAfterMix)
{
    EXPECT_NEAR (cutAfterMix (-12.0f, 1.0f), 12.0f, 1e-4f);
    EXPECT_NEAR (cutAfterMix (-12.0f, 0.5f), 4.07f, 0.005f);
    EXPECT_EQ (cutAfterMix (3.0f, 1.0f), 0.0f);
    EXPECT_NEAR (cutAfterMix (-200.0f, 1.0f), 120.0f, 1e-3f);  // the linear gain floor
}

namespace
{
// A cut curve showing a 20 dB cut in every column after a few paints at RAW speed.
CutCurve cutShowing (std::array<float, 1025>& gains, double& now)
{
    CutCurve curve;
    gains.fill (-20.0f);
    gains[0] = 0.0f;
    for (int i = 0; i < 3; ++i, now += 16.0)
        curve.update (gains.data(), 23.4375f, 1.0f, false, now, Ballistics::make (i == 0 ? 0.0 : 0.016, 3), true);
    return curve;
}
}  // namespace

TEST (SpectrumCurves, HiddenCutFadesOutIn110MsAlongASmoothstep)
{
    std::array<float, 1025> gains {};
    double now = 1000.0;
    auto curve = cutShowing (gains, now);
    const size_t column = 1200;
    ASSERT_NEAR (curve.display[column], 20.0f, 1e-3f);

    const double hiddenAt = now;
    const auto b = Ballistics::make (0.016, 1);
    EXPECT_TRUE (curve.update (gains.data(), 23.4375f, 1.0f, true, hiddenAt, b, true));
    EXPECT_FLOAT_EQ (curve.display[column], 20.0f);
    curve.update (gains.data(), 23.4375f, 1.0f, true, hiddenAt + 55.0, b, true);
    EXPECT_NEAR (curve.fade, 0.5f, 1e-6f);
    EXPECT_NEAR (curve.display[column], 10.0f, 1e-4f);
    curve.update (gains.data(), 23.4375f, 1.0f, true, hiddenAt + 27.5, b, true);
    EXPECT_NEAR (curve.fade, 1.0f - 0.15625f, 1e-6f);
    // The fade has ended; only the peak hold, still falling at 14 dB/s, keeps the curve moving.
    EXPECT_TRUE (curve.update (gains.data(), 23.4375f, 1.0f, true, hiddenAt + 110.0, b, true));
    EXPECT_EQ (curve.display[column], 0.0f);
    EXPECT_GT (curve.peak[column], 0.1f);
    EXPECT_FALSE (curve.fading());

    // Shown again: the fade ends at once and the cut rises from where it was.
    curve.update (gains.data(), 23.4375f, 1.0f, false, hiddenAt + 126.0, b, true);
    EXPECT_EQ (curve.fade, 1.0f);
    EXPECT_GT (curve.display[column], 0.0f);
    EXPECT_LT (curve.display[column], 20.0f);
}

TEST (SpectrumCurves, RawSpeedRisesAtOnceAndFalls260DbPerSecond)
{
    std::array<float, 1025> gains {};
    double now = 1000.0;
    auto curve = cutShowing (gains, now);
    const size_t column = 1200;
    gains.fill (0.0f);
    const auto raw = Ballistics::make (0.02, 3);
    curve.update (gains.data(), 23.4375f, 1.0f, false, now, raw, true);
    EXPECT_NEAR (curve.display[column], 20.0f - 5.2f, 1e-3f);
    curve.update (gains.data(), 23.4375f, 1.0f, false, now + 20.0, raw, true);
    EXPECT_NEAR (curve.display[column], 20.0f - 10.4f, 1e-3f);
    // The peak hold falls at 14 dB/s and keeps the curve awake while above it by more than 0.1 dB.
    EXPECT_NEAR (curve.peak[column], 20.0f - 0.56f, 1e-3f);

    // MIX halves what is shown: -12 dB at MIX 0.5 rises at once to 4.07 dB.
    gains.fill (-12.0f);
    CutCurve mixed;
    mixed.update (gains.data(), 23.4375f, 0.5f, false, 1000.0, Ballistics::make (0.0, 3), true);
    EXPECT_NEAR (mixed.display[column], 4.07f, 0.005f);
}

TEST (SpectrumCurves, AnalysisSpectrumFromTheEngineHistory)
{
    FakePictureSource source;
    AnalysisSpectrum spectrum;
    double estimate = 0.0;
    // Nothing new: not fresh, nothing moves, the curve stays on the floor.
    EXPECT_FALSE (spectrum.update (source, 1000.0, 0.0, Ballistics::make (0.0, 1), estimate, true));
    EXPECT_FALSE (spectrum.targetPresent);

    source.playSine (1000.0, 0.5f);
    EXPECT_TRUE (spectrum.update (source, 1016.0, 0.016, Ballistics::make (0.016, 3), estimate, true));
    EXPECT_TRUE (spectrum.ready);
    const auto top = std::max_element (spectrum.smooth.begin(), spectrum.smooth.end()) - spectrum.smooth.begin();
    EXPECT_LE (logColumnLowHz ((int) top, 420), 1020.0);
    EXPECT_GE (logColumnHighHz ((int) top, 420), 980.0);
    // Levels are shown 6.8 dB up and never below -84 dB.
    EXPECT_TRUE (std::all_of (spectrum.target.begin(), spectrum.target.end(), [] (float v) { return v >= -84.0f; }));
    EXPECT_TRUE (spectrum.anyAbove (-66.0f));

    // Still fresh for 60 ms without new samples; then it decays to -84 at the fall rate.
    EXPECT_TRUE (spectrum.update (source, 1060.0, 0.044, Ballistics::make (0.044, 1), estimate, true));
    const float before = spectrum.smooth[(size_t) top];
    EXPECT_TRUE (spectrum.update (source, 1100.0, 0.04, Ballistics::make (0.04, 1), estimate, true));
    EXPECT_NEAR (spectrum.smooth[(size_t) top], before - 0.64f, 1e-3f);
    for (double t = 1116.0; t < 12000.0; t += 16.0)
        spectrum.update (source, t, 0.016, Ballistics::make (0.016, 3), estimate, true);
    EXPECT_FALSE (spectrum.anyAbove (-83.9f));
    EXPECT_FALSE (spectrum.update (source, 12016.0, 0.016, Ballistics::make (0.016, 3), estimate, true));
}

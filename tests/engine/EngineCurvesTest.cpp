// Tilt weighting, ceilings and cut limits, time tilts and the AMOUNT and SHARPNESS curves.
#include "engine/DetailMapping.h"
#include "engine/HushwardenEngine.h"
#include "engine/MacroCurves.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::DSP;

namespace
{
// Each test builds its own engine, so tilt, ceiling and time-tilt state never carries from one
// test to the next; the -71 dB that the Ceilings tests expect comes from the argument list below.
std::unique_ptr<HushwardenEngine> engineAt48k()
{
    auto e = std::make_unique<HushwardenEngine>();
    e->prepare (48000.0);
    e->setParameters (0.5f, 0.6f, 1.0f / 3.0f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 0.5f, 0.5f, 0);  // maximum cut -71 dB
    return e;
}
}  // namespace

TEST (TiltCurves, WeightingAroundOneKilohertz)
{
    // The pivot is 1 kHz, with the arguments ordered as (hz, lo, hi): at 1 kHz any tilts give 0
    // dB, 2 kHz with hi 3 is one octave up and gives -3 dB, 4 kHz gives -6 dB, and 500 Hz with lo
    // 3 gives +3 dB.
    EXPECT_FLOAT_EQ (tiltWeightDb (150.0, 0.0f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ (tiltWeightDb (300.0, 0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (tiltWeightDb (1000.0, 5.0f, -5.0f), 0.0f);
    EXPECT_FLOAT_EQ (tiltWeightDb (2000.0, 0.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ (tiltWeightDb (4000.0, 0.0f, 3.0f), -6.0f);
    EXPECT_FLOAT_EQ (tiltWeightDb (500.0, 3.0f, 0.0f), 3.0f);
    // 0 Hz is expected to weigh the same as 1 Hz, so a zero frequency must not reach a logarithm.
    EXPECT_FLOAT_EQ (tiltWeightDb (0.0, 0.0f, 0.0f), tiltWeightDb (1.0, 0.0f, 0.0f));

    auto e = engineAt48k();
    // setTilt takes (hi, lo) while tiltWeightDb takes (lo, hi), which is why the expectations pass
    // -2 before 3.
    e->setTilt (3.0f, -2.0f);
    // Frame bin i sits at i * 48000 / 2048 Hz: bin 43 is about 1008 Hz, right at the pivot, and
    // bin 700 is about 16.4 kHz.
    for (int i : { 0, 3, 40, 43, 85, 700 })
        EXPECT_FLOAT_EQ (e->tiltDb[(size_t) i], tiltWeightDb (i * 48000.0 / 2048.0, -2.0f, 3.0f)) << i;
    // The low-bin table uses a 2049-point spacing, and its entry 5 is checked against the
    // frequency 7 * 48000 / 2049, about 164 Hz.
    EXPECT_FLOAT_EQ (e->lowBinTiltDb[5], tiltWeightDb (7 * 48000.0 / 2049.0, -2.0f, 3.0f));

    const auto before = e->tiltDb;
    e->setTilt (std::nanf (""), std::numeric_limits<float>::infinity());  // read as no tilt
    EXPECT_EQ (e->tiltHi, 0.0f);
    EXPECT_EQ (e->tiltLo, 0.0f);
    // Non-finite tilts still leave a finite table behind.
    for (float v : e->tiltDb)
        ASSERT_TRUE (std::isfinite (v));
    e->setTilt (30.0f, -30.0f);  // limited to 6 dB per octave
    EXPECT_EQ (e->tiltHi, 6.0f);
    EXPECT_EQ (e->tiltLo, -6.0f);
}

TEST (Ceilings, LimitTheCutDepth)
{
    auto e = engineAt48k();
    EXPECT_EQ (e->maxCutDb, -71.0f);
    for (float v : e->cutLimitPerBin)
        ASSERT_EQ (v, -71.0f);

    std::array<float, ceilingCount> half;
    half.fill (0.5f);
    // A ceiling scales the maximum cut: 0.5 in every band gives -71 * 0.5 = -35.5 dB in both the
    // frame bins and the low bins.
    e->setCeilings (half.data(), ceilingCount);
    EXPECT_FALSE (e->ceilingsFlat);
    for (float v : e->cutLimitPerBin)
        ASSERT_FLOAT_EQ (v, -35.5f);
    for (float v : e->cutLimitLowBins)
        ASSERT_FLOAT_EQ (v, -35.5f);

    // No cut allowed in band 10 (centred near 549 Hz), the full cut elsewhere.
    std::array<float, ceilingCount> notch;
    notch.fill (1.0f);
    notch[10] = 0.0f;
    e->setCeilings (notch.data(), ceilingCount);
    // Band centres are modelled as 40 Hz * 400^((band + 0.5) / 24), so band 10 lands near 550 Hz,
    // and that is bin round(23.47) = 23.
    const double centre = 40.0 * std::pow (400.0, 10.5 / 24.0);
    const auto bin = (size_t) std::lround (centre * 2048.0 / 48000.0);
    // Bin 23 (about 539 Hz) has band position 24 * log400(13.48) - 0.5 ≈ 9.92, so the limit is -71
    // * 0.08 ≈ -5.8 dB; this linear blend between neighbouring bands is why the test expects above
    // -8 dB and not 0.
    const double position = 24.0 * std::log (bin * 48000.0 / 2048.0 / 40.0) / std::log (400.0) - 0.5;
    EXPECT_NEAR (e->cutLimitPerBin[bin], -71.0 * std::abs (position - 10.0), 1e-3);
    EXPECT_GT (e->cutLimitPerBin[bin], -8.0f);
    // Bin 200 and bin 1 lie far from band 10 and keep the full -71 dB.
    EXPECT_EQ (e->cutLimitPerBin[200], -71.0f);
    EXPECT_EQ (e->cutLimitPerBin[1], -71.0f);
    for (float v : e->cutLimitPerBin)
        ASSERT_TRUE (v <= 0.0f && v >= -71.0f);

    notch[3] = std::nanf ("");  // a missing ceiling reads as none
    notch[4] = -2.0f;  // below 0 is no cut at all
    e->setCeilings (notch.data(), ceilingCount);
    // Ceilings are clamped into 0..1 before they are stored.
    EXPECT_EQ (e->ceilings[3], 1.0f);
    EXPECT_EQ (e->ceilings[4], 0.0f);
}

TEST (Ceilings, NullResetsOnceAndRebuildsOnlyOnChange)
{
    auto e = engineAt48k();
    std::array<float, ceilingCount> half;
    half.fill (0.5f);
    e->setCeilings (half.data(), ceilingCount);
    // cutLimitVersion counts rebuilds, and setting the same ceilings again must not add one.
    const int afterHalf = e->cutLimitVersion;
    e->setCeilings (half.data(), ceilingCount);
    EXPECT_EQ (e->cutLimitVersion, afterHalf);

    e->setCeilings (nullptr, 0);
    EXPECT_EQ (e->cutLimitVersion, afterHalf + 1);
    EXPECT_TRUE (e->ceilingsFlat);
    EXPECT_EQ (e->cutLimitPerBin[300], -71.0f);
    // Once the ceilings are flat, another null and an array shorter than required both leave the
    // version unchanged.
    e->setCeilings (nullptr, 0);
    e->setCeilings (half.data(), 23);  // too few: no ceilings
    EXPECT_EQ (e->cutLimitVersion, afterHalf + 1);
}

TEST (MacroCurves, HardAmountAndSharpnessCurves)
{
    HushwardenEngine e;
    e.modeIndex = 1;
    const std::pair<float, float> hard[] = { { 1.0f, 3.0f }, { 0.8f, 0.8f }, { 0.5f, 0.5f }, { 0.0f, 0.0f } };
    // Under modeIndex 1 the hard amount follows AMOUNT up to at least 0.8 and then rises to 3 at
    // the top of the knob.
    for (auto [amountValue, expected] : hard)
    {
        e.amount = amountValue;
        e.updateHardAmount();
        EXPECT_NEAR (e.hardAmount, expected, 1e-6) << amountValue;
    }
    EXPECT_EQ (e.amountTopBlend, 0.0f);
    e.amount = 1.0f;
    e.updateHardAmount();
    EXPECT_EQ (e.amountTopBlend, 1.0f);

    auto switches = e.switches;
    switches[EngineSwitches::hardPredictable] = 1;
    // The hardPredictable switch recomputes the hard amount at once, to 1.316 at AMOUNT 1.
    e.applySwitches (switches);
    EXPECT_NEAR (e.hardAmount, 1.316f, 1e-6);
    EXPECT_TRUE (e.hardExcessShaping);
    EXPECT_TRUE (e.hardTransientRoot);

    // Sharpness 0.5 is neutral: no spread, no boost and exponent 1. At 1 the exponent is 12, and
    // at 0 the spread is full.
    e.sharpness = 0.5f;
    e.updateSharpnessCurves();
    EXPECT_EQ (e.wideSpreadWeight, 0.0f);
    EXPECT_EQ (e.sharpenBoost, 0.0f);
    EXPECT_EQ (e.sharpenExponent, 1.0f);
    e.sharpness = 1.0f;
    e.updateSharpnessCurves();
    EXPECT_EQ (e.wideSpreadWeight, 0.0f);
    EXPECT_FLOAT_EQ (e.sharpenBoost, 1.0f);
    EXPECT_NEAR (e.sharpenExponent, 12.0f, 1e-4);
    e.sharpness = 0.0f;
    e.updateSharpnessCurves();
    EXPECT_EQ (e.wideSpreadWeight, 1.0f);

    EXPECT_NEAR (sharpnessCurveAt (1.0f), 12.0f, 1e-4);
    EXPECT_EQ (sharpnessCurveAt (0.85f), 1.0f);
    EXPECT_FLOAT_EQ (sharpWidthScaleAt (1.0f), 0.3f);
    EXPECT_FLOAT_EQ (sharpLowBoostAt (0.0f), 0.25f);
    EXPECT_EQ (sharpLowBoostAt (0.9f), 0.0f);
    // The coefficient is exp(-hop / samples), where the time is 24000 samples (0.5 s) at 0 and 480
    // samples (10 ms) at 1; a zero rate falls back to 48 kHz.
    EXPECT_NEAR (transientCoefficient (0.0f, 48000.0, 256), std::exp (-256.0 / 24000.0), 1e-7);
    EXPECT_NEAR (transientCoefficient (1.0f, 48000.0, 256), std::exp (-256.0 / 480.0), 1e-6);
    EXPECT_EQ (transientCoefficient (1.0f, 0.0, 256), transientCoefficient (1.0f, 48000.0, 256));
}

TEST (TimeTilts, TablesOnlyWhileATiltActs)
{
    auto e = engineAt48k();
    EXPECT_FALSE (e->attackTiltActive);
    e->setTimeTilts (0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE (e->attackTiltActive);
    EXPECT_FALSE (e->releaseTiltActive);
    // base is the log coefficient for one 256-sample hop at the untilted attack time.
    const float base = -256.0f / (e->attackSeconds * 48000.0f);
    const float top = frequencyPosition (682 * 48000.0 / 2048.0);  // just below 16 kHz
    EXPECT_NEAR (top, 1.0f, 1e-3);
    // Bin 682 sits at position 1, so base is divided by 4^1.
    EXPECT_NEAR (e->attackTiltTable[682], std::exp (base / std::pow (4.0f, top)), 1e-6);  // four times longer
    EXPECT_NEAR (e->attackTiltTable[43], std::exp (base), 1e-3);  // about 1 kHz: unchanged
    // Only the second argument (the attack tilt) was set, so the release table stays untouched.
    EXPECT_EQ (e->releaseTiltTable[682], 0.0f);  // never filled

    const auto filled = e->attackTiltTable;
    e->setTimeTilts (0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE (e->attackTiltActive);
    EXPECT_EQ (e->attackTiltTable, filled);  // left alone while no tilt acts
    // A cache entry of -1 invalidates the cache, so the table is rebuilt when a tilt acts again.
    EXPECT_EQ (e->attackTiltCache[2], -1.0f);

    // NaN tilts read as 0, while -1 is kept, which makes the release tilt act and fills its table.
    e->setTimeTilts (std::nanf (""), std::nanf (""), 0.0f, 0.0f, std::nanf (""), -1.0f);
    EXPECT_EQ (e->detailTilt, 0.0f);
    EXPECT_EQ (e->attackTilt, 0.0f);
    EXPECT_EQ (e->releaseTiltLo, -1.0f);
    for (float v : e->releaseTiltTable)
        ASSERT_TRUE (std::isfinite (v) && v > 0.0f && v < 1.0f);
}

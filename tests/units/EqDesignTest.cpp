// EQ band filter design: the section mixes of each type, the pole-matched bell, the Butterworth
// cascades, the tilt, the PULTEC dip, frequency and Q limits, and the half-band filter.
#include "units/EqFilter.h"
#include "units/EqResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace Wembrix::DSP;
using CorvaneEQ::bandComplexResponse;

namespace
{
double dbOf (std::complex<double> h) { return 20.0 * std::log10 (std::abs (h)); }

// Wraps EqFilter::configure with the same gain passed twice, Nyquist as the last argument and
// slope 0 unless given.
EqFilter design (int type, double hz, double gainDb, double q, bool prewarped = true, int slope = 0,
                 double rate = 48000.0)
{
    return EqFilter::configure (type, hz, gainDb, gainDb, q, rate, prewarped, slope, rate / 2.0);
}

// Q of section i in an n-section Butterworth cascade: 1 / (2 cos((2i + 1)π / 4n)). For n = 2 this
// gives 0.5412 and 1.3066.
double butterworthQ (int i, int n) { return 1.0 / (2.0 * std::cos ((2 * i + 1) * std::numbers::pi / (4.0 * n))); }
}  // namespace

TEST (EqDesign, SectionMixTable)
{
    struct Row
    {
        int type;
        double k, a;
        double m0, m1, m2;
    };
    // The three mixes eqDesignParameters returns for a type, k and a. At a = 1 the first five
    // types reduce to (1, 0, 0). Types 0, 6, 16, 18 and the unknown 99 give (1, 0, 0) even at a =
    // 4.
    const Row rows[] = {
        { 1, 0.5, 1.0, 1.0, 0.0, 0.0 },   { 2, 0.5, 1.0, 1.0, 0.0, 0.0 },    { 3, 0.5, 1.0, 1.0, 0.0, 0.0 },
        { 4, 0.5, 1.0, 1.0, 0.0, 0.0 },   { 5, 0.5, 1.0, 1.0, 0.0, 0.0 },    { 1, 0.5, 4.0, 1.0, 1.5, 0.0 },
        { 4, 0.5, 4.0, 1.0, 0.5, 3.0 },   { 5, 0.5, 4.0, 4.0, -1.0, -3.0 },  { 7, 0.5, 4.0, 1.0, -0.5, 0.0 },
        { 8, 0.5, 4.0, 1.0, -0.5, -1.0 }, { 10, 0.5, 4.0, 1.0, -0.5, -1.0 }, { 11, 0.5, 4.0, 0.0, 0.0, 1.0 },
        { 13, 0.5, 4.0, 0.0, 0.0, 1.0 },  { 14, 1.0, 4.0, 1.0, -2.0, 0.0 },  { 15, 0.5, 4.0, 0.0, 0.5, 0.0 },
        { 0, 0.5, 4.0, 1.0, 0.0, 0.0 },   { 6, 0.5, 4.0, 1.0, 0.0, 0.0 },    { 16, 0.5, 4.0, 1.0, 0.0, 0.0 },
        { 18, 0.5, 4.0, 1.0, 0.0, 0.0 },  { 99, 0.5, 4.0, 1.0, 0.0, 0.0 },
    };
    for (const auto& r : rows)
    {
        const auto m = eqDesignParameters (r.type, r.k, r.a);
        EXPECT_DOUBLE_EQ (m[0], r.m0) << r.type;
        EXPECT_DOUBLE_EQ (m[1], r.m1) << r.type;
        EXPECT_DOUBLE_EQ (m[2], r.m2) << r.type;
    }
}

// With prewarped false a bell takes the matched design, which must give 1 at DC, exactly G at its
// centre and the analog bell's magnitude near Nyquist. For example, 9 dB gives G of about 2.818.
TEST (EqDesign, MatchedBellMeetsTheAnalogBellAtZeroCentreAndMatchFrequency)
{
    const double fs = 48000.0, fm = fs / 2.0;
    for (double gainDb : { 9.0, -12.0, 0.0 })
        for (double fc : { 100.0, 1000.0, 12000.0 })
        {
            const auto f = design (1, fc, gainDb, 1.5, false);
            ASSERT_EQ (f.sections[0].matched, 1) << fc;
            const double G = std::pow (10.0, gainDb / 20.0);
            // The analog bell at the match frequency.
            const double r = fm / fc;
            const auto analog = std::complex<double> (1.0 - r * r, r * std::sqrt (G) / 1.5)
                / std::complex<double> (1.0 - r * r, r / (std::sqrt (G) * 1.5));
            EXPECT_NEAR (std::abs (bandComplexResponse (f, 0.0, fs)), 1.0, 1e-9) << fc << " " << gainDb;
            EXPECT_NEAR (std::abs (bandComplexResponse (f, fc, fs)), G, 1e-9 * G) << fc << " " << gainDb;
            EXPECT_NEAR (std::abs (bandComplexResponse (f, fm - 1e-6, fs)), std::abs (analog), 1e-6) << fc;
        }
}

TEST (EqDesign, MatchedBellFallsBackToThePlainBellWhenTheFitFails)
{
    // Match frequency equal to the centre: the fit divides by zero.
    EqFilter::Section s;
    s.g = 0.3;
    s.k = 0.8;
    s.poleA1 = -1.5;
    s.poleA2 = 0.6;
    s.freq = s.refFreq = 1000.0;
    s.q = 1.0;
    s.rate = 48000.0;
    // The fallback leaves the plain bell: mixes (1, k, 0) with k = 0.8, and the gain passed in
    // kept as it is.
    s.designMatchedBell (2.0);
    EXPECT_EQ (s.m0, 1.0);
    EXPECT_DOUBLE_EQ (s.m1, 0.8);
    EXPECT_EQ (s.m2, 0.0);
    EXPECT_EQ (s.gain, 2.0);
}

TEST (EqDesign, ButterworthCascadesAndOnePoleSlope)
{
    // Two sections at Q 0.7071 have Qs 0.5412 and 1.3066; at Q 1.4142 twice those.
    for (double q : { 0.70710678, 1.41421356 })
    {
        // Type 9 with slope 0 gives two sections whose Qs are the Butterworth ones scaled by q /
        // 0.7071, which doubles them at Q 1.4142.
        const auto f = design (9, 1000.0, 0.0, q);
        ASSERT_EQ (f.count, 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR (1.0 / f.sections[(size_t) i].k, butterworthQ (i, 2) * q / 0.70710678, 1e-9) << q;
    }
    EXPECT_NEAR (butterworthQ (0, 2), 0.5412, 1e-4);
    EXPECT_NEAR (butterworthQ (1, 2), 1.3066, 1e-4);

    // Slope 60: five sections, unscaled by Q.
    const auto steep = design (8, 1000.0, 0.0, 2.0, true, 60);
    ASSERT_EQ (steep.count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (1.0 / steep.sections[(size_t) i].k, butterworthQ (i, 5), 1e-9);
    // Order 10: 60 dB per octave, measured two octaves below.
    const double drop =
        dbOf (bandComplexResponse (steep, 125.0, 48000.0)) - dbOf (bandComplexResponse (steep, 250.0, 48000.0));
    EXPECT_NEAR (drop, -60.0, 1.0);

    // Slope 6: a one-pole of any cut type; high-pass for the low cuts.
    for (int type : { 8, 9, 10, 11, 12, 13 })
    {
        const auto f = design (type, 1000.0, 0.0, 0.7, true, 6);
        ASSERT_EQ (f.count, 1) << type;
        EXPECT_EQ (f.sections[0].k, 2.0);
        // Low cuts (types 8 to 10) are measured at 10 Hz and an octave below, and must differ by 6
        // dB. Every cut must be 3 dB down at its 1 kHz corner.
        const double at = type <= 10 ? 10.0 : 20000.0;
        const double low = dbOf (bandComplexResponse (f, at, 48000.0)),
                     lower = dbOf (bandComplexResponse (f, type <= 10 ? at / 2.0 : at / 1.2, 48000.0));
        if (type <= 10)
        {
            EXPECT_NEAR (low - lower, 6.0, 0.1) << type;
        }
        EXPECT_NEAR (dbOf (bandComplexResponse (f, 1000.0, 48000.0)), -3.0, 0.2) << type;
    }
    // Sections beyond those designed pass their input.
    EXPECT_EQ (steep.sections[5].m0, 1.0);
    EXPECT_EQ (steep.sections[5].m1, 0.0);
    EXPECT_EQ (steep.sections[5].m2, 0.0);
}

// Prewarped false gives the bilinear tilt, exactly ±gain at DC and opposite at Nyquist. The
// exponential form is checked only at DC and 20 Hz.
TEST (EqDesign, TiltIsSixDecibelsEitherSide)
{
    const double fs = 48000.0;
    for (double gainDb : { 6.0, -6.0 })
    {
        const auto bilinear = design (6, 1000.0, gainDb, 0.7, false);
        ASSERT_EQ (bilinear.isTilt, 1);
        EXPECT_NEAR (dbOf (bandComplexResponse (bilinear, 0.0, fs)), gainDb, 1e-9);
        EXPECT_NEAR (dbOf (bandComplexResponse (bilinear, fs / 2.0, fs)), -gainDb, 1e-9);
        EXPECT_NEAR (dbOf (bandComplexResponse (bilinear, 20.0, fs)), gainDb, 0.05);
        const auto exponential = design (6, 1000.0, gainDb, 0.7, true);
        EXPECT_EQ (exponential.tilt.expForm, 1);
        EXPECT_NEAR (dbOf (bandComplexResponse (exponential, 0.0, fs)), gainDb, 1e-9);
        EXPECT_NEAR (dbOf (bandComplexResponse (exponential, 20.0, fs)), gainDb, 0.05);
    }
}

TEST (EqDesign, FrequencyQAndPultecLimits)
{
    const double fs = 48000.0;
    // Frequency clamps to [10, 23520] Hz, which is 0.49 of 48 kHz, and NaN reads as 10 Hz. Each
    // section's g is tan(π f / fs).
    EXPECT_DOUBLE_EQ (design (1, 5.0, 6.0, 1.0).sections[0].g, std::tan (std::numbers::pi * 10.0 / fs));
    EXPECT_DOUBLE_EQ (design (1, 30000.0, 6.0, 1.0).sections[0].g, std::tan (std::numbers::pi * 23520.0 / fs));
    EXPECT_DOUBLE_EQ (design (1, std::nan (""), 6.0, 1.0).sections[0].g, std::tan (std::numbers::pi * 10.0 / fs));

    // PROP Q: 0.4 Q at 0 dB, Q itself from 15 dB; ASYM: 3 Q when cutting. k = 1/(A Q) for a bell.
    const auto kOf = [] (int type, double gainDb, double q) { return 1.0 / (std::pow (10.0, gainDb / 40.0) * q); };
    // 0.4f is widened from float to match the single-precision factor in the law. The last check
    // below shows Q 1000 clamping to 100, which gives k = 0.01 at 0 dB.
    EXPECT_NEAR (design (2, 1000.0, 0.0, 2.0).sections[0].k, kOf (2, 0.0, 2.0 * (double) 0.4f), 1e-12);
    EXPECT_NEAR (design (2, 1000.0, 18.0, 2.0).sections[0].k, kOf (2, 18.0, 2.0), 1e-8);
    EXPECT_NEAR (design (3, 1000.0, -6.0, 2.0).sections[0].k, kOf (3, -6.0, 6.0), 1e-12);
    EXPECT_NEAR (design (3, 1000.0, 6.0, 2.0).sections[0].k, kOf (3, 6.0, 2.0), 1e-12);
    EXPECT_NEAR (design (1, 1000.0, 0.0, 1000.0).sections[0].k, 1.0 / 100.0, 1e-12);

    // PULTEC: the Q control sets the dip, 0 dB at Q 0.025 and 18 dB at Q 100, at 3.2 f.
    EXPECT_EQ (CorvaneEQ::pultecCutDb (0.025), 0.0);
    EXPECT_DOUBLE_EQ (CorvaneEQ::pultecCutDb (100.0), 18.0);
    const auto none = design (16, 100.0, 6.0, 0.025);
    // (Q is limited to the single-precision 0.025, a hair above the double.)
    EXPECT_NEAR (none.sections[1].gain, 1.0, 1e-7);
    EXPECT_NEAR (none.sections[1].m1, 0.0, 1e-7);
    // At Q 100 the second section dips by the full 18 dB (gain 10^(-18/20), about 0.126) at 3.2 ×
    // 100 = 320 Hz.
    const auto deep = design (16, 100.0, 0.0, 100.0);
    EXPECT_NEAR (deep.sections[1].gain, std::pow (10.0, -18.0 / 20.0), 1e-12);
    EXPECT_DOUBLE_EQ (deep.sections[1].g, std::tan (std::numbers::pi * 320.0 / fs));
    EXPECT_NEAR (dbOf (bandComplexResponse (deep, 320.0, fs)), -18.0, 0.5);
}

TEST (EqDesign, HalfBandHasUnityAtZeroAndHalfAtAQuarterOfItsRate)
{
    const auto h = designWindowedSinc (95, 7.0);
    ASSERT_EQ (h.length, 95);
    ASSERT_EQ (h.centre, 47);
    ASSERT_EQ (h.oddCount, 24);
    // Zero-phase response of the symmetric taps: the sum of h[n] cos(w (n - centre)).
    auto at = [&h] (double w)
    {
        double sum = 0.0;
        for (int n = 0; n < h.length; ++n)
            sum += h.taps[(size_t) n] * std::cos (w * (n - h.centre));
        return sum;
    };
    EXPECT_NEAR (at (0.0), 1.0, 1e-12);
    EXPECT_NEAR (at (std::numbers::pi / 2.0), 0.5, 1e-12);
    EXPECT_LT (std::abs (at (0.8 * std::numbers::pi)), 1e-3);  // the stop band
    // Every other tap away from the centre is exactly zero, as a half-band filter needs.
    for (int n = 1; n < h.centre; n += 2)
        EXPECT_EQ (h.taps[(size_t) (h.centre - n - 1)], 0.0);
    // Requested lengths are limited: 4 becomes 7 and 400 becomes 159.
    EXPECT_EQ (designWindowedSinc (4, 7.0).length, 7);
    EXPECT_EQ (designWindowedSinc (400, 7.0).length, 159);
}

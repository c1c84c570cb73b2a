// EQ response maths: the band set's response per phase mode, the kernel grid and its resampling,
// the stereo gain matrix and the band-set hash.
#include "units/EqResponse.h"
#include "units/EqTestBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Wembrix::DSP;
using namespace Wembrix::DSP::CorvaneEQ;

using Wembrix::Testing::eqBand;

// With every band off, modes 0, 2 and 3 must be exactly flat, while mode 1 must fall from unity at
// DC to 0.25 at Nyquist.
TEST (EqResponse, AllBandsOffIsFlatExceptForTheHalfBandOfPrecise)
{
    const BandSet off {};
    for (int mode : { 0, 2, 3 })
        for (double f : { 0.0, 100.0, 10000.0, 23999.0 })
            EXPECT_NEAR (std::abs (bandResponseAt (off, mode, 48000.0, f) - 1.0), 0.0, 1e-12) << mode << " " << f;
    EXPECT_NEAR (std::abs (bandResponseAt (off, 1, 48000.0, 0.0)), 1.0, 1e-12);
    // Mode 1 is checked at exactly 24000 Hz, the Nyquist of 48 kHz; at 1 kHz it is only held to
    // within 1e-3 of unity.
    EXPECT_NEAR (std::abs (bandResponseAt (off, 1, 48000.0, 24000.0)), 0.25, 1e-12);
    EXPECT_NEAR (std::abs (bandResponseAt (off, 1, 48000.0, 1000.0)), 1.0, 1e-3);
    // Starting from 1.0 makes the 21 kHz probe fall below unity; each higher probe must then fall
    // further while staying above the Nyquist value of 0.25.
    double last = 1.0;
    for (double f : { 21000.0, 22000.0, 23000.0, 23900.0 })
    {
        const double h = std::abs (bandResponseAt (off, 1, 48000.0, f));
        EXPECT_LT (h, last) << f;
        EXPECT_GT (h, 0.25) << f;
        last = h;
    }
}

TEST (EqResponse, LinearIsTheMagnitudeAndPreciseDesignsAtTwiceTheRate)
{
    BandSet set {};
    set[0] = eqBand (1, 3000.0f, 8.0f, 2.0f);
    set[1] = eqBand (8, 80.0f);
    set[2] = eqBand (1, 500.0f, -4.0f);
    // A bypassed band must leave its active flag at 0 in the built filters, so it contributes
    // nothing.
    set[2].bypass = 1;
    const auto natural = buildBandFilters (set, 3, 48000.0);
    EXPECT_EQ (natural.rate, 48000.0);
    EXPECT_EQ (natural.active[2], 0);
    // Mode 1 designs its filters at 96000, twice the 48 kHz host rate, while mode 3 keeps the host
    // rate.
    EXPECT_EQ (buildBandFilters (set, 1, 48000.0).rate, 96000.0);
    for (double f : { 50.0, 500.0, 3000.0, 15000.0 })
    {
        // Mode 2's response is purely real, with an imaginary part of exactly zero, and it equals
        // mode 3's magnitude at every probe.
        const auto linear = bandResponseAt (set, 2, 48000.0, f);
        EXPECT_EQ (linear.imag(), 0.0);
        EXPECT_NEAR (linear.real(), std::abs (bandResponseAt (set, 3, 48000.0, f)), 1e-12) << f;
    }
}

TEST (EqResponse, GridStartsAtFiveHertzEndsAtNyquistAndTakesTheCentres)
{
    std::vector<double> grid (gridCapacity);
    BandSet set {};
    // An empty set yields 1536 points, running from 5 Hz to exactly 24000 Hz.
    EXPECT_EQ (buildResponseGrid (set, 48000.0, grid.data()), 1536);
    EXPECT_DOUBLE_EQ (grid[0], 5.0);
    EXPECT_EQ (grid[1535], 24000.0);

    // Centres at 5 Hz and 24000 Hz fall on existing endpoints, and the two 777 Hz bands share one
    // point; the type 0 and bypassed bands add none, so the count rises by only one, to 1537.
    set[0] = eqBand (1, 5.0f);
    set[1] = eqBand (1, 24000.0f);
    set[2] = eqBand (1, 777.0f);
    set[3] = eqBand (4, 777.0f);
    set[4] = eqBand (0, 1234.0f);  // off
    set[5] = eqBand (1, 4321.0f);
    set[5].bypass = 1;
    ASSERT_EQ (buildResponseGrid (set, 48000.0, grid.data()), 1537);
    EXPECT_TRUE (std::is_sorted (grid.begin(), grid.begin() + 1537));
    EXPECT_NE (std::find (grid.begin(), grid.begin() + 1537, 777.0), grid.begin() + 1537);
}

TEST (EqResponse, StereoMatrixOfMidAndSideBands)
{
    // A matched bell of +6.02 dB has magnitude 2 at its centre.
    const float twice = (float) (20.0 * std::log10 (2.0));
    for (int target : { 1, 2 })
    {
        BandSet set {};
        set[0] = eqBand (1, 1000.0f, twice, 1.0f, target);
        std::vector<double> grid (gridCapacity);
        const int count = buildResponseGrid (set, 48000.0, grid.data());
        std::vector<float> ll ((size_t) count), lr ((size_t) count), rl ((size_t) count), rr ((size_t) count);
        stereoMagnitudeMatrix (set, 48000.0, grid.data(), count, ll.data(), lr.data(), rl.data(), rr.data());
        // The band's 1000 Hz centre is itself a grid point, so an exact search finds the index.
        const auto at = (size_t) (std::find (grid.begin(), grid.begin() + count, 1000.0) - grid.begin());
        ASSERT_LT (at, (size_t) count);
        // With magnitude 2 at the centre, the diagonal terms are (1+2)/2 = 1.5 and the cross terms
        // are (2-1)/2 = 0.5, with the sign of the cross terms set by the target.
        EXPECT_NEAR (ll[at], 1.5f, 1e-5f);
        EXPECT_NEAR (rr[at], 1.5f, 1e-5f);
        EXPECT_NEAR (lr[at], target == 1 ? 0.5f : -0.5f, 1e-5f);
        EXPECT_NEAR (rl[at], target == 1 ? 0.5f : -0.5f, 1e-5f);
    }
}

TEST (EqResponse, ResamplingOntoUniformBins)
{
    const double grid[] = { 5.0, 100.0, 1000.0, 24000.0 };
    const float curve[] = { 2.0f, 4.0f, 8.0f, 16.0f };
    // A size of 64 at 48 kHz gives 33 bins, 750 Hz apart, so bin 0 sits at 0 Hz below the grid and
    // is clamped to the 5 Hz value, and bin 32 lands on 24000 Hz.
    std::vector<float> out (33);
    resampleCurve (grid, curve, 4, 48000.0, 64, out.data());
    EXPECT_EQ (out[0], 2.0f);  // bin 0 takes the 5 Hz value
    EXPECT_EQ (out[32], 16.0f);
    // Bin 1 at 750 Hz between 100 and 1000 Hz.
    EXPECT_NEAR (out[1], 4.0f + 4.0f * (650.0f / 900.0f), 1e-5f);
    // Bin 2, at 1500 Hz, lies between 1000 and 24000 Hz and is interpolated linearly in frequency.
    EXPECT_NEAR (out[2], 8.0f + 8.0f * (500.0f / 23000.0f), 1e-5f);
}

TEST (EqResponse, HashFollowsTheResponseFieldsOnly)
{
    BandSet set {};
    set[3] = eqBand (1, 1000.0f, 3.0f);
    const auto h = hashEqBandSet (set);
    // Changes to bypass, slope, modSource and adaptive must leave the hash unchanged, whereas a
    // one-ulp change of hz or a new target must change it.
    auto changed = set;
    changed[3].bypass = 1;
    changed[3].slope = 24;
    changed[3].modSource = 2;
    changed[3].adaptive = 1;
    EXPECT_EQ (hashEqBandSet (changed), h);
    changed = set;
    changed[3].hz = std::nextafter (1000.0f, 2000.0f);
    EXPECT_NE (hashEqBandSet (changed), h);
    changed = set;
    changed[3].target = 2;
    EXPECT_NE (hashEqBandSet (changed), h);
}

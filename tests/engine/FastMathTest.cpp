// The engine's vectorisable exp and logarithm against the library's, over the ranges the per-bin
// passes use them in, the exact points the passes rely on, and the counted median of levels.
#include "engine/EngineMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace Wembrix::DSP;

TEST (FastMath, ExpAndLogFollowTheLibrary)
{
    double worstExp = 0.0, worstLog = 0.0, worstGainDb = 0.0, worstDecibels = 0.0;
    for (float x = -87.0f; x <= 88.0f; x += 0.00731f)
        worstExp = std::max (worstExp, std::abs ((double) expApprox (x) / std::exp ((double) x) - 1.0));
    for (float x = 1e-30f; x < 1e30f; x *= 1.0007f)
        worstLog = std::max (worstLog, std::abs ((double) log2Approx (x) - std::log2 ((double) x)));
    for (float db = -99.99f; db <= 0.0f; db += 0.00123f)
        worstGainDb = std::max (worstGainDb, std::abs (20.0 * std::log10 ((double) linearApprox (db) / linearOf (db))));
    for (float c = 0.0f; c < 0.9999999f; c += 0.0000123f)
        worstDecibels = std::max (
            worstDecibels, std::abs ((double) decibelsApprox (1.0f - c) - 20.0 * std::log10 ((double) (1.0f - c))));
    EXPECT_LT (worstExp, 2e-7);  // a few units in the last place
    EXPECT_LT (worstLog, 1e-5);  // float rounding of results up to 100
    EXPECT_LT (worstGainDb, 1e-5);
    EXPECT_LT (worstDecibels, 1e-5);
}

TEST (FastMath, ExactWhereThePassesNeedIt)
{
    EXPECT_EQ (expApprox (0.0f), 1.0f);
    EXPECT_EQ (expApprox (-0.0f), 1.0f);
    EXPECT_EQ (linearApprox (0.0f), 1.0f);
    EXPECT_EQ (linearApprox (-100.0f), 0.0f);
    EXPECT_EQ (linearApprox (-300.0f), 0.0f);
    EXPECT_EQ (log2Approx (1.0f), 0.0f);
    EXPECT_EQ (log2Approx (0.25f), -2.0f);
    // Out of the normal range the results stay finite and ordered.
    EXPECT_GT (expApprox (-200.0f), 0.0f);
    EXPECT_LT (expApprox (-200.0f), 1e-37f);
    EXPECT_TRUE (std::isfinite (expApprox (200.0f)));
}

// The counted median of the level-track fall is the element a selection finds, for every count,
// with ties, levels in one step, levels beyond the top step and just above -120 dB.
TEST (FastMath, CountedMedianOfLevelsIsTheSelectedElement)
{
    std::mt19937 random (9);
    std::uniform_real_distribution<float> spread (-119.99f, 90.0f), narrow (-30.3f, -29.6f);
    for (int trial = 0; trial < 3000; ++trial)
    {
        const int n = 1 + trial % 128;
        std::vector<float> levels ((size_t) n);
        for (auto& v : levels)
        {
            switch (trial % 4)
            {
                case 0: v = spread (random); break;
                case 1: v = narrow (random); break;  // most in one step
                case 2: v = std::round (narrow (random) * 4.0f) / 4.0f; break;  // ties
                default: v = random() % 2 == 0 ? -119.9999f : 75.0f + spread (random); break;
            }
        }
        auto selected = levels;
        std::nth_element (selected.begin(), selected.begin() + n / 2, selected.end());
        ASSERT_EQ (upperMedianOfLevels (levels.data(), n), selected[(size_t) (n / 2)]) << trial;
    }
}

// A frame's level from its bin powers is the float of their sum taken in bin order: over spectra
// whose powers span 280 dB with silent bins, and over sums placed within about 1e-12 dB of the
// middle between two floats, where a sum taken in another order can round to the other float.
TEST (FastMath, PowerSumLevelIsTheSumInBinOrder)
{
    const auto inOrder = [] (const std::vector<float>& p)
    {
        double sum = 0.0;
        for (const float v : p)
            sum += v;
        return 10.0 * std::log10 (sum + 1e-30);
    };
    std::mt19937 random (21);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int trial = 0; trial < 300; ++trial)
    {
        std::vector<float> p ((size_t) (trial % 2 == 0 ? 1025 : 2049));
        for (auto& v : p)
            v = unit (random) < 0.05f ? 0.0f : std::pow (10.0f, 28.0f * unit (random) - 24.0f);
        ASSERT_EQ (powerSumDb (p.data(), (int) p.size()), (float) inOrder (p)) << trial;
    }
    int nearMiddle = 0;
    for (int trial = 0; trial < 1000; ++trial)
    {
        std::vector<float> p (1025);
        for (auto& v : p)
            v = std::pow (10.0f, 28.0f * unit (random) - 24.0f);
        // The last bin, added last, takes the sum to the middle above its level.
        p.back() = 0.0f;
        const double level = inOrder (p);
        const auto below = (float) level;
        const double middle = 0.5 * ((double) below + (double) std::nextafter (below, HUGE_VALF));
        double before = 0.0;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            before += p[i];
        p.back() = (float) (std::pow (10.0, middle / 10.0) - 1e-30 - before);
        nearMiddle += std::abs (inOrder (p) - middle) < 1e-11 ? 1 : 0;
        ASSERT_EQ (powerSumDb (p.data(), (int) p.size()), (float) inOrder (p)) << trial;
    }
    EXPECT_GT (nearMiddle, 900);
}

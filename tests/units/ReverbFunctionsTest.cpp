// The reverb family's small functions: the index hash, the Hermite ring read, the one-pole
// coefficients with their limits and the state-variable filter design.
#include "units/ReverbFunctions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using namespace Wembrix::DSP;

TEST (ReverbFunctions, HashUnitIsTheIntegerHashScaledIntoZeroToOne)
{
    EXPECT_EQ (hashUnit (0), 0.0);
    EXPECT_DOUBLE_EQ (hashUnit (1), 0.29665878787636757);
    EXPECT_DOUBLE_EQ (hashUnit (indexSpread), 0.9469940448179841);
    EXPECT_DOUBLE_EQ (hashUnit (0xffffffffu), 0.019409475848078728);

    // Consecutive indices of one stream spread evenly over 0..1 and never reach 1.
    std::array<int, 8> bins {};
    constexpr int count = 4096;
    for (uint32_t i = 0; i < count; ++i)
    {
        const double u = hashUnit (i * indexSpread + 3668339987u);
        ASSERT_GE (u, 0.0);
        ASSERT_LT (u, 1.0);
        ++bins[(size_t) (u * 8.0)];
    }
    for (int b : bins)
        EXPECT_NEAR (b, count / 8, count / 8 / 5);
}

TEST (ReverbFunctions, Hermite4ReadsTheRingWithTheCatmullRomCubic)
{
    // The cubic is exact for a quadratic; the ring holds q(i) for i = -1..6, the first sample last.
    auto q = [] (double t) { return (float) (0.5 * t * t - 2.0 * t + 1.0); };
    constexpr int length = 8;
    std::array<float, length> ring {};
    for (int i = 0; i < length - 1; ++i)
        ring[(size_t) i] = q (i);
    ring[length - 1] = q (-1.0);

    for (int i = 0; i < length; ++i)
        EXPECT_EQ (hermite4 (ring.data(), length, i), ring[(size_t) i]) << i;
    for (double position : { 0.0, 0.25, 0.5, 1.75, 3.5, 4.9 })
        EXPECT_NEAR (hermite4 (ring.data(), length, position), q (position), 1e-5) << position;
    // At the end the right neighbours wrap to the start: halfway between the last sample and the
    // first of a constant ring stays constant.
    const std::array<float, 4> flat { 0.5f, 0.5f, 0.5f, 0.5f };
    EXPECT_FLOAT_EQ (hermite4 (flat.data(), 4, 3.5), 0.5f);
}

TEST (ReverbFunctions, OnePoleCoefficientsAreLimitedToTheirFloorAndToPoint45Fs)
{
    const double fs = 48000.0;
    auto expected = [fs] (double hz) { return (float) (1.0 - std::exp (-2.0 * std::numbers::pi * hz / fs)); };
    EXPECT_FLOAT_EQ (onePoleCoefficient20 (1000.0, fs), expected (1000.0));
    EXPECT_FLOAT_EQ (onePoleCoefficient10 (341.0, fs), expected (341.0));
    EXPECT_FLOAT_EQ (onePoleCoefficient20 (0.0, fs), expected (20.0));
    EXPECT_FLOAT_EQ (onePoleCoefficient10 (0.0, fs), expected (10.0));
    EXPECT_FLOAT_EQ (onePoleCoefficient10 (15.0, fs), expected (15.0));
    EXPECT_FLOAT_EQ (onePoleCoefficient20 (15.0, fs), expected (20.0));
    EXPECT_FLOAT_EQ (onePoleCoefficient20 (30000.0, fs), expected (21600.0));
    EXPECT_FLOAT_EQ (onePoleCoefficient10 (std::nan (""), fs), expected (10.0));
}

TEST (ReverbFunctions, DesignSvfTptKeepsTheDampingAndFillsTheRest)
{
    SvfTptCoefficients r;
    r.k = 0.5;
    const double g = designSvfTpt (r, 1000.0, 48000.0);
    const double expectedG = std::tan (std::numbers::pi * 1000.0 / 48000.0);
    EXPECT_DOUBLE_EQ (g, expectedG);
    EXPECT_DOUBLE_EQ (r.g, expectedG);
    EXPECT_EQ (r.k, 0.5);
    EXPECT_DOUBLE_EQ (r.a1, 1.0 / (1.0 + expectedG * (expectedG + 0.5)));
    EXPECT_DOUBLE_EQ (r.a2, expectedG * r.a1);
    EXPECT_DOUBLE_EQ (r.a3, expectedG * expectedG * r.a1);

    EXPECT_DOUBLE_EQ (designSvfTpt (r, 40000.0, 48000.0), std::tan (std::numbers::pi * (0.45 * 48000.0) / 48000.0));
    EXPECT_DOUBLE_EQ (designSvfTpt (r, 0.0, 48000.0), std::tan (std::numbers::pi * 10.0 / 48000.0));
}

// The three-box Gaussian and the one-axis box blur: radii, edge rules and sparse lines.
#include "look/Blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

using namespace Wembrix::UI;

TEST (Blur, GaussianBoxRadii)
{
    const struct
    {
        float sigma;
        std::array<int, 3> radii;
    } cases[] = {
        { 0.5f, { 0, 0, 0 } }, { 1.0f, { 0, 0, 1 } },   { 2.0f, { 1, 1, 2 } },
        { 3.0f, { 2, 2, 3 } }, { 10.0f, { 9, 9, 10 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (gaussianBoxRadii (c.sigma), c.radii) << c.sigma;
}

TEST (Blur, GaussianLeavesTheImageWhenThereIsNothingToBlur)
{
    std::vector<float> image (7 * 5), temp (image.size());
    std::iota (image.begin(), image.end(), 0.0f);
    const auto original = image;
    for (const float sigma : { 0.5f, 0.0f, -2.0f, std::nanf ("") })
    {
        gaussianBlur (image.data(), temp.data(), 7, 5, sigma, false);
        EXPECT_EQ (image, original) << sigma;
    }
}

TEST (Blur, GaussianOfSigmaOneIsOneThreeTapBox)
{
    // Only the third box blurs, with radius 1: a single spike spreads to a 3 x 3 square of 1/9.
    std::vector<float> image (5 * 5, 0.0f), temp (image.size());
    image[12] = 9.0f;
    gaussianBlur (image.data(), temp.data(), 5, 5, 1.0f, true);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_FLOAT_EQ (image[(size_t) (y * 5 + x)], std::abs (x - 2) <= 1 && std::abs (y - 2) <= 1 ? 1.0f : 0.0f)
                << x << "," << y;
}

TEST (Blur, ZeroEdgesDarkenClampedEdgesKeepAConstant)
{
    const int w = 20, h = 12;
    std::vector<float> zero (w * h, 0.5f), clamped (w * h, 0.5f), temp (w * h);
    gaussianBlur (zero.data(), temp.data(), w, h, 3.0f, false);
    gaussianBlur (clamped.data(), temp.data(), w, h, 3.0f, true);
    for (const float v : clamped)
        EXPECT_FLOAT_EQ (v, 0.5f);
    EXPECT_LT (zero[0], 0.3f);  // the corner loses most
    EXPECT_LT (zero[0], zero[w / 2]);  // more than the middle of an edge
    EXPECT_LT (zero[w / 2], zero[(h / 2) * w + w / 2]);
    // Radii 0, 0, 1 over a single row: along the row the end sample averages two of its three
    // taps, down its one-sample column one of three.
    std::vector<float> line (20, 1.0f), lineTemp (20);
    gaussianBlur (line.data(), lineTemp.data(), 20, 1, 0.8f, false);
    EXPECT_FLOAT_EQ (line[0], 2.0f / 9.0f);
    EXPECT_FLOAT_EQ (line[10], 1.0f / 3.0f);
}

TEST (Blur, BoxPassRadiusAndSparseLines)
{
    // A spike spreads over 3 x (2r) + 1 samples after three passes of radius r.
    const struct
    {
        float sigma;
        int radius;
    } cases[] = { { 0.25f, 1 }, { 1.0f, 1 }, { 2.5f, 2 }, { 3.5f, 4 } };
    for (const auto& c : cases)
    {
        const int w = 41;
        std::vector<float> image (w, 0.0f);
        image[20] = 1.0f;
        boxBlurPass (image, w, 1, c.sigma, true);
        int spread = 0;
        for (const float v : image)
            spread += v > 0.0f ? 1 : 0;
        EXPECT_EQ (spread, 6 * c.radius + 1) << c.sigma;
        EXPECT_NEAR (std::accumulate (image.begin(), image.end(), 0.0f), 1.0f, 1e-5f);
    }

    // Columns: a row of zeros and negatives stays zero, the column with a positive sample blurs.
    std::vector<float> image { -1.0f, 0.0f, 1.0f,  //
                               -1.0f, 0.0f, 0.0f,  //
                               -1.0f, 0.0f, 0.0f };
    boxBlurPass (image, 3, 3, 1.0f, false);
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ (image[(size_t) (y * 3)], 0.0f);
        EXPECT_EQ (image[(size_t) (y * 3 + 1)], 0.0f);
        EXPECT_GT (image[(size_t) (y * 3 + 2)], 0.0f);
    }
}

TEST (Blur, RepeatsBitForBit)
{
    const int w = 64, h = 48;
    std::vector<float> a (w * h), temp (w * h);
    std::uint32_t state = 12345;
    for (auto& v : a)
        v = (float) ((state = state * 1664525u + 1013904223u) >> 8) / 16777216.0f;
    auto b = a;
    gaussianBlur (a.data(), temp.data(), w, h, 4.3f, false);
    gaussianBlur (b.data(), temp.data(), w, h, 4.3f, false);
    EXPECT_EQ (0, std::memcmp (a.data(), b.data(), a.size() * sizeof (float)));
}

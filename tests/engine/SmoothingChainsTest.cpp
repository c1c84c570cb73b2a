// The reference's smoothing passes run as chains side by side: the plain passes' values bit for
// bit, whether the chains meet the plain states (the usual case) or must be run again.
#include "engine/SmoothingChains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Wembrix::DSP;

namespace
{
std::vector<float> plainUp (const std::vector<float>& v, float w, float offset)
{
    std::vector<float> out (v.size());
    float a = v.front();
    for (size_t i = 0; i < v.size(); ++i)
    {
        a = v[i] + (a - v[i]) * w;
        out[i] = a - offset;
    }
    return out;
}

std::vector<float> plainDown (std::vector<float> v, float w)
{
    float b = v.back();
    for (int i = (int) v.size() - 1; i >= 0; --i)
    {
        b = v[(size_t) i] + (b - v[(size_t) i]) * w;
        v[(size_t) i] = b;
    }
    return v;
}
}  // namespace

TEST (SmoothingChains, MatchThePlainPassBitForBit)
{
    struct Case
    {
        int n;
        float w;
        float spread;  // dB around -80
        bool stepped = false;  // levels on the medians' 0.5 dB grid, held for 60 to 200 bins
    };
    // The engine's weight, as at 44.1 to 48 kHz (1025 bins) and at HIGH (2049); spectra from flat
    // to wild; a weight so near 1 that the chains never meet the plain values and are run again; a
    // pass too short to split. On held levels a chain can arrive a unit in the last place off the
    // plain state and stay so until the level moves: it is run again only until it meets it.
    const float w = std::exp (-1.0f / 3.0f);
    const Case cases[] = { { 1025, w, 0.5f },       { 1025, w, 60.0f },       { 2049, w, 20.0f },
                           { 2049, w, 140.0f },     { 4097, w, 60.0f },       { 2049, 0.9999f, 60.0f },
                           { 1025, 0.999f, 60.0f }, { 500, w, 60.0f },        { 864, w, 60.0f },
                           { 867, w, 60.0f },       { 1025, w, 3.0f, true },  { 2049, w, 3.0f, true } };
    std::mt19937 random (7);
    for (const auto& c : cases)
        for (int trial = 0; trial < 20; ++trial)
        {
            std::normal_distribution<float> level (-80.0f, c.spread);
            std::vector<float> v ((size_t) c.n);
            if (c.stepped)
            {
                std::uniform_int_distribution<int> hold (60, 200);
                float held = -60.25f;
                for (size_t i = 0; i < v.size();)
                {
                    for (int k = hold (random); k > 0 && i < v.size(); --k)
                        v[i++] = held;
                    held += 0.5f * std::round (level (random) + 80.0f);
                }
            }
            else
            {
                for (auto& x : v)
                    x = level (random);
            }
            if (trial == 1)
                v[(size_t) c.n / 2] = -0.0f;
            if (trial == 2)
                std::fill (v.begin(), v.end(), -140.0f);
            const auto expectedUp = plainUp (v, c.w, 4.0f);
            std::vector<float> up ((size_t) c.n, 0.0f);
            smoothUp (v.data(), up.data(), c.n, c.w, 4.0f);
            ASSERT_EQ (std::memcmp (up.data(), expectedUp.data(), sizeof (float) * v.size()), 0)
                << "up " << c.n << " " << c.w << " " << c.spread << " " << trial;

            const auto expectedDown = plainDown (v, c.w);
            std::vector<float> scratch ((size_t) c.n, 0.0f);
            smoothDown (v.data(), scratch.data(), c.n, c.w);
            ASSERT_EQ (std::memcmp (v.data(), expectedDown.data(), sizeof (float) * v.size()), 0)
                << "down " << c.n << " " << c.w << " " << c.spread << " " << trial;
        }
}

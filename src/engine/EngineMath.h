// Small numeric helpers of the engine: limits that turn NaN into the lower bound (std::clamp
// lets it through), a finiteness fallback, round-half-to-even, the input sample guard and the
// fast logarithm of the key and display levels.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Wembrix::DSP
{
template <typename T>
constexpr T limit (T x, T lo, T hi) noexcept
{
    return x >= lo ? (x <= hi ? x : hi) : lo;
}

template <typename T>
inline T finiteOr (T x, T fallback) noexcept
{
    return std::isfinite (x) ? x : fallback;
}

// Nearest integer, a value exactly halfway going to the even neighbour.
inline int roundHalfEven (double x) noexcept
{
    const double lower = std::floor (x);
    const double diff = x - lower;
    auto n = (long long) lower;
    if (diff > 0.5 || (diff == 0.5 && (n % 2) != 0))
        ++n;
    return (int) n;
}

// std::lround of a non-negative x below 2^31 without the library call (the fraction x - trunc x is
// exact, so halves round up as lround rounds them).
inline int roundNonNegative (double x) noexcept
{
    const auto whole = (int) x;
    return x - (double) whole >= 0.5 ? whole + 1 : whole;
}

// An input sample as the analysis reads it: beyond +-10000 or not a number counts as silence.
inline float guardedSample (float x) noexcept { return std::abs (x) <= 10000.0f ? x : 0.0f; }

// log2 x from the float's exponent and a five-term series of the mantissa m, d = (m - 1)/(m + 1):
// accurate to about 1e-6 for positive normal x, and much cheaper than std::log.
inline float fastLog2 (float x) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &x, sizeof bits);
    const auto exponent = (int) ((bits >> 23) & 0xffu) - 127;
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m = 1.0f;
    std::memcpy (&m, &bits, sizeof m);
    const float d = (m - 1.0f) / (m + 1.0f);
    const float d2 = d * d;
    const float series = d * (1.0f + d2 * (0.33333334f + d2 * (0.2f + d2 * (0.14285713f + d2 * 0.11111111f))));
    return (float) exponent + 2.88539f * series;
}

// 10 log10 x through fastLog2.
inline float fastDecibels (float power) noexcept { return 3.0103f * fastLog2 (power); }
// The excess of a bin over its threshold with a quadratic knee 2 dB either side (HARD: none).
inline float softKnee (float x, bool hard = false) noexcept
{
    if (hard)
        return x > 0.0f ? x : 0.0f;
    if (x <= -2.0f)
        return 0.0f;
    if (x >= 2.0f)
        return x;
    return (x + 2.0f) * (x + 2.0f) * 0.125f;
}
}  // namespace Wembrix::DSP

// Small numeric helpers of the engine: limits that turn NaN into the lower bound (std::clamp
// lets it through), a finiteness fallback, round-half-to-even and the input sample guard.
#pragma once

#include <cmath>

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

// An input sample as the analysis reads it: beyond +-10000 or not a number counts as silence.
inline float guardedSample (float x) noexcept
{
    return std::abs (x) <= 10000.0f ? x : 0.0f;
}
} // namespace Wembrix::DSP

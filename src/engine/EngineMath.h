// Small numeric helpers of the engine: limits that turn NaN into the lower bound (std::clamp
// lets it through), a finiteness fallback and round-half-to-even.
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
} // namespace Wembrix::DSP

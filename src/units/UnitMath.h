// Small helpers the unit kinds share: the 0..1 limit that turns NaN into 0, choice indices of
// macro values, and the finiteness test that lets a kind reset a state that went bad.
#pragma once

#include "engine/EngineMath.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr float twoPiF = (float) twoPi;

inline float clamp01 (float x) noexcept { return limit (x, 0.0f, 1.0f); }

// The choice a macro value selects among `count`: int(x (count - 0.01)), limited to 0..count-1.
inline int choiceIndex (float x, int count) noexcept
{
    return std::clamp ((int) (limit (x, 0.0f, 1.0f) * ((float) count - 0.01f)), 0, count - 1);
}

// Whether every value is finite; a kind whose running state fails this clears it.
template <typename... T>
bool allFinite (T... values) noexcept
{
    return (std::isfinite (values) && ...);
}
}  // namespace Wembrix::DSP

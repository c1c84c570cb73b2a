// The texts the rack state stores for its choices, one table per list for both the reader and the
// writer; a value is its name's index.
#pragma once

#include <array>
#include <cstddef>

namespace Wembrix::DSP
{
// clang-format off
inline constexpr std::array workBandShapeNames { "BELL", "LOW CUT", "HIGH CUT", "LOW SHELF", "HIGH SHELF" };
inline constexpr std::array bandTargetNames    { "STEREO", "MID", "SIDE", "LEFT", "RIGHT" };
inline constexpr std::array eqCharacterNames   { "OFF", "TUBE", "TAPE", "IRON", "CLASS A" };
inline constexpr std::array lfoShapeNames      { "SINE", "TRI", "SAW", "SQUARE", "RANDOM" };
inline constexpr std::array loudnessModeNames  { "INTEGRATED", "SHORT", "MOMENTARY" };
inline constexpr std::array modSourceNames     { "OFF", "LFO 1", "LFO 2", "ENV" };
inline constexpr std::array modTargetNames     { "GAIN", "FREQ", "Q" };
// clang-format on

// The name of a value; the list's first name for a value outside the list.
template <std::size_t N>
constexpr const char* nameOrFirst (const std::array<const char*, N>& names, int value) noexcept
{
    return value >= 0 && value < (int) N ? names[(std::size_t) value] : names[0];
}
}  // namespace Wembrix::DSP

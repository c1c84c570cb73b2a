// DISPERSER: a cascade of up to 32 identical second-order all-pass sections per channel that
// smears the phase around one frequency without changing the magnitude, mixed with the dry signal.
#pragma once

#include "units/UnitChunk.h"

#include <array>

namespace Wembrix::DSP
{
class DisperserEngine
{
public:
    static constexpr int maxSections = 32;

    // Stores the rate (48000 when not above 0) and zeroes every section state.
    void prepare (double sampleRate);
    // Macros: FREQ, PEAKS (1..32 sections), Q, MIX. At MIX 0.0001 or less the chunk passes and the
    // states stand; sections that fall out of use keep their states.
    void process (UnitChunk& chunk);

    std::array<std::array<std::array<double, 2>, maxSections>, 2> states {};
    double sampleRate = 48000.0;
    float frequency = 800.0f, q = 4.0f, mix = 1.0f;
    int sections = 8;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};
}  // namespace Wembrix::DSP

// GRIT: band-passed noise whose level follows the signal's envelope, crossfaded by BITE towards
// noise multiplied by the signal itself.
#pragma once

#include "units/UnitChunk.h"

#include <array>
#include <cstdint>

namespace Wembrix::DSP
{
struct GritState
{
    struct Channel
    {
        float envelope = 0.0f;
        float s1 = 0.0f, s2 = 0.0f;  // filter integrators
        uint32_t noise = 0;
    };

    GritState();

    double sampleRate = 48000.0;
    float amount = 0.0f, bite = 0.3f, mix = 0.0f;
    float g = 0.1f, k = 0.5f;  // filter gain and half damping
    float attack = 0.9f, release = 0.999f;
    std::array<Channel, 2> channels {};

    // Clears envelopes and filters; the noise generators run on across preparations.
    void prepare (double fs);
    // Macros: AMOUNT, TONE, BITE, MIX. Unless both AMOUNT and MIX exceed 0.001 the chunk passes and
    // the state, noise included, stands.
    void process (UnitChunk& chunk);
};
}  // namespace Wembrix::DSP

// BITCRUSHER: sample-and-hold rate reduction with amplitude quantisation, then a one-pole low-pass.
#pragma once

#include "units/UnitChunk.h"

#include <array>

namespace Wembrix::DSP
{
struct CrusherState
{
    struct Channel
    {
        float held = 0.0f;
        double holdPhase = 0.0;
        float lowPass = 0.0f;
    };

    double sampleRate = 48000.0;
    float bits = 12.0f, holdRate = 48000.0f, tone = 0.5f, mix = 0.0f;
    std::array<Channel, 2> channels {};

    void prepare (double fs);
    // Macros: BITS, RATE, TONE, MIX. At MIX 0.001 or less the chunk passes and the state stands.
    void process (UnitChunk& chunk);
};
}  // namespace Wembrix::DSP

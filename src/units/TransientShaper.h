// TRANSIENT: a transient shaper driven by the difference of a fast and a slow envelope follower.
#pragma once

#include "units/UnitChunk.h"

#include <array>

namespace Wembrix::DSP
{
struct TransientState
{
    struct Channel
    {
        float fast = 0.0f, slow = 0.0f;
    };

    double sampleRate = 48000.0;
    float attack = 0.0f, sustain = 0.0f;  // -1..1
    float outputGain = 1.0f;
    float fastRise = 0.1f, fastFall = 0.01f, slowRise = 0.01f, slowFall = 0.001f;
    std::array<Channel, 2> channels {};

    void prepare (double fs);
    // Macros: ATTACK, SUSTAIN, SPEED, MIX (unclamped), and GAIN as macro 5.
    void process (UnitChunk& chunk);
};
}  // namespace Wembrix::DSP

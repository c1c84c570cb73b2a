// EXCITER: adds saturated content from above a corner frequency, odd-order soft clipping blended
// with a half-wave shape's even harmonics.
#pragma once

#include "units/UnitChunk.h"

#include <array>

namespace Wembrix::DSP
{
struct ExciterState
{
    struct Channel
    {
        float lowPass = 0.0f, dc = 0.0f;
    };

    double sampleRate = 48000.0;
    float bandCoefficient = 0.5f, dcCoefficient = 0.001f;
    float amount = 0.0f, character = 0.0f;
    std::array<Channel, 2> channels {};

    void prepare (double fs);
    // Macros: FREQ, AMOUNT, CHAR, MIX (unclamped). The filters run even at AMOUNT 0.
    void process (UnitChunk& chunk);
};
}  // namespace Wembrix::DSP

// UTILITY: gain, balance, polarity per channel and mono bass; no mix.
#pragma once

#include "units/UnitChunk.h"

namespace Wembrix::DSP
{
struct UtilityState
{
    double sampleRate = 48000.0;
    float gain = 1.0f, balance = 0.0f;
    float polarityLeft = 1.0f, polarityRight = 1.0f;
    float monoCoefficient = 0.05f;
    float sideLowPass = 0.0f;
    bool monoBass = false;

    void prepare (double fs);
    // Macros: GAIN, BAL, PHASE (PHASE OK, FLIP L, FLIP R, FLIP BOTH), MONO<.
    void process (UnitChunk& chunk);
};
}  // namespace Wembrix::DSP

// GATE: a rhythmic amplitude gate whose gain follows a soft square wave, free or synced to the
// host tempo.
#pragma once

#include "units/UnitChunk.h"

namespace Wembrix::DSP
{
struct GateState
{
    double sampleRate = 48000.0;
    double phase = 0.0;  // 0..1
    float rate = 4.0f, shape = 0.5f, depth = 1.0f, mix = 0.0f;
    float gain = 1.0f;  // smoothed

    void prepare (double fs);
    // Macros: RATE, SHAPE, DEPTH, MIX; the chunk's sync flag and tempo. At MIX 0.001 or less the
    // chunk passes and phase and gain stand.
    void process (UnitChunk& chunk);
};

// The GATE rate in Hz: synced one period per note division, free 0.05 + 16 x; limited to 0.05..24.
float gateRateHz (float rateMacro, bool sync, double bpm) noexcept;
}  // namespace Wembrix::DSP

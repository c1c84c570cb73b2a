// RING MOD: the signal times a sine carrier, blended from ring to amplitude modulation, with the
// right carrier detuned by up to 2 %.
#pragma once

#include "units/UnitChunk.h"

namespace Wembrix::DSP
{
struct RingModState
{
    double sampleRate = 48000.0;
    double phaseLeft = 0.0, phaseRight = 0.0;  // 0..1
    float frequency = 220.0f, shape = 0.0f, spread = 0.0f, mix = 0.0f;

    void prepare (double fs);
    // Macros: FREQ, SHAPE, SPREAD, MIX. At MIX 0.001 or less the chunk passes and the phases stand.
    void process (UnitChunk& chunk);
};
}  // namespace Wembrix::DSP

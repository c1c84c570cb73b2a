// WIDENER: scales the side signal above a bass corner, removes it below, and trims the level;
// a mono lane passes untouched.
#pragma once

#include "units/UnitChunk.h"

namespace Wembrix::DSP
{
struct WidenerState
{
    double sampleRate = 48000.0;
    float width = 1.0f, coefficient = 0.05f;
    float sideLowPass = 0.0f;
    float gain = 1.0f;

    void prepare (double fs);
    // Macros: WIDTH, BASS, TRIM.
    void process (UnitChunk& chunk);
};
}  // namespace Wembrix::DSP

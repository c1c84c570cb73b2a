// The pixel grid's per-row passes that run once per cell every frame, written so that they run
// vectorised where the processor allows (SSE2 on x86-64), with the plain loops as the reference
// and fallback: both give the same bytes.
#pragma once

#include "look/SkinColours.h"

#include <cstdint>

namespace Wembrix::UI::GridRows
{
// The cells of one row that a layer lights (value above the dither threshold) take the layer:
// owned (1), its colour as their base, and no glow from the layers before.
struct LightTargets
{
    uint32_t* owned;
    float *red, *green, *blue;
    float *baseRed, *baseGreen, *baseBlue;
};
void lightRow (int n, const float* values, const float* thresholds, Rgb colour, const LightTargets& row);
void lightRowPlain (int n, const float* values, const float* thresholds, Rgb colour, const LightTargets& row);

// solid[x] = 1 where owned[x] is not 0, else 0.
void markSolid (int n, const uint32_t* owned, uint8_t* solid);
void markSolidPlain (int n, const uint32_t* owned, uint8_t* solid);
}  // namespace Wembrix::UI::GridRows

// SHARPNESS to detection width and back, the minimum neighbourhood for a width, and the signed
// position of a frequency around 1 kHz that the tilts scale with. Pure functions, any thread.
#pragma once

namespace Wembrix::DSP
{
constexpr float minimumDetectWidth = 0.237f;

// SHARPNESS 0..1 to detection width: 0.9 - 0.78 s, never below 0.237.
float detailToWidth (float sharpness);
// The inverse; widths below 0.237 map onto SHARPNESS 0.85..1 (0.01 gives 1).
float widthToDetail (float width);
// Minimum median half-width in bins for a width: 24 from 0.237 up, down to 3.
int detailToResolution (float width);
// -1 below 40 Hz, 0 at 1 kHz, +1 from 16 kHz, logarithmic between.
float frequencyPosition (double hz);
}  // namespace Wembrix::DSP

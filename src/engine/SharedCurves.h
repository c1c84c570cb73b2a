// Control curves that the DSP layer shares with the shell's parameter texts: the macro laws the
// engine applies and the raised-cosine crossfade of the cut shapes. Pure functions, any thread.
#pragma once

namespace Wembrix::DSP
{
// ATTACK macro 0..1 to seconds: 0.002 x 25^(2x - 1), exactly 0.002 at 0.5.
float attackSecondsFromNormalized (float v);
// RELEASE macro 0..1 to seconds: 0.06 x 8^(2x - 1) up to 0.75, continued smoothly to 2 s at 1.
float releaseTimeFromNormalized (float v);
// RESONANCE FOCUS 0..1 to the excess exponent 2^(2x - 1), exactly 1 at 0.5.
float focusFromNormalized (float v);
// SENSITIVITY 0..1 to 0..18 dB.
float normalizedToSensitivityDb (float v);
// Maximum cut 0..1 to -1..-71 dB.
float normalizedToCeilingDb (float v);
// r = a / b when aOverB, else b / a: 1 from r >= 1, 0 at r <= 0.8, raised cosine in log r between.
float ratioCrossfade (double a, double b, bool aOverB);
}  // namespace Wembrix::DSP

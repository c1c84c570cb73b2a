// Curves that turn the tilt pair, SHARPNESS and TRANSIENTS into the numbers the engine's tables
// and gain stages use. Pure functions, any thread.
#pragma once

namespace Wembrix::DSP
{
// Threshold weighting in dB at f Hz (f taken as at least 1): +3 dB per octave below 300 Hz, plus
// `low` dB per octave below 1 kHz and `high` dB per octave above it, rising away from 1 kHz.
float tiltWeightDb (double hz, float low, float high);

// 12^((s - 0.85) / 0.15) above 0.85, else 1 (12 at SHARPNESS 1).
float sharpnessCurveAt (float sharpness);
// 1 - 0.7 (s - 0.85) / 0.15 above 0.85, else 1 (0.3 at SHARPNESS 1).
float sharpWidthScaleAt (float sharpness);
// 0.25 ((0.85 - s) / 0.85)^2 below 0.85, else 0 (0.25 at SHARPNESS 0).
float sharpLowBoostAt (float sharpness);

// Per-hop smoothing factor of the excess: time constant 0.5 s at TRANSIENTS 0, 10 ms at 1.
float transientCoefficient (float transients, double sampleRate, int hopSize);
}  // namespace Wembrix::DSP

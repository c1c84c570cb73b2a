// Tilt weighting, sharpness curves and the transient coefficient.
#include "engine/MacroCurves.h"

#include "engine/EngineMath.h"

#include <cmath>

namespace Wembrix::DSP
{
float tiltWeightDb (double hz, float low, float high)
{
    // The frequency is floored at 1 Hz so both log2 terms stay finite.
    const double f = hz >= 1.0 ? hz : 1.0;
    const double bass = f < 300.0 ? 3.0 * std::log2 (300.0 / f) : 0.0;
    // A non-finite slope counts as 0 dB per octave.
    const float slope = f < 1000.0 ? finiteOr (low, 0.0f) : finiteOr (high, 0.0f);
    // Example: at 250 Hz with low 2, bass is 3·log2(1.2) ≈ 0.79 dB and the slope term adds 2·2 = 4
    // dB, about 4.8 dB in all.
    return (float) (bass - std::log2 (f / 1000.0) * slope);
}

float sharpnessCurveAt (float sharpness)
{
    const float s = limit (sharpness, 0.0f, 1.0f);
    return s > 0.85f ? std::pow (12.0f, (s - 0.85f) / 0.15f) : 1.0f;
}

float sharpWidthScaleAt (float sharpness)
{
    const float s = limit (sharpness, 0.0f, 1.0f);
    return s > 0.85f ? 1.0f - 0.7f * (s - 0.85f) / 0.15f : 1.0f;
}

float sharpLowBoostAt (float sharpness)
{
    const float s = limit (sharpness, 0.0f, 1.0f);
    if (! (s < 0.85f))
        return 0.0f;
    const float d = (0.85f - s) / 0.85f;
    return 0.25f * d * d;
}

float transientCoefficient (float transients, double sampleRate, int hopSize)
{
    // A rate of zero or below falls back to 48 kHz.
    const double fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    const double seconds = std::pow (0.02, (double) limit (transients, 0.0f, 1.0f)) * 0.5;
    // Example: TRANSIENTS 0 and hop 512 at 48 kHz give exp(−512/24000) ≈ 0.979.
    return (float) std::exp (-hopSize / (seconds * fs));
}
}  // namespace Wembrix::DSP

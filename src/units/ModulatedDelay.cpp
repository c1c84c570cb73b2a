// The bucket-brigade filter pair of the modulated-delay kinds.
#include "units/ModulatedDelay.h"

#include <algorithm>
#include <numbers>

namespace Wembrix::DSP
{
void BucketBrigadeFilter::design (int stages, double delaySeconds, double sampleRate) noexcept
{
    // A floor of 0.1 ms keeps the division finite at zero delay.
    const double d = std::max (delaySeconds, 0.0001);
    // Example: 1024 buckets at 10 ms clock at 51.2 kHz, giving fc = 17067 Hz, which is within the
    // 21.6 kHz limit at 48 kHz.
    const double fc = std::max (std::min (stages / (2.0 * d) / 3.0, 0.45 * sampleRate), 50.0);
    const double w = 2.0 * std::numbers::pi * fc / sampleRate;
    // alpha = sin(w) / 2 gives a Q of 1 in the bilinear low-pass coefficients, all of which are
    // divided by a0.
    const double cosine = std::cos (w), alpha = std::sin (w) / 2.0;
    const double a0 = 1.0 + alpha;
    b0 = (float) ((1.0 - cosine) / 2.0 / a0);
    b1 = (float) ((1.0 - cosine) / a0);
    a1 = (float) (-2.0 * cosine / a0);
    a2 = (float) ((1.0 - alpha) / a0);
    // The one-pole's gain is prewarped to the same cutoff.
    onePole = (float) std::tan (w / 2.0);
}

float BucketBrigadeFilter::process (float x) noexcept
{
    // Direct form I, with b0 serving again as b2 because the low-pass has b2 = b0.
    const float y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    // A trapezoidal one-pole low-pass.
    const float v = (y - onePoleState) * onePole / (1.0f + onePole);
    const float out = v + onePoleState;
    onePoleState = out + v;
    return out;
}
}  // namespace Wembrix::DSP

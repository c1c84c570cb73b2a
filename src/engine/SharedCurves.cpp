// Control curves shared by the DSP layer and the parameter texts.
#include "engine/SharedCurves.h"

#include "engine/EngineMath.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
namespace
{
constexpr double ln8 = 2.0794415416798357;
constexpr double releaseKnee = 0.16970562748477142;  // 0.06 sqrt 8: 169.7 ms at 0.75
}  // namespace

float attackSecondsFromNormalized (float v)
{
    const float e = 2.0f * limit (v, 0.0f, 1.0f) - 1.0f;
    // Example: v = 1 gives e = 1, so 0.002 x 25 = 0.05 s.
    return e == 0.0f ? 0.002f : 0.002f * std::pow (25.0f, e);
}

float releaseTimeFromNormalized (float v)
{
    const float a = limit (v, 0.0f, 1.0f);
    if (a <= 0.75f)
    {
        const float e = 2.0f * a - 1.0f;
        return e == 0.0f ? 0.06f : 0.06f * std::pow (8.0f, e);
    }
    if (a >= 1.0f)
        return 2.0f;
    const double b = (double) a - 0.75;
    // Quadratic in b in the log domain: at b = 0 it matches the lower curve's value and log slope
    // 2 ln 8, and at b = 0.25 the exponent reduces to log(2 / releaseKnee), giving exactly 2 s.
    return (float) (releaseKnee * std::exp (2.0 * ln8 * b + 16.0 * (std::log (2.0 / releaseKnee) - 0.5 * ln8) * b * b));
}

float focusFromNormalized (float v)
{
    const float e = 2.0f * limit (v, 0.0f, 1.0f) - 1.0f;
    return e == 0.0f ? 1.0f : std::exp2 (e);
}

float normalizedToSensitivityDb (float v) { return limit (limit (v, 0.0f, 1.0f) * 18.0f, 0.0f, 18.0f); }
float normalizedToCeilingDb (float v) { return -(limit (v, 0.0f, 1.0f) * 70.0f + 1.0f); }

float ratioCrossfade (double a, double b, bool aOverB)
{
    const double r = aOverB ? a / b : b / a;
    if (r >= 1.0)
        return 1.0f;
    // Written as a negated comparison so that a NaN ratio, for example from 0 / 0, also yields 0.
    if (! (r > 0.8))
        return 0.0f;
    // Half-way point: r = 0.8 x sqrt 1.25 ≈ 0.894 makes the log quotient 0.5, so the cosine is 0
    // and the result is 0.5.
    return (float) (0.5 - 0.5 * std::cos (std::numbers::pi * std::log (r / 0.8) / std::log (1.25)));
}
}  // namespace Wembrix::DSP

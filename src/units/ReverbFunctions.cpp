// The reverb family's numeric functions.
#include "units/ReverbFunctions.h"

#include "engine/EngineMath.h"
#include "units/UnitMath.h"

#include <cmath>

namespace Wembrix::DSP
{
double hashUnit (uint32_t x) noexcept
{
    x ^= x >> 13;
    x *= 1274126177u;
    x ^= x >> 16;
    return (double) x / 4294967296.0;
}

namespace
{
float onePole (double hz, double floorHz, double fs) noexcept
{
    const double f = limit (hz, floorHz, std::max (floorHz, 0.45 * fs));
    return (float) (1.0 - std::exp (-twoPi * f / fs));
}
}  // namespace

float onePoleCoefficient10 (double hz, double fs) noexcept { return onePole (hz, 10.0, fs); }

float onePoleCoefficient20 (double hz, double fs) noexcept { return onePole (hz, 20.0, fs); }

double designSvfTpt (SvfTptCoefficients& r, double cutoff, double fs) noexcept
{
    // Below 22.2 Hz of rate the upper limit wins; a cutoff that is not a number reads as 10 Hz.
    const double f = std::min (cutoff >= 10.0 ? cutoff : 10.0, 0.45 * fs);
    r.g = std::tan (std::numbers::pi * f / fs);
    r.a1 = 1.0 / (1.0 + r.g * (r.g + r.k));
    r.a2 = r.g * r.a1;
    r.a3 = r.g * r.a2;
    return r.g;
}
}  // namespace Wembrix::DSP

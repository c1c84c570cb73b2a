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

float hermite4 (const float* ring, int length, double position) noexcept
{
    if (length < 1)
        return 0.0f;
    auto i = (int) position;
    const auto f = (float) (position - i);
    if (i < 0 || i >= length)
        i = ((i % length) + length) % length;
    const int before = i == 0 ? length - 1 : i - 1;
    int after = i + 1;
    if (after >= length)
        after -= length;
    int further = after + 1;
    if (further >= length)
        further -= length;
    const float xm1 = ring[before], x0 = ring[i], x1 = ring[after], x2 = ring[further];
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * f + c2) * f + c1) * f + x0;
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
    const double f = limit (cutoff, 10.0, std::max (10.0, 0.45 * fs));
    r.g = std::tan (std::numbers::pi * f / fs);
    r.a1 = 1.0 / (1.0 + r.g * (r.g + r.k));
    r.a2 = r.g * r.a1;
    r.a3 = r.g * r.g * r.a1;
    return r.g;
}
}  // namespace Wembrix::DSP

// Designs of the BOOMRIG engine's state-variable sections and one-poles.
#include "units/BoomrigFilters.h"

#include <algorithm>

namespace Wembrix::DSP::Boomrig
{
namespace
{
constexpr double pi = 3.14159265358979323846;
}

void SvfSection::design (double hz, double rate) noexcept
{
    const double f = std::min (std::max (hz, 10.0), 0.45 * rate);
    g = std::tan (pi * f / rate);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
    clear();
}

void OnePole::design (double hz, double rate) noexcept
{
    const double g = std::tan (pi * std::min (hz, 0.45 * rate) / rate);
    coefficient = g / (1.0 + g);
    state = 0.0;
}
}  // namespace Wembrix::DSP::Boomrig

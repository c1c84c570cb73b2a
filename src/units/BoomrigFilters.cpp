// Designs of the BOOMRIG engine's state-variable sections (the reverb family's design) and
// one-poles.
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
    designSvfTpt (*this, hz, rate);
    clear();
}

void OnePole::design (double hz, double rate) noexcept
{
    const double g = std::tan (pi * std::min (hz, 0.45 * rate) / rate);
    coefficient = g / (1.0 + g);
    state = 0.0;
}
}  // namespace Wembrix::DSP::Boomrig

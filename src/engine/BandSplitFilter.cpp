// Butterworth edge design for the band-split filters.
#include "engine/BandSplitFilter.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
namespace
{
// 2 cos((2m + 1) pi / 16) for m = 3, 2, 1, 0: the section dampings of an 8th-order Butterworth.
constexpr std::array<double, 4> butterworthDamping { 0.39018064403225666, 1.1111404660392046, 1.6629392246050905,
                                                     1.9615705608064609 };
}  // namespace

void designBandSplitEdge (BandSplitEdge& edge, double hz, double sampleRate) noexcept
{
    const double g = std::tan (std::numbers::pi * hz / sampleRate);
    for (size_t i = 0; i < edge.size(); ++i)
    {
        auto& section = edge[i];
        section.g = g;
        section.k = butterworthDamping[i];
        section.a1 = 1.0 / (1.0 + g * (g + section.k));
        section.a2 = g * section.a1;
        section.a3 = g * section.a2;
    }
}
}  // namespace Wembrix::DSP

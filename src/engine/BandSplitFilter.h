// The band-split filter of one solo region: 8th-order Butterworth high-pass and low-pass edges,
// each four state-variable sections, run in double precision.
#pragma once

#include <array>
#include <cstddef>

namespace Wembrix::DSP
{
// A low-pass edge at this frequency stands for "no low-pass".
constexpr double bandSplitNoEdge = 1e300;

// One second-order state-variable section (trapezoidal integrators), with one state pair per
// channel.
struct BandSplitSection
{
    double g = 0.0;  // tan(pi f / fs) of the edge frequency
    double k = 1.0;  // damping
    double a1 = 1.0;
    double a2 = 0.0;
    double a3 = 0.0;
    std::array<double, 2> ic1 {};
    std::array<double, 2> ic2 {};

    // Advances channel c by one sample x; gives the band-pass and low-pass outputs.
    void tick (int c, double x, double& band, double& low) noexcept
    {
        double& s1 = ic1[static_cast<std::size_t> (c)];
        double& s2 = ic2[static_cast<std::size_t> (c)];
        const double v3 = x - s2;
        band = a1 * s1 + a2 * v3;
        low = s2 + a2 * s1 + a3 * v3;
        s1 = 2.0 * band - s1;
        s2 = 2.0 * low - s2;
    }
};

using BandSplitEdge = std::array<BandSplitSection, 4>;

// Sets an edge's four sections to a Butterworth response at frequency hz for the given rate. The
// integrator states are kept, so an edge that moves glides on without a reset.
void designBandSplitEdge (BandSplitEdge& edge, double hz, double sampleRate) noexcept;

struct BandSplitFilter
{
    double lo = 0.0;  // high-pass edge in Hz, 0 = none
    double hi = 0.0;  // low-pass edge in Hz, bandSplitNoEdge = none
    bool highPassOn = false;
    bool lowPassOn = false;
    BandSplitEdge highPass {};
    BandSplitEdge lowPass {};

    // Filters one sample of channel c (0 or 1). A record with neither edge passes its input.
    double process (int c, double x) noexcept
    {
        double band = 0.0, low = 0.0;
        if (highPassOn)
            for (auto& section : highPass)
            {
                section.tick (c, x, band, low);
                x = x - section.k * band - low;
            }
        if (lowPassOn)
            for (auto& section : lowPass)
            {
                section.tick (c, x, band, low);
                x = low;
            }
        return x;
    }
};
}  // namespace Wembrix::DSP

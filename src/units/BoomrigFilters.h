// The small filters of the BOOMRIG engine: the state-variable section and the Linkwitz-Riley triple
// built from three of them (crossover or all-pass), the 256-sample delay ring and the one-pole.
#pragma once

#include "units/ReverbFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Wembrix::DSP::Boomrig
{
// One trapezoidal state-variable section with Butterworth damping.
struct SvfSection : SvfTptCoefficients
{
    double s1 = 0.0, s2 = 0.0;

    SvfSection() noexcept { k = 1.4142135623730951; }

    // Designs at hz (limited to 10 .. 0.45 rate) and zeroes the states.
    void design (double hz, double rate) noexcept;
    void clear() noexcept { s1 = s2 = 0.0; }

    // One step: the band output y1 and the low-pass output y2.
    void step (double x, double& band, double& low) noexcept
    {
        const double e = x - s2;
        band = a1 * s1 + a2 * e;
        low = s2 + a2 * s1 + a3 * e;
        s1 = 2.0 * band - s1;
        s2 = 2.0 * low - s2;
    }
    double lowPass (double x) noexcept
    {
        double band, low;
        step (x, band, low);
        return low;
    }
    double highPass (double x) noexcept
    {
        double band, low;
        step (x, band, low);
        return x - k * band - low;
    }
};

// A fourth-order Linkwitz-Riley pair from three sections: the first splits, the second low-passes
// the low output again, the third high-passes the high output again. Low plus high is an all-pass.
struct FilterTriple
{
    std::array<SvfSection, 3> sections {};

    void design (double hz, double rate) noexcept
    {
        for (auto& s : sections)
            s.design (hz, rate);
    }
    void clear() noexcept
    {
        for (auto& s : sections)
            s.clear();
    }
    void split (double x, double& low, double& high) noexcept
    {
        double band, lowPart;
        sections[0].step (x, band, lowPart);
        const double highPart = x - sections[0].k * band - lowPart;
        low = sections[1].lowPass (lowPart);
        high = sections[2].highPass (highPart);
    }
    double allpass (double x) noexcept
    {
        double low, high;
        split (x, low, high);
        return low + high;
    }
};

// Left and right all-pass of one frequency (the reference path's phase match).
using StereoAllpass = std::array<FilterTriple, 2>;

// A delay of 0..255 samples.
struct DelayRing
{
    std::array<float, 256> buffer {};
    int32_t index = 0;
    int32_t delay = 0;

    void clear (int newDelay) noexcept
    {
        buffer.fill (0.0f);
        index = 0;
        delay = std::clamp (newDelay, 0, 255);
    }
    float process (float x) noexcept
    {
        buffer[(size_t) index] = x;
        const float y = buffer[(size_t) ((index - delay) & 255)];
        index = (index + 1) & 255;
        return y;
    }
};

// The trapezoidal one-pole low-pass.
struct OnePole
{
    double coefficient = 0.0, state = 0.0;

    void design (double hz, double rate) noexcept;
    double process (double x) noexcept
    {
        const double v = (x - state) * coefficient;
        const double y = v + state;
        state = y + v;
        return y;
    }
};
}  // namespace Wembrix::DSP::Boomrig

// The Butterworth low-pass cascades around the oversampled nonlinear stages: trapezoidal
// state-variable sections in double precision, eight for DRIVE (16th order), four for FILTER (8th).
#pragma once

#include <array>
#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
struct CascadeSection
{
    double k = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0, ic1 = 0.0, ic2 = 0.0;
};

template <int Sections>
struct ButterworthCascade
{
    std::array<CascadeSection, Sections> sections {};

    // Low-pass sections at fc (limited to 20 Hz .. 0.49 of the rate), states cleared.
    void design (double fc, double rate) noexcept
    {
        const double limited = fc >= 20.0 ? (fc <= 0.49 * rate ? fc : 0.49 * rate) : 20.0;
        const double g = std::tan (std::numbers::pi * limited / rate);
        for (int i = 0; i < Sections; ++i)
        {
            auto& s = sections[(size_t) i];
            s.k = 2.0 * std::cos ((2 * i + 1) * std::numbers::pi / (4.0 * Sections));
            s.a1 = 1.0 / (1.0 + g * (g + s.k));
            s.a2 = g * s.a1;
            s.a3 = g * g * s.a1;
            s.ic1 = s.ic2 = 0.0;
        }
    }

    double process (double x) noexcept
    {
        for (auto& s : sections)
        {
            const double q3 = x - s.ic2;
            const double q1 = s.a1 * s.ic1 + s.a2 * q3;
            const double q2 = s.ic2 + s.a2 * s.ic1 + s.a3 * q3;
            s.ic1 = 2.0 * q1 - s.ic1;
            s.ic2 = 2.0 * q2 - s.ic2;
            x = q2;
        }
        return x;
    }

    void clear() noexcept
    {
        for (auto& s : sections)
            s.ic1 = s.ic2 = 0.0;
    }

    bool finite() const noexcept
    {
        double sum = 0.0;
        for (const auto& s : sections)
            sum += s.ic1 + s.ic2;
        return std::isfinite (sum);
    }
};
}  // namespace Wembrix::DSP

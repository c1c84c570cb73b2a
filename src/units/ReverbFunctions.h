// Small numeric functions of the reverb family (reverb network and tank, spring, ethereal) and
// the BOOMRIG stage filters: a reproducible index hash, four-point Hermite reads of a ring, one-pole
// coefficients, the trapezoidal state-variable filter design and the Hadamard mix of the networks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Wembrix::DSP
{
// The multiplier that spreads consecutive indices before hashUnit; each table adds its own stream
// constant, with 32-bit wrapping arithmetic.
constexpr uint32_t indexSpread = 2654435761u;

// A 32-bit integer hash mapped to 0..1 (never 1); 0 gives 0.
double hashUnit (uint32_t x) noexcept;

// The Catmull-Rom cubic through the ring samples around a position in 0..length; indices wrap,
// so at position 0 the left neighbour is the last sample. An integer position returns its sample.
inline float hermite4 (const float* ring, int length, double position) noexcept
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

// 1 - exp(-2 pi f / fs) with f limited to 10 Hz (respectively 20 Hz) .. 0.45 fs: the coefficient of
// a one-pole low-pass y += (x - y) c.
float onePoleCoefficient10 (double hz, double sampleRate) noexcept;
float onePoleCoefficient20 (double hz, double sampleRate) noexcept;

// Coefficients of a trapezoidal (zero-delay feedback) state-variable filter. The caller sets the
// damping k; designSvfTpt fills the rest.
struct SvfTptCoefficients
{
    double g = 0.0, k = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
};

// With the cutoff limited to 10 Hz .. 0.45 fs: g = tan(pi f / fs), a1 = 1 / (1 + g (g + k)),
// a2 = g a1, a3 = g^2 a1 (as g a2). Returns g.
double designSvfTpt (SvfTptCoefficients& record, double cutoff, double sampleRate) noexcept;

// The unnormalised fast Walsh-Hadamard transform in natural order, in place: for spans 1, 2, 4, ...
// each pair (a_i, a_i+span) in blocks of 2 span becomes (a_i + a_i+span, a_i - a_i+span).
template <size_t N>
void walshHadamard (std::array<float, N>& a) noexcept
{
    static_assert ((N & (N - 1)) == 0, "a power of two");
    for (size_t span = 1; span < N; span *= 2)
        for (size_t block = 0; block < N; block += 2 * span)
            for (size_t i = block; i < block + span; ++i)
            {
                const float x = a[i], y = a[i + span];
                a[i] = x + y;
                a[i + span] = x - y;
            }
}

// The random modulation of the family maps juce::Random::nextFloat to -1..1.
inline float bipolar (float unit) noexcept { return 2.0f * unit - 1.0f; }
}  // namespace Wembrix::DSP

// What the modulated-delay kinds (CHORUS, FLANGER) share: reading a power-of-two line between
// samples by 4-point Catmull-Rom interpolation, the bucket-brigade filter pair (a Q = 1 low-pass
// biquad and a one-pole at one third of the bucket-brigade clock), and the compander follower.
#pragma once

#include <cmath>
#include <vector>

namespace Wembrix::DSP
{
// The line read `delay` samples (at least 2) before the write index, which already holds the
// newest sample.
inline float readCatmullRom (const std::vector<float>& line, int mask, int writeIndex, double delay) noexcept
{
    const double position = (double) writeIndex - delay;
    const double whole = std::floor (position);
    const auto f = (float) (position - whole);
    const auto i = (int) whole;
    const float y0 = line[(size_t) ((i - 1) & mask)], y1 = line[(size_t) (i & mask)];
    const float y2 = line[(size_t) ((i + 1) & mask)], y3 = line[(size_t) ((i + 2) & mask)];
    const float c1 = (y2 - y0) * 0.5f;
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = (y3 - y0) * 0.5f + 1.5f * (y1 - y2);
    return ((c3 * f + c2) * f + c1) * f + y1;
}

// The smallest power of two from 64 up that is at least `samples`.
inline int lineLengthFor (int samples) noexcept
{
    int length = 64;
    while (length < samples)
        length *= 2;
    return length;
}

// A level that rises with 2 ms and falls with 20 ms.
struct CompanderLevel
{
    float rise = 0.01f, fall = 0.001f;
    float level = 0.0f;

    void prepare (double sampleRate) noexcept
    {
        rise = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.002)));
        fall = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.02)));
        level = 0.0f;
    }
    float follow (float magnitude) noexcept
    {
        level += (magnitude - level) * (magnitude > level ? rise : fall);
        return level;
    }
};

// A bucket-brigade line's band limit: a Q = 1 low-pass biquad followed by a one-pole.
struct BucketBrigadeFilter
{
    float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f, a2 = 0.0f;  // b2 = b0
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    float onePole = 1.0f, onePoleState = 0.0f;

    // Both parts at the cutoff a line of `stages` buckets has at this delay: a third of its clock,
    // stages / (2 delay), within 50 Hz .. 0.45 of the rate.
    void design (int stages, double delaySeconds, double sampleRate) noexcept;
    float process (float x) noexcept;
    void clear() noexcept { x1 = x2 = y1 = y2 = onePoleState = 0.0f; }
    bool finite() const noexcept { return std::isfinite (x1 + x2 + y1 + y2 + onePoleState); }
};
}  // namespace Wembrix::DSP

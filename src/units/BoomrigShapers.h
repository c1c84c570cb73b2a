// The BOOMRIG engine's three saturators (tanh, soft knee, power law), each run 8x oversampled
// through a fixed windowed-sinc interpolator and decimator, with first-order antiderivative
// anti-aliasing inside the oversampled stream. Each adds 64 samples of latency.
#pragma once

#include <array>
#include <cstdint>

namespace Wembrix::DSP
{
// The process-wide interpolator and decimator tables.
struct SincTables
{
    std::array<float, 513> sinc {};
    std::array<std::array<float, 65>, 8> phases {};
    std::array<float, 513> decimator {};
    // The interpolation phases tap by tap, all eight phases of a tap side by side, so that one
    // input sample feeds eight running sums at once.
    std::array<std::array<float, 8>, 65> phasesByTap {};
};

// Built on first use (thread-safe static) and never freed.
const SincTables& sincTable();

// The history of one channel of one shaper.
struct OversamplerChannel
{
    std::array<float, 256> inRing {};
    int32_t inPos = 0;
    std::array<float, 2048> outRing {};
    int32_t outPos = 0;
    double lastX = 0.0;
    double lastF = 0.0;
    bool hasLast = false;

    void clear() noexcept { *this = OversamplerChannel {}; }
};

// Stores x and writes the eight interpolated values at n, n + 1/8, ..., n + 7/8.
void applyFirTable (OversamplerChannel& channel, float x, float* out) noexcept;
// Stores eight oversampled outputs and returns one engine-rate sample.
float pushHistoryBlock (OversamplerChannel& channel, const float* values) noexcept;

namespace Boomrig
{
// tanh(c x) / c: unity gain for small signals, ceiling 1/c.
struct TanhShaper
{
    double drive = 1.0;
    bool configured = false;
    std::array<OversamplerChannel, 2> channels {};

    void configure (float driveDb) noexcept;
    double f (double x) const noexcept;
    double F (double x) const noexcept;
};

// Identity below T - K, a quadratic knee to the ceiling T at T + K.
struct KneeShaper
{
    double rate = 48000.0;
    double threshold = 1.0;
    double knee = 0.05;
    bool configured = false;
    std::array<OversamplerChannel, 2> channels {};

    void configure (float thresholdDb, float kneeFraction) noexcept;
    double f (double x) const noexcept;
    double F (double x) const noexcept;
};

// Identity below c / sqrt 2, a power law c (|x| / c)^d above c sqrt 2, a cubic Hermite between.
struct PowerShaper
{
    double level = 1.0;
    double kneeStart = 0.0, kneeEnd = 0.0;
    double cubicA = 0.0, kneeWidth = 0.0, cubicR = 0.0, cubicO = 0.0;
    double lowArea = 0.0, areaAtEnd = 0.0, endPower = 0.0;
    float exponent = 1.0f;
    bool configured = false;
    std::array<OversamplerChannel, 2> channels {};

    void configure (float levelDb, float exponentValue) noexcept;
    double f (double x) const noexcept;
    double F (double x) const noexcept;
};

// Forgets every channel's history (the next sample restarts the antiderivative).
template <typename Shaper>
void clearHistory (Shaper& shaper) noexcept
{
    for (auto& c : shaper.channels)
        c.clear();
}
}  // namespace Boomrig

// One sample in, one out (channel limited to 0..1); a non-finite input or result counts as 0.
float shapeTanh8x (Boomrig::TanhShaper& shaper, float x, int channel) noexcept;
float shapeKnee8x (Boomrig::KneeShaper& shaper, float x, int channel) noexcept;
float shapePower8x (Boomrig::PowerShaper& shaper, float x, int channel) noexcept;
}  // namespace Wembrix::DSP

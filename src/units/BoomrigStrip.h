// The two processing strips of the BOOMRIG engine and their stages: the glue section (crossover,
// expander, glue compressor, power shaper), the three-band dynamics stage, the soft-knee clipper
// and the parallel punch compressor with its high-passed key. The strips' EQ runs are the engine's.
#pragma once

#include "units/BoomrigFilters.h"
#include "units/BoomrigShapers.h"
#include "units/CompressorStage.h"
#include "units/CorvaneEqBand.h"
#include "units/CorvaneEqEngine.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Wembrix::DSP::Boomrig
{
// A downward expander with its own level detector.
struct Expander
{
    double rate = 48000.0;
    std::array<double, 2> power { 1e-12, 1e-12 };
    std::array<float, 2> levelDb { -120.0f, -120.0f };
    std::array<float, 2> gainDb {};
    uint8_t linked = 1;
    float thresholdDb = -40.0f, slope = 0.8f, kneeDb = 6.0f, rangeDb = 0.0f;
    float fallMs = 5.0f, riseMs = 1.0f, gainMs = 15.0f;
    float fallCoef = 0.0f, riseCoef = 0.0f, gainCoef = 0.0f;
};

// Stores the three times (at least 0.1, 0.05 and 0.1 ms) and their coefficients at the rate.
void setEnvelopeTimes (Expander& expander, float fallMs, float riseMs, float gainMs) noexcept;
// One detector and gain step of a channel on a power value; returns the gain in dB.
float followerStep (Expander& expander, int channel, double power) noexcept;

// Three bands (below 88.3 Hz, up to 3580 Hz, above) with upward and downward dynamics each.
struct ThreeBandStage
{
    struct Band
    {
        float levelDb = -100.0f;
        float gainDb = 0.0f;
        double power = 0.0;
        float attackCoef = 0.0f, releaseCoef = 0.0f;
    };

    double rate = 48000.0;
    float detectorCoef = 0.0f;
    float amount = 0.0f;
    float maxGainDb = 24.0f;
    float downSlope = 0.985f, upSlope = 0.76f;
    std::array<float, 3> attackMs { 47.85f, 22.36f, 13.47f }, releaseMs { 282.4f, 282.4f, 132.0f };
    std::array<float, 3> downThresholdDb { -39.0f, -35.5f, -40.7f }, upThresholdDb { -46.0f, -47.0f, -46.0f };
    std::array<float, 3> gainTarget { 1.0f, 1.0f, 1.0f }, gainPrevious { 1.0f, 1.0f, 1.0f };
    std::array<float, 3> gain { 1.0f, 1.0f, 1.0f }, gainStep {};
    std::array<Band, 3> bands {};
    // Left and right splitter at 88.3 Hz, left and right splitter at 3580 Hz, left and right
    // all-pass at 3580 Hz.
    std::array<FilterTriple, 6> filters {};

    void process (float& left, float& right) noexcept;
};

// Stores the times (attack at least 0.1 ms, release at least 1 ms) and their coefficients.
void setEnvelope (ThreeBandStage& stage, const std::array<float, 3>& attackMs,
                  const std::array<float, 3>& releaseMs) noexcept;

struct Strip
{
    std::array<FilterTriple, 2> crossover {};
    PowerShaper powerShaper;
    // Low left, low right, high left, high right, peak left, peak right.
    std::array<DelayRing, 6> delays {};
    KneeShaper kneeShaper;
    CompressorStage punchComp;
    std::array<FilterTriple, 2> punchKey {};
    CorvaneEQ::Engine eqA, eqB;
    CorvaneEQ::BandSet eqBandsA {}, eqBandsB {};
    std::array<std::vector<float>, 2> output;
    float glueGain = 1.0f;
    float finalGain = 1.0f;
    float lowGain = 1.0f;
    float punchMakeup = 1.0f;
    float punchThreshold = 0.0f, glueThreshold = 0.0f;
    float powerLevel = 12.0f;
    float kneeThreshold = 0.0f;
    float expanderRange = 0.0f;
    float peakIn = 0.0f, peakOut = 0.0f;
    CompressorStage glueComp;
    Expander expander;
    ThreeBandStage threeBand;

    // Designs the filters at the engine rate, clears every state and sizes the outputs (allocates).
    void prepare (double engineRate, int engineBlock);
    // Zeroes the filter, ring, envelope and level states; sizes and settings stay.
    void clear() noexcept;

    // The stages, each in place on `output` over n samples, t being the glue position and snap
    // taking every target at once.
    void delayOnly (int n) noexcept;
    void glueSection (float t, int n, bool snap) noexcept;
    void threeBandStep (int n, bool snap) noexcept;
    // Returns how far the input peak rose above the knee threshold in dB (0 when it did not).
    float kneeStage (float t, int n, bool snap) noexcept;
    // Returns the deepest gain of the punch compressor in dB (0 or below).
    float punchCompressor (float t, int n, bool snap) noexcept;
};

// 12 (1 - t) + a t: a stage's setting that is a at the default GLUE and out of reach at GLUE 0.
inline float glueBlend (float t, float a) noexcept { return 12.0f * (1.0f - t) + a * t; }

// The glue compressor's ratio law, also used while its threshold glides.
constexpr float glueRatioControl = 0.1906f;
constexpr float punchRatioControl = 0.6278f;

// Multiplies both channels (right may be null) by a gain moving linearly to target across the n
// samples, reaching it at the last; snap jumps first.
void applyGainRamp (float* left, float* right, int n, float& current, float target, bool snap) noexcept;

// One step of a 0..1 ramp toward 1 (up) or 0, on the grid k / length, so that a full swing takes
// exactly ceil(length) steps; adding 1/length in single precision drifts and can take one more.
inline float rampStep (float position, bool up, double length) noexcept
{
    const double k = std::round ((double) position * length) + (up ? 1.0 : -1.0);
    return k >= length ? 1.0f : (k <= 0.0 ? 0.0f : (float) (k / length));
}
}  // namespace Wembrix::DSP::Boomrig

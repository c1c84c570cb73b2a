// The last BOOMRIG stage: while a transient rises above 4 kHz in the clean input, it adds up to
// 12 dB of the processed signal's content above 4 kHz, its gain path 1 ms ahead of the audio.
#pragma once

#include "units/BoomrigFilters.h"

#include <array>
#include <cstdint>

namespace Wembrix::DSP::Boomrig
{
struct FilterStage
{
    double rate = 48000.0;
    float amount = 0.0f;
    int32_t leadSamples = 48;
    int32_t gainDelay = 144;
    int32_t ringPos = 0;
    double slowAttackSec = 0.0025;
    double splitHz = 4000.0;
    // The three switches that select the transient behaviour; the engine sets them all.
    std::array<uint8_t, 3> switches { 1, 1, 1 };
    std::array<double, 5> highPass {};  // b0, b1, b2, a1, a2
    std::array<std::array<double, 2>, 2> highPassState {};
    float fastAttack = 0.0f, slowAttack = 0.0f;
    float fast = 0.0f, slow = 0.0f;
    float fastRelease = 0.0f, slowRelease = 0.0f;
    std::array<float, 512> gainRing {};
    std::array<FilterTriple, 2> keySplit {};

    // Derived values for the rate (48000 when not above 0) and the engine latency; clears states,
    // envelopes and the gain ring.
    void prepare (double sampleRate, int latency);
    // Processes left and right in place; the key is only read.
    void process (float* left, float* right, const float* keyLeft, const float* keyRight, int n) noexcept;
};
}  // namespace Wembrix::DSP::Boomrig

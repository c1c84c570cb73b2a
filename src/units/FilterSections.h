// The FILTER kind's sections besides the ladder: the MS-20 one-pole loop with its Newton step,
// the SEM state-variable filter, the comb, the all-pass chain and the vowel formant bank.
#pragma once

#include <array>
#include <vector>

namespace Wembrix::DSP
{
struct Ms20Section
{
    float coefficient = 0.0f;  // c of all three one-poles
    std::array<float, 3> state {};
    float feedback = 0.0f;  // k, 0..2.7846
    float lastOutput = 0.0f;
    float driveGain = 1.0f, inverseDriveGain = 1.0f;
    float residual = 0.0f;
    bool highPass = false;
    int iterations = 1;
    double rate = 48000.0;

    void setResonance (float hz, float k, bool highPassMode, float drive, int iterationCount) noexcept;
    // One sample; a non-finite output clears the section and gives 0.
    float process (float x) noexcept;
    void clear() noexcept;
};

struct SemSection
{
    float g = 0.0f, damping = 1.0f, morph = 0.0f;
    std::array<float, 2> state {};
    double rate = 48000.0;

    void set (float cutoffHz, float resonance, float drive) noexcept;
    // Low-pass, notch and high-pass blended by the morph; a non-finite output gives 0.
    float process (float x) noexcept;
};

struct CombSection
{
    std::vector<float> buffer;  // round-down(0.055 rate) + 4 samples
    double rate = 48000.0;
    float delay = 2.0f;
    float feedback = 0.0f;
    float damping = 0.0f;
    int writeIndex = 0;

    // Sizes and zeroes the buffer (allocates).
    void prepare (double sampleRate);
    void setFeedback (float hz, float amount, bool positive) noexcept;
    float process (float x) noexcept;
    void clear() noexcept;
};

struct AllpassChain
{
    std::array<float, 8> state {};
    float coefficient = 0.0f;
    int stages = 2;
    double rate = 48000.0;

    void set (float cutoffHz, int stageCount) noexcept;
    float process (float x) noexcept;
};

struct FormantBank
{
    struct Band
    {
        float g = 0.0f, k = 1.0f, gain = 1.0f;
        std::array<float, 2> state {};
    };
    std::array<Band, 3> bands {};
    double rate = 48000.0;

    // The vowel position follows the cutoff from 60 Hz up; the resonance narrows the bands.
    void set (float cutoffHz, float resonance) noexcept;
    float process (float x) noexcept;
};
}  // namespace Wembrix::DSP

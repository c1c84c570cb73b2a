// Loudness and peak meter of the main output: BS.1770 momentary, short-term and gated integrated
// loudness, unweighted RMS followers, decaying peaks and clip indication. Measured on the audio
// thread after the rack; the editor reads the published fields without locks.
#pragma once

#include "engine/Relaxed.h"
#include "shell/KWeighting.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Wembrix::UI
{
class LoudnessMeter
{
public:
    static constexpr int ringSize = 32;
    static constexpr int histogramBins = 1000;

    // The 48 kHz state: pass-through filters, frozen followers, peaks at -200 dB, no loudness.
    LoudnessMeter() = default;
    LoudnessMeter (const LoudnessMeter&) = delete;
    LoudnessMeter& operator= (const LoudnessMeter&) = delete;

    // Designs the weighting and block length for the rate (48000 when not a positive number) and
    // clears the measurement. Never concurrent with process().
    void prepare (double sampleRate);
    // Measures one block of the main output (right null for a one-channel output); leaves the
    // audio alone and never allocates. Audio thread.
    void process (const float* left, const float* right, int numSamples);
    // Closes one 100 ms block with its mean K-weighted power. Audio thread, called by process().
    void pushBlock (double blockPower);

    // Readouts in dB, never below -120 (a value that is not positive reads -120). Any thread.
    float rmsDb() const noexcept;
    float rmsDbLeft() const noexcept;
    float rmsDbRight() const noexcept;
    float peakDb() const noexcept;
    float peakDbLeft() const noexcept;
    float peakDbRight() const noexcept;

    // Requests from the message thread, carried out by the audio thread at the start of its next
    // block so that every field keeps a single writer.
    // Restart: empties the histogram, drops the integrated value and clears the peaks.
    void requestReset() noexcept { resetRequested.store (true, std::memory_order_release); }
    // Level readout click: clears the maximum since the last click, the clip holds and the latch.
    void requestClipClear() noexcept { clipClearRequested.store (true, std::memory_order_release); }

    // Measurement state, written by prepare() and process() only.
    double sampleRate = 48000.0;
    int blockLength = 4800;
    int blockFill = 0;
    double blockSum = 0.0;
    KWeightingStage shelfLeft, highPassLeft, shelfRight, highPassRight;
    std::array<double, ringSize> blockRing {};
    int ringWrite = 0;
    int ringCount = 0;
    // Gating blocks counted in 0.1 LU bins from -70 LUFS; the editor may read them.
    std::array<Relaxed<int32_t>, histogramBins> histogram {};
    Relaxed<int64_t> histogramCount { 0 };
    double meanSquareLeft = 0.0;
    double meanSquareRight = 0.0;
    double followerCoeff = 0.0;
    double peakLevelDb = -200.0;

    // Published for the editor.
    Relaxed<float> peakLinear { 0.0f };
    Relaxed<float> meanSquareMax { 0.0f };
    Relaxed<float> meanSquareLeftOut { 0.0f };
    Relaxed<float> meanSquareRightOut { 0.0f };
    Relaxed<float> peakLinearLeft { 0.0f };
    Relaxed<float> peakLinearRight { 0.0f };
    Relaxed<float> clipHold { 0.0f };
    Relaxed<bool> clipLatched { false };
    Relaxed<float> maxSinceClear { 0.0f };
    // The three since-paint maxima are taken by the editor with exchange (0).
    std::atomic<float> maxSincePaint { 0.0f };
    Relaxed<float> clipHoldLeft { 0.0f };
    Relaxed<float> clipHoldRight { 0.0f };
    std::atomic<float> maxSincePaintLeft { 0.0f };
    std::atomic<float> maxSincePaintRight { 0.0f };
    double peakLevelDbLeft = -200.0;
    double peakLevelDbRight = -200.0;
    Relaxed<float> momentaryLufs { -100.0f };
    Relaxed<float> shortTermLufs { -100.0f };
    Relaxed<float> integratedLufs { -100.0f };

private:
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> clipClearRequested { false };

    void carryOutRequests() noexcept;
    void updatePeaksAndClips (float maxLeft, float maxRight, bool overLeft, bool overRight, int numSamples) noexcept;
    double meanOfNewestBlocks (int n) const noexcept;
};

// Gated energy mean of the histogram: the bins strictly above the gate, each at its own loudness;
// -100 when none qualifies. Reads only.
double integratedLoudness (const LoudnessMeter& meter, double gate);
}  // namespace Wembrix::UI

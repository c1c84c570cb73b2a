// Records the resonance engine keeps: tracked resonances, the per-row detector state, the
// low-bin kernels, peak and bass-series records and the display spectra read by the picture.
#pragma once

#include "engine/Relaxed.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Wembrix::DSP
{
constexpr int lowBinCount = 20;  // sliding bins 2..21
constexpr int slidingBinCount = 23;  // sliding accumulators 0..22
constexpr int slidingPendingCapacity = 512;  // sliding steps that may wait before they are applied
constexpr int displayBinCount = 1025;
constexpr int trackCount = 32;
constexpr int ceilingCount = 24;
constexpr int zoneLimit = 48;
// Indices of the band masks: the work-band targets MID, SIDE, LEFT and RIGHT.
constexpr int maskMid = 0, maskSide = 1, maskLeft = 2, maskRight = 3;

// One resonance followed from hop to hop by peak picking; the defaults are its rest state.
struct ResonanceTrack
{
    float logBin = 0.0f;  // log2 of the fractional bin
    float drift = 0.0f;  // change of logBin per hop
    float spread = 1.0f;  // bins
    float levelDb = -140.0f;
    float strength = 0.0f;  // dB of cut carried by the track
    float confidence = 0.0f;  // 0..1
    float matchQuality = 0.0f;
    int32_t coastCount = 0;
    int32_t missCount = 0;
    int32_t bin = 0;
    int32_t spanLo = 0, spanHi = -1;
    int32_t lastSpanLo = 0, lastSpanHi = -1;
    uint8_t active = 0, matched = 0, born = 0;
};

// FFT-gain taps around one bin position of the low-bin solver.
struct LowBinKernel
{
    int32_t count = 0;
    std::array<int32_t, 10> bin {};
    std::array<double, 10> weight {};
    double weightSum = 0.0;
};

// Bins start..end - 1 whose neighbourhood windows have one radius; innerLo..innerHi are those whose
// windows lie whole inside the analysed bins (none when innerLo > innerHi).
struct WindowRun
{
    int32_t start = 0, end = 0, radius = 0, innerLo = 0, innerHi = -1;
};

// A candidate or kept peak of peak picking.
struct PeakRecord
{
    float position = 0.0f;  // fractional bin
    float logPosition = 0.0f;
    float levelDb = -140.0f;
    float ridgeDb = 0.0f;
    int32_t bin = -1;
    int32_t spanLo = 0, spanHi = 0;
    int32_t track = -1;
};

struct MatchCandidate
{
    float cost = 0.0f;
    int32_t track = -1;
    int32_t peak = -1;
    float offset = 0.0f;
};

// A partial group of the harmonic anchor pass.
struct AnchorGroup
{
    int32_t count = 0;  // at most 24
    float strength = 0.0f;
    std::array<int32_t, 24> bin {};
    std::array<float, 24> expectedDb {};
    std::array<double, 24> refinedPosition {};
    std::array<uint8_t, 24> isNew {};
};

struct BassPeak
{
    double position = 0.0;  // bass bins
    float levelDb = 0.0f;
    float centreDb = 0.0f;  // the peak bin's own level
    int32_t bin = 0;
    float prominenceDb = -1.0f;  // filled when a collection first takes the peak; -1 until then
};

// A stored bass series of one row.
struct BassSeries
{
    std::array<int32_t, 24> bins {};  // analysis bin per partial, -1 when missing
    std::array<float, 24> levels {};  // dB
    std::array<double, 24> log2Freq {};
    std::array<double, 24> precise {};  // exact position in analysis bins
    int32_t count = 0;
    float strength = 0.0f;
};

// What the picture draws, written by every hop on the audio thread and read by the editor
// without locks (each value is a relaxed atomic; a paint may mix two consecutive hops).
struct DisplaySpectra
{
    std::array<Relaxed<float>, displayBinCount> inputDb {};  // dB, largest row level
    std::array<Relaxed<float>, displayBinCount> detectionReferenceDb {};  // dB, largest reference
    std::array<Relaxed<float>, displayBinCount> gainDb {};  // dB, 0 or below
    Relaxed<float> binHz { 0.0f };  // Hz per display bin
};

// The detection state of one analysis row (and of the sidechain key). Per-bin vectors have
// binCount entries once the engine is prepared.
struct EngineDetector
{
    std::array<ResonanceTrack, trackCount> tracks {};
    std::vector<float> ridgeMin;  // dB; ridgeTrack only

    std::vector<float> gainDb;  // smoothed gain, dB, 0 or below
    std::vector<float> previousExcess;  // dB
    std::vector<float> excess;  // dB
    std::vector<float> gain;  // linear gain applied to the spectrum
    std::vector<float> levelDb;  // time-smoothed spectrum, dB
    std::vector<float> sharpState;  // smoothed gain while a sharpness mode owns the row, dB
    uint8_t sharpMode = 0;
    uint8_t smoothingStarted = 0;

    std::vector<float> detectionOffsetDb;  // protection subtracted from the excess, dB
    std::array<double, 6> recentPitches {};  // bins, 0 for none

    std::array<float, lowBinCount> lowTargetDb {};
    std::array<float, lowBinCount> lowExcess {};
    std::array<float, lowBinCount> lowCoefficientsSmoothed {};
    std::array<float, lowBinCount> lowCoefficients {};
    std::array<float, lowBinCount> lowResponseDb {};
    std::array<float, 32> displayResponseDb {};

    // Row smoothing.
    float levelTrackDb = -140.0f;
    uint8_t levelTrackValid = 0;
    int32_t onsetHoldHops = 0;
    float lastMedianDb = -140.0f;
    uint8_t medianValid = 0;
    // Onset followers of the phrase restart (dB).
    float onsetSlow = -140.0f;
    float onsetFast = -140.0f;
    uint8_t onsetValid = 0;
    int32_t onsetHoldOff = 0;
    int32_t onsetArm = 0;
    int32_t onsetBandCount = 0;
    std::array<float, 8> onsetBandRef {};

    std::vector<float> heldExcess;  // dB; phraseRestart
    std::vector<uint16_t> excessRun;  // hops; phraseRestart

    void restTracks() noexcept { tracks.fill (ResonanceTrack {}); }
};
}  // namespace Wembrix::DSP

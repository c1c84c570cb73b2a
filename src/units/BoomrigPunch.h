// PUNCH: finds percussive onsets of the engine's clean input in five frequency lanes and lifts
// or lowers the processed signal around each onset in three bands, with envelopes that start
// just before the onset, using the engine latency as look-ahead.
#pragma once

#include "units/BoomrigFilters.h"

#include <array>
#include <cstdint>

namespace Wembrix::DSP::Boomrig
{
struct PunchEvent
{
    uint8_t active = 0;
    uint8_t started = 0;
    int64_t time = 0;
    uint8_t lanes = 0;
    std::array<float, 5> laneRise {};
    std::array<float, 8> startLevel {};
    std::array<float, 8> maxRise {};
    std::array<double, 5> startPower {};
    std::array<double, 5> maxGrowth {};
    std::array<float, 3> weight {};
};

struct PunchStage
{
    static constexpr int ringLength = 8192;
    static constexpr int bandCount = 8;
    static constexpr int laneCount = 5;
    static constexpr int eventCount = 32;

    struct MaxQueue
    {
        std::array<int64_t, ringLength> indices {};
        int64_t head = 0, tail = 0;
    };

    double rate = 48000.0;
    float amount = 0.0f;
    int32_t latency = 192;
    int32_t preRoll = 24;
    int32_t searchSpan = 168;
    int32_t gap = 96;
    int32_t mergeSpan = 96;
    int32_t rearmCount = 12;
    int32_t hold = 240;
    std::array<int32_t, 3> releaseEnd { 1200, 960, 576 };
    int32_t lifetime = 1200;
    std::array<int32_t, bandCount> window { 1440, 864, 864, 768, 768, 1440, 864, 768 };
    double powerCoef = 0.0408;
    std::array<float, bandCount> reference {};
    std::array<float, bandCount> level {};
    std::array<std::array<FilterTriple, 4>, 2> analysisFilters {};  // 3000, 700, 170, 8000 Hz
    std::array<std::array<OnePole, 2>, 2> bankPoles {};  // [170 Hz, 3000 Hz][left, right]
    std::array<std::array<OnePole, 2>, 2> analysisPoles {};
    std::array<double, bandCount> power {};
    std::array<std::array<float, ringLength>, bandCount> levelRing {};
    std::array<MaxQueue, bandCount> maxQueue {};
    std::array<uint8_t, laneCount> armed { 1, 1, 1, 1, 1 };
    std::array<int32_t, laneCount> quiet {};
    std::array<PunchEvent, eventCount> events {};
    int64_t sampleIndex = 0;
    std::array<float, 3> bandGain { 1.0f, 1.0f, 1.0f };

    // Lengths and filters for the rate (48000 when not above 0) and look-ahead; clears all state.
    void prepare (double sampleRate, int latencySamples);
    // Processes left and right in place, analysing the key (the clean input) of the same samples.
    void process (float* left, float* right, const float* keyLeft, const float* keyRight, int n) noexcept;

    void analyse (float keyLeft, float keyRight) noexcept;
    void addHit (int lane, float referenceDb, float rise) noexcept;
    // The three band envelopes at audio time a; false when no event acts.
    bool schedule (int64_t a, std::array<float, 3>& envelope) noexcept;
};

// Whether an event's triggering lanes rose far enough: one by 6 dB, or two by 3 dB.
bool eventPassesLanes (const PunchEvent& event) noexcept;
}  // namespace Wembrix::DSP::Boomrig

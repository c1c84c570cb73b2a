// A work band as the rack, the engine, the picture and the presets pass it around, and the
// host-side view of one band's six parameter lanes.
#pragma once

#include <cstdint>

namespace Wembrix::DSP
{
struct WorkBand
{
    enum Shape : int32_t
    {
        bell = 0,
        lowCut = 1,
        highCut = 2,
        lowShelf = 3,
        highShelf = 4
    };
    enum Target : int32_t
    {
        stereo = 0,
        mid = 1,
        side = 2,
        left = 3,
        right = 4
    };

    float hz = 0.0f;  // 0 or below: empty band
    float weight = 0.0f;  // -1 never, below 0 softer, above 0 harder
    float width = 1.6f;  // octaves
    int32_t shape = bell;
    int32_t target = stereo;
    uint8_t on = 1;

    bool operator== (const WorkBand&) const = default;

    // Takes part only with a frequency above 0 and switched on.
    bool isLive() const noexcept { return hz > 0.0f && on != 0; }
    // LOW CUT or HIGH CUT: shapes that only cut, whatever the weight.
    bool isCutShape() const noexcept { return shape == lowCut || shape == highCut; }
    // Boost of a live BELL or shelf with positive weight at f Hz (0 otherwise); see BandResponse.h.
    float boostAt (double f) const noexcept;
    // Cut factor at f Hz: the cut shapes' crossfade, a negative weight's dip, else 1.
    float cutAt (double f) const noexcept;
};

struct WorkBandParams
{
    int32_t shapeIndex = 0;  // 0 "OFF", else shape + 1
    int32_t targetIndex = 0;
    float hz = 0.0f;
    float amount = 0.0f;
    float width = 0.0f;
    uint8_t bypass = 0;

    bool operator== (const WorkBandParams&) const = default;
};

constexpr int workBandCount = 8;
constexpr int workBandLaneCount = 6;
}  // namespace Wembrix::DSP

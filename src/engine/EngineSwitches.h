// The engine's 37 numbered one-byte switches. The law change and the hidden switch files copy an
// engine's block, change entries by number and hand the whole block back (applySwitches).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Wembrix::DSP
{
struct EngineSwitches
{
    static constexpr int count = 37;

    // The entries that ever change; every other entry is a constant (on: 0 to 9, 11, 18 to 20,
    // 28, 31 to 34; off: 10, 26, 29, 30).
    enum Index : int
    {
        levelTrack = 12,  // onset reference LEVEL TRACK
        fastFall = 13,  // onset reference FAST FALL (both off: OLD REFERENCE)
        rebuild = 14,  // replay the last hops when leaving the idle path
        exactLeakage = 15,  // ceiling model: exact leakage (with 16; one on: mixed)
        exactMargin = 16,  // ceiling model: margin of the exact model
        bankOwnTargets = 17,  // work-band targets of the bank presets
        harmAnchors = 21,  // harmonic anchor pass of row analysis
        phraseRestart = 22,  // phrase restart and onset bands
        routingContract = 23,  // routing of work-band targets into low bins and channel pairs
        unmask = 24,  // key analysis of the sidechain
        ridgeTrack = 25,  // ridge tracking
        hardPredictable = 27,  // amount shaping in mode HARD
        sharpWholeKnob = 35,  // whole-knob sharpness curves
        bassSeries = 36  // bass-series analysis
    };

    EngineSwitches() noexcept
    {
        entries.fill (0);
        for (int i : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 18, 19, 20, 28, 31, 32, 33, 34 })
            entries[(size_t) i] = 1;
    }

    uint8_t& operator[] (int index) noexcept { return entries[(size_t) index]; }
    uint8_t operator[] (int index) const noexcept { return entries[(size_t) index]; }
    bool isOn (int index) const noexcept { return entries[(size_t) index] != 0; }

    bool operator== (const EngineSwitches&) const = default;

    std::array<uint8_t, count> entries;
};

static_assert (sizeof (EngineSwitches) == 37);
}  // namespace Wembrix::DSP

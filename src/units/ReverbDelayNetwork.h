// The feedback delay network behind the reverb's HALL, CHAMBER and ROOM modes: eight allpass
// diffusers per channel, sixteen modulated lines mixed back through a 16-point Hadamard matrix with
// three-band gains matched to a reverberation time, and alternating-sign sums as the output.
#pragma once

#include "units/ReverbLine.h"

#include <juce_core/juce_core.h>

#include <array>

namespace Wembrix::DSP
{
class ReverbDelayNetwork
{
public:
    static constexpr int lineCount = 16;
    static constexpr int diffuserCount = 8;
    enum Mode
    {
        hall = 0,
        chamber = 2,
        room = 3
    };

    // Reverberation times in seconds of the three bands for DECAY, LOW and HIGH (0..1).
    struct Times
    {
        double mid, low, high;
    };
    static Times reverberationTimes (float decay, float low, float high) noexcept;

    // The line delay in ms of a mode's table (mode 2 CHAMBER, 3 ROOM, any other HALL).
    static double tableMs (int mode, int line) noexcept;

    // Sizes and zeroes the lines (each long enough for the HALL table) and the diffusers, and
    // builds the modulation tables. Allocates: message thread only.
    void prepareDelays (double sampleRate);

    // Zeroes every line and diffuser, write index, current delay, band-split state, modulation
    // counter, target and smoothed value and the sine time; the tables stay.
    void reset() noexcept;

    // A mode change: the current delays (which then snap to the new targets) and the band-split
    // states. The line contents ring on.
    void restartDelays() noexcept;

    bool prepared() const noexcept { return lines[0].length() > 0; }

    // The pure wet signal of the network, in place. Values: SIZE, DECAY, HIGH, MOD, LOW, DIFF
    // (0..1) and the output width.
    struct Values
    {
        float size = 0.5f, decay = 0.5f, high = 0.5f, modulation = 0.5f, low = 0.5f, diffusion = 0.5f;
        float width = 1.0f;
    };
    void processFdn (int mode, float* left, float* right, int numSamples, const Values& values) noexcept;

    // The target delay of a line in samples for a mode and SIZE: 8 .. length - 8.
    double targetDelay (int mode, int line, float size) const noexcept;

    double sampleRate = 48000.0;
    std::array<ReverbLine, lineCount> lines;
    std::array<double, lineCount> currentDelay {};
    std::array<float, lineCount> low250 {}, low3500 {};  // the feedback's band splitter
    std::array<double, lineCount> counter {}, holdPeriod {};
    std::array<float, lineCount> randomTarget {}, randomSmoothed {};
    std::array<double, lineCount> sineRate {}, sinePhase {};
    double sineTime = 0.0;
    std::array<ReverbLine, diffuserCount> diffusersLeft, diffusersRight;
    juce::Random random;

private:
    bool stateFinite() const noexcept;

    // The feedback gains of each line and the delay and times they were computed for.
    std::array<float, lineCount> gMid {}, gLow {}, gHigh {};
    std::array<double, lineCount> gainDelay {};
    Times gainTimes { -1.0, -1.0, -1.0 };
};
}  // namespace Wembrix::DSP

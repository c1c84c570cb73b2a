// REVERB: eight reverb modes behind one set of twelve macros (HALL, CHAMBER and ROOM on a feedback
// delay network, PLATE and CLOUD on a plate tank, the gated NONLIN taps, SPRING and ETHEREAL), with
// a common pre-delay and tone tilt on the wet path and a dry/wet mix at the end.
#pragma once

#include "units/EtherealEngine.h"
#include "units/ReverbDelayNetwork.h"
#include "units/ReverbPlateTank.h"
#include "units/ReverbTapNetwork.h"
#include "units/SpringEngine.h"
#include "units/UnitChunk.h"

#include <array>
#include <vector>

namespace Wembrix::DSP
{
class ReverbEngine
{
public:
    using LineBank = ReverbLineBank;

    enum Mode
    {
        hall = 0,
        plate,
        chamber,
        room,
        cloud,
        nonlin,
        spring,
        ethereal
    };
    static constexpr int modeCount = 8;

    // Macro order: SIZE, DECAY, HIGH, MIX, MODE, WIDTH, PRE, TONE, MOD, LOW, DIFF, (unused).
    enum Macro
    {
        sizeMacro = 0,
        decayMacro,
        highMacro,
        mixMacro,
        modeMacro,
        widthMacro,
        preMacro,
        toneMacro,
        modMacro,
        lowMacro,
        diffMacro
    };

    // The mode a MODE value selects: int(x 7.99) limited to 0..7.
    static int modeOf (float modeValue) noexcept;

    // Prepares every mode's lines and tables for the rate (48000 when not above 0) and blocks of up
    // to max(64, maxBlockSize) samples, then resets. Allocates: message thread only.
    void prepare (double sampleRate, int maxBlockSize);

    // Clears every line, ring and running state of all modes; tables stay. The next block acts as a
    // mode change.
    void reset() noexcept;

    // Processes the buffer in place with the stored values: channel 0 left, channel 1 right (or
    // channel 0 again for one channel, and then only channel 0 is written). An empty buffer, one
    // longer than the prepared block or an unprepared engine is left as it is.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // The slot's hand-over: the chunk's 12 smoothed macros limited to 0..1, then the lane.
    void process (UnitChunk& chunk) noexcept;

    // The wet path's common stages, in place on the two wet channels.
    void preDelay (float* left, float* right, int numSamples) noexcept;
    void applyTilt (float* left, float* right, int numSamples) noexcept;

    float value (int macro) const noexcept { return values[(size_t) macro]; }

    double sampleRate = 48000.0;
    int maxBlock = 64;
    std::array<float, 12> values {};  // p0..p11, 0..1
    int mode = hall;
    bool modeSeen = false;

    std::array<std::vector<float>, 2> preDelayRings;
    int preDelayWrite = 0;
    double preDelaySamples = 0.0;  // current delay
    bool preDelayStarted = false;
    std::array<float, 2> tiltLowPass {};

    ReverbDelayNetwork network;
    ReverbTapNetwork taps;
    LineBank tank;
    SpringEngine springEngine;
    EtherealEngine etherealEngine;
    juce::AudioBuffer<float> wet;

private:
    void runMode (juce::AudioBuffer<float>& wetView) noexcept;
};
}  // namespace Wembrix::DSP

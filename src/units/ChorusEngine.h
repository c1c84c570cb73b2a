// CHORUS: one to four modulated-delay voices per channel in five models: CLEAN (plain lines), CE
// (a compander around one mono set of bucket-brigade voices), JUNO (triangle LFO, wet added to the
// dry, right wet inverted), DIM (long delay, low cut, cross-mixed wet) and SOLINA (two triangle
// LFOs, one fixed at 6 Hz). The engine mixes dry and wet itself.
#pragma once

#include "units/ModulatedDelay.h"
#include "units/UnitChunk.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Wembrix::DSP
{
class ChorusEngine
{
public:
    enum Model
    {
        CLEAN,
        CE,
        JUNO,
        DIM,
        SOLINA
    };

    // A rate not above 0 counts as 48 kHz; sizes the eight lines (allocates) and starts over.
    void prepare (double sampleRate);
    // Macros: RATE, DEPTH, MIX, VOICES, SPREAD, MODEL. A change of model or voice count restarts
    // the lines from silence.
    void process (UnitChunk& chunk) noexcept;
    // In place with the stored settings; `right` null on a mono lane. Nothing without lines.
    void process (float* left, float* right, int numSamples) noexcept;

    struct Voice
    {
        bool initialised = false;
        double modulation = 0.0;  // smoothed, samples
        double delay = -1.0;  // samples; -1 unset
        BucketBrigadeFilter input, output;
        CompanderLevel expander;
    };

    double sampleRate = 48000.0;
    double lfo1Phase = 0.0, lfo2Phase = 0.0;
    std::array<std::vector<float>, 8> lines;  // channel x voice
    int writeIndex = 0, mask = 0;
    uint32_t counter = 0;
    float rate = 0.77f, depth = 9.0f, mix = 0.0f, spread = 0.5f;
    int voices = 2, model = CLEAN;
    bool reinit = true, settingsSeen = false;
    float modulationCoeff = 0.01f, parameterCoeff = 0.001f, lowCutCoeff = 0.01f;
    double currentDepth1 = 0.0, currentDepth2 = 0.0;
    float currentMix = 0.0f, currentSpread = 0.0f;
    std::array<Voice, 8> voiceStates {};
    std::array<CompanderLevel, 2> compander {};
    std::array<float, 2> lowCut {};

private:
    void restart() noexcept;
    bool stateFinite() const noexcept;
};
}  // namespace Wembrix::DSP

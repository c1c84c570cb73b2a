// FLANGER: one short modulated delay per channel swept by a triangle LFO, with soft-clipped
// feedback, in three models: CLEAN, BBD (a bucket-brigade imitation with compander and clock
// filters) and TAPE (through-zero: the dry path is delayed to the middle of the sweep, which is
// the latency the slot reports, and the wet is inverted).
#pragma once

#include "units/ModulatedDelay.h"
#include "units/UnitChunk.h"

#include <array>
#include <vector>

namespace Wembrix::DSP
{
class FlangerEngine
{
public:
    enum Model
    {
        CLEAN,
        BBD,
        TAPE
    };

    // A rate not above 0 counts as 48 kHz; sizes the delay and dry lines (allocates), starts over.
    void prepare (double sampleRate);
    // Macros: RATE, DEPTH, FBK, MIX, -, MANUAL; the model as given (the slot takes it from the
    // MODEL target, so that the delay it applies is always the latency it reports).
    void process (UnitChunk& chunk, int model) noexcept;
    // In place in runs of 16 samples with the stored settings; `right` null on a mono lane.
    void process (float* left, float* right, int numSamples) noexcept;

    struct Channel
    {
        double delay = -1.0;  // samples; -1 unset
        double smoothedLfo = -1.0;  // -1 unset
        float lastWet = 0.0f;
        CompanderLevel compander, expander;
        BucketBrigadeFilter input, output;
    };

    double sampleRate = 48000.0;
    double lfoPhase = 0.0;
    std::array<std::vector<float>, 2> lines, dryLines;
    int writeIndex = 0, lineMask = 0, dryMask = 0;
    float rate = 0.3f, depth = 0.6f, feedback = 0.6f, mix = 0.0f, manual = 0.5f;
    int model = CLEAN;
    float smoothing = 0.01f;
    std::array<Channel, 2> channels {};

private:
    void clear() noexcept;
};

// The MODEL a macro value selects.
int flangerModelOf (float modelMacro) noexcept;
// Half the TAPE sweep in samples: the integer nearest to 0.0025 of the rate (120 at 48 kHz).
int flangerTapeSpan (double sampleRate) noexcept;
// The delay in ms at a sweep position 0..1: CLEAN and BBD move its reciprocal linearly from 8 or
// 14 ms to 0.35 or 0.39 ms, TAPE runs linearly from twice the span down to nothing; all plus two
// samples.
double flangerDelayMs (int model, double position, double sampleRate) noexcept;
}  // namespace Wembrix::DSP

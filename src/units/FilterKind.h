// FILTER: the slot's multimode filter block, two channel units with their shared settings, and
// the cutoff glide that moves exponentially through each chunk in runs of 16 samples.
#pragma once

#include "units/FilterUnit.h"
#include "units/UnitChunk.h"

#include <array>

namespace Wembrix::DSP
{
struct FilterKind
{
    FilterSettings settings;
    std::array<FilterUnit, 2> units;
    float glideStart = 0.0f;  // the previous chunk's target cutoff; 0 before the first chunk

    // A rate not above 0 counts as 48 kHz; sizes the combs (allocates) and clears every state.
    void prepare (double sampleRate);

    // Macros: CUTOFF, RESO, MODEL, MIX (unclamped), DRIVE. On a mono lane the right unit runs on
    // the left samples and its output is dropped.
    void process (UnitChunk& chunk) noexcept;

    // Applies model, cutoff, resonance and drive to both units; nothing when all four equal the
    // applied ones. A model change clears both units.
    void configure (int model, float cutoffHz, float resonance, float drive) noexcept;
};

// The CUTOFF law: 20 x 1200^x Hz, limited to 20 Hz .. 0.45 of the rate.
float filterCutoffHz (float cutoffMacro, double sampleRate) noexcept;
}  // namespace Wembrix::DSP

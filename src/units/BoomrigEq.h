// How the BOOMRIG engine runs its EQ engines: every run in NATURAL phase, fully wet, without key,
// character, automatic gain or a listened band, with the engine's own modulation settings.
#pragma once

#include "units/CorvaneEqBand.h"
#include "units/CorvaneEqEngine.h"

#include <array>

namespace Wembrix::DSP::Boomrig
{
void runEq (CorvaneEQ::Engine& engine, float* left, float* right, int n, const CorvaneEQ::BandSet& bands,
            const std::array<float, 6>& modulation) noexcept;
// Clears the engine's filter states and histories.
void clearEq (CorvaneEQ::Engine& engine) noexcept;
}  // namespace Wembrix::DSP::Boomrig

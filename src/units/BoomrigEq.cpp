// The BOOMRIG engine's calls into the EQ engine.
#include "units/BoomrigEq.h"

namespace Wembrix::DSP::Boomrig
{
void runEq (CorvaneEQ::Engine& engine, float* left, float* right, int n, const CorvaneEQ::BandSet& bands,
            const std::array<float, 6>& modulation) noexcept
{
    // The six modulation floats are taken in order as the two LFO rates, the two shapes (truncated
    // to integers) and the envelope attack and release. settings keeps a pointer to this local,
    // which exists only until runEq returns.
    const CorvaneEQ::Modulation options { modulation[0],           modulation[1], (int32_t) modulation[2],
                                          (int32_t) modulation[3], modulation[4], modulation[5] };
    CorvaneEQ::ProcessSettings settings;
    settings.phaseMode = CorvaneEQ::natural;
    settings.mix = 1.0f;
    settings.scale = 1.0f;
    settings.character = 0;
    settings.characterAmount = 0.0f;
    settings.autoGain = false;
    settings.modulation = &options;
    // The bands and settings apply to this call only; the engine's own filter state carries over
    // between calls until clearEq resets it.
    engine.process (left, right, n, bands, settings);
}

void clearEq (CorvaneEQ::Engine& engine) noexcept { engine.reset(); }
}  // namespace Wembrix::DSP::Boomrig

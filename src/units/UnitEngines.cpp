// Preparation of the heavier unit kinds' engines: rate stored, delay lines sized and cleared.
#include "units/UnitEngines.h"

#include "units/SampleRate.h"

#include <cstddef>

namespace Wembrix::DSP
{
void ChorusEngine::prepare (double fs)
{
    sampleRate = validRate (fs);
    for (auto& l : lines)
        l.assign ((std::size_t) (4 + (int) (0.1 * sampleRate)), 0.0f);
}

void FlangerEngine::prepare (double fs)
{
    sampleRate = validRate (fs);
    for (auto& l : lines)
        l.assign ((std::size_t) (4 + (int) (0.02 * sampleRate)), 0.0f);
}

void BoomrigEngine::prepare (double fs, int)
{
    sampleRate = validRate (fs);
    prepared = true;
}

void BoomrigEngine::reset() {}

void CorvaneEQ::Engine::prepare (double fs, int) { sampleRate = validRate (fs); }
}  // namespace Wembrix::DSP

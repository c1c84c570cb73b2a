// Preparation of the heavier unit kinds' engines: rate stored, delay lines sized and cleared.
#include "units/UnitEngines.h"

#include "units/SampleRate.h"

#include <cstddef>

namespace Wembrix::DSP
{

void BoomrigEngine::prepare (double fs, int)
{
    sampleRate = validRate (fs);
    prepared = true;
}

void BoomrigEngine::reset() {}
}  // namespace Wembrix::DSP

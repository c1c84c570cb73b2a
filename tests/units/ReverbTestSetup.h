// Setups of the REVERB kind for its suites: a mode selected by its MODE value, macros over the
// kind's defaults.
#pragma once

#include "units/ReverbEngine.h"
#include "units/UnitRender.h"

#include <utility>
#include <vector>

namespace Wembrix::Testing
{
// The MODE value at the centre of a mode's range.
inline float reverbModeValue (int mode) { return ((float) mode + 0.5f) / (float) DSP::ReverbEngine::modeCount; }

inline UnitSetup reverbSetup (int mode, std::vector<std::pair<int, float>> macros = {}, double rate = 48000.0)
{
    UnitSetup s;
    s.kind = DSP::FxRack::REVERB;
    s.sampleRate = rate;
    s.macros = { { DSP::ReverbEngine::modeMacro, reverbModeValue (mode) } };
    s.macros.insert (s.macros.end(), macros.begin(), macros.end());
    return s;
}

inline const char* const reverbModeNames[DSP::ReverbEngine::modeCount] = { "HALL",  "PLATE",  "CHAMBER", "ROOM",
                                                                           "CLOUD", "NONLIN", "SPRING",  "ETHEREAL" };
}  // namespace Wembrix::Testing

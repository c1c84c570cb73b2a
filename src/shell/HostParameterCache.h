// The last plain value seen of each host parameter, so the per-block pull copies only changes.
// Both the audio thread and the message thread (state writing) pull, so every entry is atomic.
#pragma once

#include "engine/Relaxed.h"
#include "shell/EqBandParameters.h"
#include "units/CorvaneEqBand.h"

#include <array>

namespace Wembrix::Standalone
{
struct HostParameterCache
{
    std::array<Relaxed<float>, 12> macro {};
    Relaxed<float> trim {};
    Relaxed<bool> bypass {};
    Relaxed<bool> delta {};
    Relaxed<bool> sync {};
    std::array<Relaxed<float>, 3> tiltHigh {}, tiltLow {};
    Relaxed<bool> tiltOn {};
    Relaxed<float> eqScale {};
    std::array<DSP::SharedEqBandParams, DSP::CorvaneEQ::bandCount> eqBands {};
};
}  // namespace Wembrix::Standalone

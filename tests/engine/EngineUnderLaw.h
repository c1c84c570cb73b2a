// A prepared 48 kHz engine under the switches an engine law sets, as the processor applies them
// (law 2 at start-up, law 1 on request).
#pragma once

#include "engine/HushwardenEngine.h"
#include "shell/ResearchSwitches.h"

#include <memory>

namespace Wembrix::DSP::Testing
{
inline std::unique_ptr<HushwardenEngine> engineUnderLaw (int law)
{
    auto e = std::make_unique<HushwardenEngine>();
    EngineSwitches block;
    for (const auto& row : Hushwarden::researchSwitchTable())
        block[row.index] = law == 1 ? row.law1 : row.law2;
    e->applySwitches (block);
    e->prepare (48000.0);
    return e;
}
}  // namespace Wembrix::DSP::Testing

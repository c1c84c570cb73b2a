// The research switches: the four the engine law sets (which engine switch each one is and its
// value under law 1 and law 2), the six names the research file may give, and the switch block
// the switch logs call the default.
#pragma once

#include "engine/EngineSwitches.h"

#include <cstdint>
#include <span>

namespace Wembrix::Hushwarden
{
struct ResearchSwitch
{
    const char* name;
    int32_t index;
    uint8_t law1;
    uint8_t law2;
};

// The four rows, built once (thread-safe).
std::span<const ResearchSwitch> researchSwitchTable();

struct ResearchFileName
{
    const char* name;
    int32_t index;
};

// The six names of the research file, in the order its log lists them.
std::span<const ResearchFileName> researchFileNames();

// The engine's construction values with the law-2 column written over them: what a new
// processor runs with when no switch file is present.
DSP::EngineSwitches defaultSwitchBlock();
}  // namespace Wembrix::Hushwarden

// The research switches that the engine law sets: which engine switch each one is and its value
// under law 1 and law 2.
#pragma once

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
}  // namespace Wembrix::Hushwarden

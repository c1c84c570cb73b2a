// The counters of the processor that the frame tick polls to decide whether the picture changed:
// the engine's display frames and analysis hops, slot 0's history rows and the preset-name changes.
// Read without locks; a stale value costs at most one extra or one late frame.
#pragma once

#include <cstdint>

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;

struct ProcessorCounters
{
    int32_t displayFrames = 0;  // 0 when slot 0 holds no HUSHWARDEN engine
    int32_t analysisHops = 0;  // 0 when slot 0 holds no HUSHWARDEN engine
    int32_t historyRows = 0;
    int32_t presetChanges = 0;
};

ProcessorCounters readCounters (const HushwardenProcessor& processor);
}  // namespace Wembrix::Hushwarden

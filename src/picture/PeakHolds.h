// Peak-hold lists of the meter column: the peaks of recent paints, each held for 1.5 s and then
// falling, so the hold tick shows the highest peak that is still due. Message thread only.
#pragma once

#include <array>
#include <cstdint>

namespace Wembrix::UI
{
struct PeakHoldList
{
    struct Entry
    {
        float level = -200.0f;  // dB
        int32_t tag = 0;
        double time = 0.0;  // ms
    };

    static constexpr int capacity = 256;

    // Oldest first, levels strictly falling toward the newest.
    std::array<Entry, capacity> entries {};
    int32_t count = 0;
    // When the shown hold starts to fall (ms); -1 when there is none.
    double fallTime = -1.0;
};

// Adds a peak: it replaces every newer-or-equal entry it reaches, and a full list loses its
// oldest. Timestamps must not decrease.
void pushPeakHold (PeakHoldList& list, float levelDb, double timeMs, int32_t tag = 0);

// The hold level now (dB; -200 when empty). Drops the entries that have fallen away or below
// -61 dB from the front and sets the list's fall time.
float decayPeakHolds (PeakHoldList& list, double nowMs);
}  // namespace Wembrix::UI

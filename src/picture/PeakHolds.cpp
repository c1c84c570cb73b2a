// Peak-hold lists: insertion keeping the levels strictly falling, and the decaying read.
#include "picture/PeakHolds.h"

#include <algorithm>

namespace Wembrix::UI
{
namespace
{
constexpr double holdMs = 1500.0;
constexpr double fallDbPerMs = 0.03;
constexpr double dropBelowDb = -61.0;

double currentLevel (const PeakHoldList::Entry& e, double nowMs)
{
    // A peak holds for holdMs and then falls 0.03 per ms, e.g. -6 at time 0 reads -6 until 1500 ms
    // and -9 at 1600 ms.
    return e.level - std::max (0.0, nowMs - e.time - holdMs) * fallDbPerMs;
}

void dropOldest (PeakHoldList& list)
{
    // Shifts every later entry down by one; callers only call this when count is above 0.
    std::copy (list.entries.begin() + 1, list.entries.begin() + list.count, list.entries.begin());
    --list.count;
}
}  // namespace

void pushPeakHold (PeakHoldList& list, float levelDb, double timeMs, int32_t tag)
{
    // Pops newest entries that are not louder than the new peak, which keeps levels strictly
    // falling toward the newest as long as times do not decrease.
    while (list.count > 0 && levelDb >= list.entries[(size_t) list.count - 1].level
           && timeMs >= list.entries[(size_t) list.count - 1].time)
        --list.count;
    if (list.count == PeakHoldList::capacity)
        dropOldest (list);
    list.entries[(size_t) list.count++] = { levelDb, tag, timeMs };
}

float decayPeakHolds (PeakHoldList& list, double nowMs)
{
    while (list.count > 0)
    {
        const double oldest = currentLevel (list.entries[0], nowMs);
        // An entry also goes once the next one reads as high or higher now, since it can never be
        // the highest again.
        const bool fallenAway = list.count > 1 && oldest <= currentLevel (list.entries[1], nowMs);
        if (oldest >= dropBelowDb && ! fallenAway)
            break;
        dropOldest (list);
    }

    if (list.count == 0)
    {
        list.fallTime = -1.0;
        return -200.0f;
    }

    int best = 0;
    double bestLevel = currentLevel (list.entries[0], nowMs);
    for (int i = 1; i < list.count; ++i)
    {
        const double level = currentLevel (list.entries[(size_t) i], nowMs);
        if (level > bestLevel)
        {
            best = i;
            bestLevel = level;
        }
    }
    // Takes the highest current level; its entry's hold end becomes the fall time.
    list.fallTime = list.entries[(size_t) best].time + holdMs;
    return (float) bestLevel;
}
}  // namespace Wembrix::UI

// Peak-hold lists: which peaks a new one replaces, the full list, and the held-then-falling read.
#include "picture/PeakHolds.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Wembrix::UI;

namespace
{
std::vector<float> levelsOf (const PeakHoldList& list)
{
    std::vector<float> levels;
    for (int i = 0; i < list.count; ++i)
        levels.push_back (list.entries[(size_t) i].level);
    return levels;
}
}  // namespace

TEST (PeakHolds, NewPeakReplacesTheHeldPeaksItReaches)
{
    PeakHoldList list;
    pushPeakHold (list, -10.0f, 0.0);
    pushPeakHold (list, -20.0f, 10.0);
    pushPeakHold (list, -30.0f, 20.0);
    EXPECT_EQ (levelsOf (list), (std::vector<float> { -10.0f, -20.0f, -30.0f }));

    pushPeakHold (list, -15.0f, 30.0);
    EXPECT_EQ (levelsOf (list), (std::vector<float> { -10.0f, -15.0f }));
    EXPECT_EQ (list.entries[1].tag, 0);

    pushPeakHold (list, -15.0f, 40.0, 7);
    ASSERT_EQ (list.count, 2) << "an equal, later peak takes over";
    EXPECT_EQ (list.entries[1].time, 40.0);
    EXPECT_EQ (list.entries[1].tag, 7);
}

TEST (PeakHolds, FullListLosesItsOldest)
{
    PeakHoldList list;
    for (int i = 0; i < PeakHoldList::capacity + 1; ++i)
        pushPeakHold (list, -0.1f * (float) i, i);
    EXPECT_EQ (list.count, PeakHoldList::capacity);
    EXPECT_FLOAT_EQ (list.entries[0].level, -0.1f);
    EXPECT_FLOAT_EQ (list.entries[(size_t) PeakHoldList::capacity - 1].level, -25.6f);
}

TEST (PeakHolds, HoldsFor1500MsThenFalls30DbPerSecond)
{
    PeakHoldList list;
    pushPeakHold (list, -6.0f, 1000.0);
    pushPeakHold (list, -12.0f, 2000.0);

    EXPECT_FLOAT_EQ (decayPeakHolds (list, 2500.0), -6.0f);
    EXPECT_EQ (list.fallTime, 2500.0);
    EXPECT_FLOAT_EQ (decayPeakHolds (list, 2600.0), -9.0f);
    EXPECT_EQ (list.count, 2);

    // -6 dB has fallen under the held -12 dB: it is dropped and -12 dB shows until 3500 ms.
    EXPECT_FLOAT_EQ (decayPeakHolds (list, 2800.0), -12.0f);
    EXPECT_EQ (list.count, 1);
    EXPECT_EQ (list.fallTime, 3500.0);

    // 3500 ms later it has fallen past -61 dB and the list is empty.
    EXPECT_FLOAT_EQ (decayPeakHolds (list, 3500.0 + 1640.0), -200.0f);
    EXPECT_EQ (list.count, 0);
    EXPECT_EQ (list.fallTime, -1.0);
}

TEST (PeakHolds, NewerHeldPeakCanOutshineAFallingOlderOne)
{
    PeakHoldList list;
    pushPeakHold (list, -3.0f, 0.0);
    pushPeakHold (list, -20.0f, 100.0);
    pushPeakHold (list, -21.0f, 2000.0);
    // At 2100 ms: -3 has fallen 18 dB to -21, -20 has fallen 15 dB to -35, -21 is still held.
    // -3 (now -21) stays since it is above -35; the newest ties and the oldest wins.
    EXPECT_FLOAT_EQ (decayPeakHolds (list, 2100.0), -21.0f);
    EXPECT_EQ (list.fallTime, 1500.0);
    EXPECT_FLOAT_EQ (decayPeakHolds (list, 2200.0), -21.0f);
    EXPECT_EQ (list.fallTime, 3500.0);
}

// Tween movements: first goal, easing, retargeting, direction profiles.
#include "look/Tween.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;

namespace
{
// Up movements last 100 and use kind 1, ease-out cubic 1 - (1 - t)^3. Down movements last 40 and
// use kind 2, smoothstep 3t² - 2t³. Halfway up gives 0.875, and a quarter of the way down gives
// 0.15625.
const TweenProfile cubicUp { 100.0, 40.0, 1, 2 };
}

// Before any goal the start is -1. The first retarget takes the value at once, even when asked to
// animate, so nothing eases in from an unset value.
TEST (Tween, FirstRetargetJumps)
{
    Tween t;
    EXPECT_EQ (t.start, -1.0);
    EXPECT_FALSE (t.initialised);
    t.retarget (5.0f, 1000.0, true);
    EXPECT_EQ (t.value, 5.0f);
    EXPECT_FALSE (t.isMoving());
    EXPECT_EQ (t.valueAt (2000.0, cubicUp), 5.0f);
    // A goal set without animation is taken at once too.
    t.retarget (2.0f, 1000.0, false);
    EXPECT_EQ (t.valueAt (1000.0, cubicUp), 2.0f);
    EXPECT_FALSE (t.isMoving());
}

TEST (Tween, MovesWithTheEasingOfItsDirection)
{
    const struct
    {
        const char* name;
        float from, to;
        TweenProfile profile;
        double at;
        float expected;
        bool moving;
    } cases[] = {
        { "ease-out cubic halfway", 0.0f, 1.0f, cubicUp, 50.0, 0.875f, true },
        { "ends at its duration", 0.0f, 1.0f, cubicUp, 100.0, 1.0f, false },
        { "before the start clamps", 0.0f, 1.0f, cubicUp, -30.0, 0.0f, true },
        { "down uses down time and smoothstep", 1.0f, 0.0f, cubicUp, 10.0, 1.0f - 0.15625f, true },
        { "down ends after its own duration", 1.0f, 0.0f, cubicUp, 40.0, 0.0f, false },
        { "smoothstep before the start", 0.0f, 1.0f, { 100.0, 0.0, 2, 2 }, -5.0, 0.0f, true },
        { "linear fall flashes from the goal", 0.0f, 1.0f, { 100.0, 0.0, 4, 4 }, 0.0, 1.0f, true },
        { "linear fall at a quarter", 0.0f, 1.0f, { 100.0, 0.0, 4, 4 }, 25.0, 0.75f, true },
        { "flash has risen by 0.15", 0.0f, 2.0f, { 100.0, 0.0, 3, 3 }, 15.0, 2.0f, true },
        { "flash ends at the goal", 0.0f, 2.0f, { 100.0, 0.0, 3, 3 }, 100.0, 2.0f, false },
        { "zero duration ends at once", 0.0f, 1.0f, { 0.0, 0.0, 1, 1 }, 0.0, 1.0f, false },
        { "other kinds are linear", 0.0f, 4.0f, { 100.0, 0.0, 9, 9 }, 25.0, 1.0f, true },
    };
    for (const auto& c : cases)
    {
        Tween t;
        // Settling on from without animation first makes the next retarget a real movement
        // starting at 1000, so each case's time is measured from there.
        t.retarget (c.from, 0.0, false);
        t.retarget (c.to, 1000.0, true);
        // Kind 4 from 0 to 1 reads 1 - t, giving 0.75 at a quarter. Kind 9 from 0 to 4 is plain
        // linear, giving 1 at a quarter.
        EXPECT_FLOAT_EQ (t.valueAt (1000.0 + c.at, c.profile), c.expected) << c.name;
        EXPECT_EQ (t.isMoving(), c.moving) << c.name;
    }
}

TEST (Tween, RetargetDuringAMovement)
{
    Tween t;
    t.retarget (0.0f, 0.0, false);
    t.retarget (1.0f, 0.0, true);
    EXPECT_FLOAT_EQ (t.valueAt (50.0, cubicUp), 0.875f);
    // The same goal keeps the movement and its start.
    t.retarget (1.0f, 60.0, true);
    EXPECT_EQ (t.start, 0.0);
    // A new goal starts afresh from the last computed value, with the new direction's profile.
    t.retarget (0.0f, 60.0, true);
    EXPECT_EQ (t.from, 0.875f);
    EXPECT_EQ (t.start, 60.0);
    // The down profile applies here: 20 of 40 is t = 0.5, smoothstep of 0.5 is 0.5, so 0.875
    // halves.
    EXPECT_FLOAT_EQ (t.valueAt (80.0, cubicUp), 0.875f * 0.5f);
    EXPECT_FLOAT_EQ (t.valueAt (100.0, cubicUp), 0.0f);
    EXPECT_FALSE (t.isMoving());
    // Retargeting to the value it already shows leaves it idle there.
    t.retarget (1.0f, 200.0, true);
    // Going up again from 0 at 200, 50 of 100 is halfway and ease-out gives 0.875.
    EXPECT_FLOAT_EQ (t.valueAt (250.0, cubicUp), 0.875f);
    t.retarget (0.875f, 250.0, true);
    EXPECT_FALSE (t.isMoving());
    EXPECT_EQ (t.valueAt (400.0, cubicUp), 0.875f);
}

TEST (Tween, AllocatesNothing)
{
    Tween t;
    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int i = 0; i < 100; ++i)
    {
        // Goals cycle through 0, 1 and 2, so every retarget starts a new movement. The counter
        // covers only retarget and valueAt, not the Tween's construction.
        t.retarget ((float) (i % 3), i * 10.0, true);
        t.valueAt (i * 10.0 + 5.0, cubicUp);
    }
    EXPECT_EQ (counter.count(), 0u);
}

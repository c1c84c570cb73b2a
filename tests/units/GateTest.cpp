// GATE: the rate law, the synced period through the processor, and depth 0.
#include "units/Gate.h"
#include "support/TestSignals.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

TEST (Gate, RateLaw)
{
    struct Case
    {
        float x;
        bool sync;
        double bpm;
        float hz;
    };
    const Case cases[] = {
        { 11.5f / 18.0f, true, 120.0, 2.0f },  // one beat
        { 0.5f, true, 120.0, 4.0f },  // division 8: half a beat
        { 1.0f, true, 20.0, 0.05f },  // 8 beats at 20 BPM = 24 s, limited
        { 0.0f, true, 999.0, 24.0f },  // 1/16 beat at 999 BPM = 266 Hz, limited
        { 0.0f, true, 0.0, (float) (1.0 / 0.1875) },  // tempo read as 20 BPM: 1/16 beat lasts 0.1875 s
        { 0.0f, false, 120.0, 0.05f },
        { 1.0f, false, 120.0, 16.05f },
        { std::nanf (""), false, 120.0, 0.05f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (DSP::gateRateHz (c.x, c.sync, c.bpm), c.hz) << c.x << " " << c.sync << " " << c.bpm;
}

TEST (Gate, SyncedOneBeatAt120BpmRepeatsEvery24000Samples)
{
    UnitSetup setup;
    setup.kind = FxRack::GATE;
    setup.sync = true;
    setup.macros = { { 0, 11.5f / 18.0f }, { 1, 0.6f }, { 2, 1.0f }, { 3, 1.0f } };
    UnitRender r (setup);
    const auto out = r.render (constantSignal (100000, 0.5f, 0.5f));
    float lowest = 1.0f, highest = 0.0f, halfShift = 0.0f;
    for (int i = 1000; i < 76000; ++i)
    {
        ASSERT_NEAR (out.getSample (0, i + 24000), out.getSample (0, i), 1e-5f) << i;
        lowest = std::min (lowest, out.getSample (0, i));
        highest = std::max (highest, out.getSample (0, i));
        halfShift = std::max (halfShift, std::abs (out.getSample (0, i + 12000) - out.getSample (0, i)));
    }
    EXPECT_LT (lowest, 0.01f);
    EXPECT_GT (highest, 0.49f);
    EXPECT_GT (halfShift, 0.4f);  // the period is not shorter
}

TEST (Gate, DepthZeroLeavesTheSignal)
{
    const auto input = noiseSignal (20000, 0.5f, 5);
    for (float shape : { 0.0f, 0.5f, 1.0f })
    {
        UnitSetup setup;
        setup.kind = FxRack::GATE;
        setup.macros = { { 0, 0.7f }, { 1, shape }, { 2, 0.0f }, { 3, 1.0f } };
        UnitRender r (setup);
        EXPECT_TRUE (bitIdentical (r.render (input), input)) << shape;
    }
}

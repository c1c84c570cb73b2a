// GATE: the rate law, the synced period through the processor, depth 0, and the pattern on the
// tempo grid with its depth law.
#include "units/Gate.h"
#include "support/TestSignals.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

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

TEST (Gate, PatternStandsOnTheTempoGridWithItsDepthLaw)
{
    // Synced, the pattern restarts at every grid line of its division from the first sample: half
    // open on each line, fully open (gain 1) a quarter period later and closed to 1 - DEPTH three
    // quarters later, the same on both channels. Periods that are no whole number of samples and
    // many periods show a phase that drifts or a wrap that loses the remainder.
    struct Case
    {
        double bpm;
        int division;  // 0..17
        double beats;  // of that division
        double rate;
        float shape, depth;
    };
    const Case cases[] = {
        { 120.0, 11, 1.0, 48000.0, 0.0f, 1.0f },  // 24000 samples
        { 137.0, 6, 1.0 / 3.0, 44100.0, 0.0f, 0.6f },  // 6437.96 samples
        { 174.0, 2, 1.0 / 8.0, 48000.0, 0.5f, 0.8f },  // 2068.97 samples (23.2 Hz)
        { 90.0, 13, 3.0 / 2.0, 96000.0, 1.0f, 0.35f },  // 96000 samples
        { 999.0, 17, 8.0, 48000.0, 0.0f, 0.5f },  // 23063.06 samples
        { 60.0, 16, 4.0, 44100.0, 1.0f, 1.0f },  // 176400 samples
        { 133.0, 9, 2.0 / 3.0, 192000.0, 0.3f, 0.9f },  // 57744.36 samples
    };
    constexpr float left = 0.5f, right = -0.25f;
    for (const auto& c : cases)
    {
        UnitSetup setup;
        setup.kind = FxRack::GATE;
        setup.sync = true;
        setup.tempoBpm = c.bpm;
        setup.sampleRate = c.rate;
        setup.macros = { { 0, ((float) c.division + 0.5f) / 18.0f }, { 1, c.shape }, { 2, c.depth }, { 3, 1.0f } };
        UnitRender r (setup);
        const double period = c.beats * 60.0 / c.bpm * c.rate;
        const int length = (int) std::max (6.0 * period, 4.0 * c.rate);
        const auto out = r.render (constantSignal (length, left, right));

        // The one-pole gain smoothing lags about three samples behind the pattern; on a line the
        // gain moves fastest, by depth/2 x 2 pi k / tanh k per period (k = 1 + 24 SHAPE).
        const double k = 1.0 + 24.0 * c.shape;
        const double slope = c.depth / 2.0 * 2.0 * std::numbers::pi * k / std::tanh (k) / period;
        struct Point
        {
            double offset;  // in periods after a grid line
            double gain, tolerance;
        };
        const Point points[] = { { 0.0, 1.0 - c.depth / 2.0, 4.0 * slope + 1e-5 },
                                 { 0.25, 1.0, 2e-4 },
                                 { 0.75, 1.0 - c.depth, 2e-4 } };
        for (int line = 1; (line + 1) * period < length; ++line)
            for (const auto& p : points)
            {
                const int i = (int) std::lround ((line + p.offset) * period);
                const std::string where = std::to_string (c.bpm) + " BPM, division " + std::to_string (c.division)
                    + ", line " + std::to_string (line) + " + " + std::to_string (p.offset);
                ASSERT_NEAR (out.getSample (0, i) / left, p.gain, p.tolerance) << where;
                ASSERT_NEAR (out.getSample (1, i) / right, p.gain, p.tolerance) << where;
            }
    }
}

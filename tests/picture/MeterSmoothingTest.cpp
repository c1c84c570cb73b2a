// The meter column's geometry and the way its shown levels follow the meter: the layout at design
// size, the dB scale, the one- and two-stage approach, the first paint, the mode, mono output and
// the smooth peak fall between the audio thread's updates.
#include "picture/MeterColumn.h"
#include "picture/MeterLayout.h"
#include "picture/MeterSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Wembrix::UI;
using Rect = juce::Rectangle<float>;

TEST (MeterLayout, ColumnPartsAtDesignSize)
{
    const auto column = meterColumnRect (1200.0f);
    EXPECT_EQ (column, (Rect { 1080.0f, 62.0f, 96.0f, 544.0f }));
    const auto layout = meterLayout (column, 12.0f);
    EXPECT_FLOAT_EQ (layout.barArea.getY(), 88.4f);
    EXPECT_FLOAT_EQ (layout.barArea.getHeight(), 458.8f);
    EXPECT_FLOAT_EQ (layout.readoutPart.getY(), 62.0f + 544.0f - 58.8f);
    EXPECT_FLOAT_EQ (layout.readoutPart.getHeight(), 58.8f);
    EXPECT_FLOAT_EQ (layout.topStrip.getHeight(), 26.4f);
    EXPECT_FLOAT_EQ (layout.leftBar.getX(), 1087.68f);
    EXPECT_FLOAT_EQ (layout.rightBar.getX(), 1143.36f);
    EXPECT_FLOAT_EQ (layout.rightBar.getWidth(), 24.96f);
    // A column shorter than the readout part: the readout takes it all, the bars nothing.
    const auto tiny = meterLayout ({ 0.0f, 0.0f, 96.0f, 40.0f }, 12.0f);
    EXPECT_EQ (tiny.readoutPart.getHeight(), 40.0f);
    EXPECT_EQ (tiny.barArea.getHeight(), 0.0f);
}

TEST (MeterLayout, DecibelScale)
{
    const Rect bar { 0.0f, 100.0f, 10.0f, 600.0f };
    const struct
    {
        float dB, y;
    } cases[] = { { -60.0f, 700.0f },
                  { 0.0f, 100.0f },
                  { -30.0f, 400.0f },
                  { -14.0f, 700.0f - 600.0f * 46.0f / 60.0f },
                  { 6.0f, 100.0f },
                  { -90.0f, 700.0f },
                  { std::numeric_limits<float>::quiet_NaN(), 700.0f },
                  { std::numeric_limits<float>::infinity(), 100.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (meterY (bar, c.dB), c.y) << c.dB;
}

TEST (MeterSmoothing, ApproachJumpsWhenUnsetAndSnapsNearTheTarget)
{
    float shown = -200.0f;
    approachLevel (0.9f, shown, -20.0f);
    EXPECT_EQ (shown, -20.0f);  // unset: jumps
    approachLevel (0.5f, shown, -10.0f);
    EXPECT_FLOAT_EQ (shown, -15.0f);
    approachLevel (0.0f, shown, -12.0f);  // a stalled clock: jumps
    EXPECT_EQ (shown, -12.0f);
    shown = -12.015f;
    approachLevel (0.5f, shown, -12.0f);  // within 0.01 after the step: snaps
    EXPECT_EQ (shown, -12.0f);

    float first = -20.0f;
    shown = -20.0f;
    approachLevelTwoStage (0.5f, first, shown, -10.0f);
    EXPECT_FLOAT_EQ (first, -15.0f);
    EXPECT_FLOAT_EQ (shown, -17.5f);  // the second stage lags the first
    first = -200.0f;
    approachLevelTwoStage (0.5f, first, shown, -30.0f);  // either stage unset: both jump
    EXPECT_EQ (first, -30.0f);
    EXPECT_EQ (shown, -30.0f);
}

TEST (MeterSmoothing, FirstPaintJumpsThenTimeConstantsPerLook)
{
    MeterReading r;
    r.rmsDbLeft = -20.0f;
    r.rmsDbRight = -26.0f;
    r.shortTerm = -18.0f;
    r.momentary = -16.0f;
    r.integrated = -22.0f;

    for (const bool needle : { true, false })
    {
        MeterDisplay shown;
        stepMeterDisplay (shown, r, 1000.0, needle);
        EXPECT_EQ (shown.left, -20.0f);
        EXPECT_EQ (shown.right, -26.0f);
        EXPECT_EQ (shown.shortTerm, -18.0f);
        EXPECT_EQ (shown.loudness, -22.0f);  // mode 0: integrated

        // 70 ms later the levels drop 20 dB: one stage of 140 ms in DOME, two of 70 ms in NEEDLE.
        auto quiet = r;
        quiet.rmsDbLeft = -40.0f;
        stepMeterDisplay (shown, quiet, 1070.0, needle);
        const float e = std::exp (-0.5f), f = std::exp (-1.0f);
        const float expected = needle ? -40.0f + 20.0f * f * (2.0f - f) : -40.0f + 20.0f * e;
        EXPECT_NEAR (shown.left, expected, 1e-3) << needle;
        // The short-term bar follows in one stage of 140 ms in both looks.
        EXPECT_EQ (shown.shortTerm, -18.0f);
    }
}

TEST (MeterSmoothing, ModeChoosesTheLoudness)
{
    MeterReading r;
    r.shortTerm = -18.0f;
    r.momentary = -16.0f;
    r.integrated = -22.0f;
    const struct
    {
        int mode;
        float loudness;
    } cases[] = { { 1, -18.0f }, { 2, -16.0f }, { 0, -22.0f }, { 7, -22.0f }, { -1, -22.0f } };
    for (const auto& c : cases)
    {
        r.mode = c.mode;
        EXPECT_EQ (modeLoudness (r), c.loudness) << c.mode;
    }
}

TEST (MeterSmoothing, MonoOutputShowsTheRightBarEqualToTheLeft)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    const auto tone = Wembrix::Testing::toneSequence (48000.0, { { -12.0, 3.0 } });
    meter.process (tone.left.data(), nullptr, (int) tone.size());

    const auto stereoView = readMeter (meter, false, false);
    EXPECT_EQ (stereoView.rmsDbRight, -120.0f);
    const auto mono = readMeter (meter, true, false);
    EXPECT_NEAR (mono.rmsDbLeft, -15.0f, 0.1f);
    EXPECT_EQ (mono.rmsDbRight, mono.rmsDbLeft);

    MeterDisplay shown;
    stepMeterDisplay (shown, mono, 1000.0, true);
    EXPECT_EQ (shown.right, shown.left);
}

TEST (MeterSmoothing, ReadingTakesThePeaksSincePaintOnce)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    const auto tone = Wembrix::Testing::toneSequence (48000.0, { { -6.0, 0.1 } });
    meter.process (tone.left.data(), tone.right.data(), (int) tone.size());

    EXPECT_EQ (readMeter (meter, false, false).peakSincePaintLeft, 0.0f);  // not taken
    const auto first = readMeter (meter, false, true);
    EXPECT_NEAR (first.peakSincePaintLeft, 0.501f, 0.001f);
    EXPECT_NEAR (first.peakSincePaintRight, 0.501f, 0.001f);
    EXPECT_EQ (readMeter (meter, false, true).peakSincePaintLeft, 0.0f);
}

TEST (MeterSmoothing, PeakFallsSmoothlyBetweenBlockUpdates)
{
    PeakFallState state;
    Tween settle;
    const TweenProfile profile { 0, 120, 2, 2 };

    // The audio thread publishes a peak falling 30 dB/s every 10 ms: 0.3 dB a step.
    float published = -6.0f;
    double now = 1000.0;
    EXPECT_EQ (smoothPeakFall (state, settle, profile, published, now), -6.0f);
    for (int i = 0; i < 5; ++i)
    {
        now += 10.0;
        published -= 0.3f;
        EXPECT_NEAR (smoothPeakFall (state, settle, profile, published, now), published, 1e-4);
    }
    EXPECT_TRUE (state.falling);
    EXPECT_NEAR (state.interval, 10.0, 1e-9);
    // Between two updates the shown peak goes on falling, for at most one interval.
    EXPECT_NEAR (smoothPeakFall (state, settle, profile, published, now + 4.0), published - 0.12f, 1e-4);
    EXPECT_NEAR (smoothPeakFall (state, settle, profile, published, now + 10.0), published - 0.3f, 1e-4);
    EXPECT_NEAR (smoothPeakFall (state, settle, profile, published, now + 15.0), published - 0.3f, 1e-4);

    // The updates stall (the peak stopped falling): the extra 0.3 dB eases back over 120 ms.
    const float stalled = smoothPeakFall (state, settle, profile, published, now + 21.0);
    EXPECT_FALSE (state.falling);
    EXPECT_NEAR (stalled, published - 0.3f, 1e-4);
    EXPECT_TRUE (settle.isMoving());
    const float midway = smoothPeakFall (state, settle, profile, published, now + 81.0);
    EXPECT_GT (midway, published - 0.3f);
    EXPECT_LT (midway, published);
    EXPECT_EQ (smoothPeakFall (state, settle, profile, published, now + 200.0), published);

    // A rise is shown at once and never counts as falling.
    EXPECT_EQ (smoothPeakFall (state, settle, profile, -1.0f, now + 210.0), -1.0f);
    EXPECT_FALSE (state.falling);
}

// Loudness meter timing at the host's rate: how fast the RMS followers rise to a step, and how each
// readout lets go once the signal stops (RMS and peaks per channel and joint, the momentary and
// short-term windows, the integrated value, the clip lamps), at 44.1, 48 and 96 kHz.
#include "picture/MeterSignals.h"
#include "shell/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

using Wembrix::UI::LoudnessMeter;
using namespace Wembrix::Testing;

namespace
{
// The followers' time constant and the peaks' fall, in seconds of audio whatever the rate.
constexpr double rmsSeconds = 0.3;
constexpr double peakFallDbPerSecond = 30.0;
// A mean square that decays as e^(-t / 0.3) falls this many dB per second.
const double rmsFallDbPerSecond = 10.0 * std::log10 (std::numbers::e) / rmsSeconds;

// A 1 kHz tone, -10 dBFS peak on the left and -20 on the right, played between two silences.
// Whole tenths of a second of tone start and end on a zero crossing, so the weighting filters
// ring only faintly around the edges.
constexpr double leadSeconds = 0.5, toneSeconds = 4.0, tailSeconds = 8.0;
constexpr double leftPeakDb = -10.0, rightPeakDb = -20.0;
// A sine's mean square sits 3.01 dB under its peak.
const double sineRmsOffsetDb = 10.0 * std::log10 (0.5);

StereoSignal stepAndStop (double fs)
{
    StereoSignal s;
    const auto lead = (size_t) std::llround (leadSeconds * fs), tone = (size_t) std::llround (toneSeconds * fs);
    const auto total = lead + tone + (size_t) std::llround (tailSeconds * fs);
    s.left.assign (total, 0.0f);
    s.right.assign (total, 0.0f);
    const double left = std::pow (10.0, leftPeakDb / 20.0), right = std::pow (10.0, rightPeakDb / 20.0);
    for (size_t i = 0; i < tone; ++i)
    {
        const double wave = std::sin (2.0 * std::numbers::pi * 1000.0 * (double) i / fs);
        s.left[lead + i] = (float) (left * wave);
        s.right[lead + i] = (float) (right * wave);
    }
    return s;
}

class MeterTimingAtRate : public testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        signal = stepAndStop (fs());
        meter.prepare (fs());
    }

    double fs() const { return GetParam(); }

    // Plays on to the given time from the start of the signal, in host blocks of 10 ms, so that
    // every checkpoint below (whole 10 ms) falls on a block end at every rate.
    void playTo (double seconds)
    {
        const auto end = (size_t) std::llround (seconds * fs());
        ASSERT_LE (end, signal.size());
        ASSERT_GE (end, played);
        feed (meter, signal, played, end, (int) std::llround (fs() / 100.0));
        played = end;
    }

    StereoSignal signal;
    LoudnessMeter meter;
    size_t played = 0;
};
}  // namespace

TEST_P (MeterTimingAtRate, RmsRisesToAStepWithA300MillisecondTimeConstant)
{
    playTo (leadSeconds);
    EXPECT_EQ (meter.rmsDb(), -120.0f) << "silence before the step";

    // A mean square climbs as 1 - e^(-t / 0.3): after one time constant 1 - 1/e of the way, that
    // is 1.99 dB short of the steady level.
    for (double t : { 0.03, 0.1, rmsSeconds, 0.6, 1.2, 3.0 })
    {
        SCOPED_TRACE (testing::Message() << t << " s after the step");
        playTo (leadSeconds + t);
        const double rise = 10.0 * std::log10 (1.0 - std::exp (-t / rmsSeconds));
        const double left = leftPeakDb + sineRmsOffsetDb + rise, right = rightPeakDb + sineRmsOffsetDb + rise;
        EXPECT_NEAR (meter.rmsDbLeft(), left, 0.01);
        EXPECT_NEAR (meter.rmsDbRight(), right, 0.01);
        EXPECT_NEAR (meter.rmsDb(), left, 0.01) << "the joint readout follows the louder channel";
    }
}

TEST_P (MeterTimingAtRate, EachReadoutReleasesAtItsOwnPaceAfterTheSignalStops)
{
    const double stop = leadSeconds + toneSeconds;
    playTo (stop);
    // The steady readings, where the release starts from.
    const double rmsLeft = leftPeakDb + sineRmsOffsetDb, rmsRight = rightPeakDb + sineRmsOffsetDb;
    ASSERT_NEAR (meter.rmsDbLeft(), rmsLeft, 0.01);
    ASSERT_NEAR (meter.rmsDbRight(), rmsRight, 0.01);
    ASSERT_NEAR (meter.peakDbLeft(), leftPeakDb, 0.01);
    ASSERT_NEAR (meter.peakDbRight(), rightPeakDb, 0.01);
    ASSERT_NEAR (meter.peakDb(), leftPeakDb, 0.01);
    const double momentary = meter.momentaryLufs, shortTerm = meter.shortTermLufs;
    ASSERT_GT (meter.integratedLufs, -20.0f);
    int64_t gatingBlocks = meter.histogramCount;
    float integrated = 0.0f;
    ASSERT_NEAR (momentary, shortTerm, 0.01) << "both windows hold the steady tone alone";

    const auto expectLevel = [] (float readout, double expected, double tolerance)
    { EXPECT_NEAR (readout, std::max (expected, -120.0), tolerance); };

    // Every 100 ms block of silence: the momentary window (4 blocks) and the short-term window
    // (30 blocks) hold fewer loud blocks, until the last of them has left and only the weighting
    // filters' ring, which fades within the first silent block, is measured; RMS and peaks fall
    // steadily in dB. The momentary windows still holding tone enter the integrated value as
    // gating blocks; the one holding only the ring lies under the relative gate, and later ones
    // under the absolute gate, so from the last tone on the integrated value stays.
    for (int k = 1; k <= 80; ++k)
    {
        const double t = 0.1 * k;
        SCOPED_TRACE (testing::Message() << t << " s after the stop");
        playTo (stop + t);

        expectLevel (meter.rmsDbLeft(), rmsLeft - rmsFallDbPerSecond * t, 0.01);
        expectLevel (meter.rmsDbRight(), rmsRight - rmsFallDbPerSecond * t, 0.01);
        expectLevel (meter.rmsDb(), rmsLeft - rmsFallDbPerSecond * t, 0.01);
        expectLevel (meter.peakDbLeft(), leftPeakDb - peakFallDbPerSecond * t, 0.01);
        expectLevel (meter.peakDbRight(), rightPeakDb - peakFallDbPerSecond * t, 0.01);
        expectLevel (meter.peakDb(), leftPeakDb - peakFallDbPerSecond * t, 0.01);

        if (k < 4)
            EXPECT_NEAR (meter.momentaryLufs, momentary + 10.0 * std::log10 ((4 - k) / 4.0), 0.01);
        else
            EXPECT_LT (meter.momentaryLufs, momentary - 30.0);
        if (k < 30)
            EXPECT_NEAR (meter.shortTermLufs, shortTerm + 10.0 * std::log10 ((30 - k) / 30.0), 0.01);
        else
            EXPECT_LT (meter.shortTermLufs, shortTerm - 30.0);

        if (k <= 3)
        {
            EXPECT_EQ (meter.histogramCount, gatingBlocks + k);
        }
        else if (k >= 5)
        {
            EXPECT_LT (meter.momentaryLufs, -70.0f) << "below the gate: no gating block any more";
        }
        if (k == 5)
            gatingBlocks = meter.histogramCount;
        else if (k > 5)
        {
            EXPECT_EQ (meter.histogramCount, gatingBlocks);
        }
        if (k == 3)
            integrated = meter.integratedLufs;
        else if (k > 3)
        {
            EXPECT_EQ (meter.integratedLufs, integrated);
        }
    }
}

TEST_P (MeterTimingAtRate, ClipLampsGoOutThreeSecondsAfterTheLastOver)
{
    playTo (leadSeconds);
    signal.right[played] = 1.0f;
    playTo (leadSeconds + 0.01);
    EXPECT_EQ (meter.clipHold, 3.0f);
    EXPECT_EQ (meter.clipHoldRight, 3.0f);
    EXPECT_EQ (meter.clipHoldLeft, 0.0f);

    for (double t : { 0.5, 1.0, 2.0, 2.9 })
    {
        playTo (leadSeconds + 0.01 + t);
        EXPECT_NEAR (meter.clipHold, 3.0 - t, 1e-4) << t << " s after the over";
        EXPECT_NEAR (meter.clipHoldRight, 3.0 - t, 1e-4) << t << " s after the over";
    }
    playTo (leadSeconds + 0.01 + 3.1);
    EXPECT_EQ (meter.clipHold, 0.0f);
    EXPECT_EQ (meter.clipHoldRight, 0.0f);
    EXPECT_TRUE (meter.clipLatched) << "the latch waits for the editor";
}

INSTANTIATE_TEST_SUITE_P (Rates, MeterTimingAtRate, testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& info) { return std::to_string ((int) info.param); });

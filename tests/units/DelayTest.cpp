// DELAY through the processor: where the first echo lands, the cross-feed of WIDTH, and the time law.
#include "units/NoteDivisions.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
// Rate, sync and tempo go straight into the setup; other tests chain .with() onto the result to
// add macros.
UnitSetup delaySetup (double rate, float time, bool sync, double bpm)
{
    UnitSetup s;
    s.kind = FxRack::DELAY;
    s.sampleRate = rate;
    s.sync = sync;
    s.tempoBpm = bpm;
    s.macros = { { 0, time }, { 1, 0.0f }, { 3, 1.0f } };  // TIME, no feedback, full MIX
    return s;
}

// At 120 bpm a beat is 500 ms, so three quarters is 375 ms, which is 18000 samples at 48 kHz.
constexpr float threeQuarterBeat = 10.5f / 18.0f;  // synced division 10
}  // namespace

TEST (Delay, FirstEchoComesExactlyTheDelayLate)
{
    struct Case
    {
        double rate;
        float time;
        bool sync;
        double bpm;
        int delay;
    };
    // Expected delays are the time in seconds times the rate, truncated: 0.375 × 96000 = 36000,
    // and 0.375 × 44100 = 16537.5 → 16537.
    const Case cases[] = {
        { 48000.0, threeQuarterBeat, true, 120.0, 18000 },  // 375 ms
        { 44100.0, threeQuarterBeat, true, 120.0, 16537 },  // 16537.5 truncated
        { 96000.0, threeQuarterBeat, true, 120.0, 36000 },
        { 48000.0, 1.0f, true, 120.0, 96000 },  // 8 beats = 4 s, limited to 2 s
        { 48000.0, 0.0f, true, 999.0, 480 },  // 1/16 beat = 3.75 ms, limited to 10 ms
        { 48000.0, 0.0f, false, 120.0, 960 },  // free: 20 ms
    };
    for (const auto& c : cases)
    {
        UnitRender r (delaySetup (c.rate, c.time, c.sync, c.bpm));
        // With zero latency, echo positions can be read straight from input indices.
        ASSERT_EQ (r.latency(), 0);
        const int at = 7;
        // The impulse sits at 7, and the 600 extra samples keep the echo at 7 + delay inside the
        // buffer.
        const auto out = r.render (impulseSignal (c.delay + 600, at));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                // With full MIX and no feedback, only two nonzero samples are allowed: 0.6 at the
                // impulse and exactly 1.0 at the echo. Exact equality means the echo lands on one
                // sample with no interpolation spread.
                const float expected = i == at ? 0.6f : (i == at + c.delay ? 1.0f : 0.0f);
                ASSERT_EQ (out.getSample (ch, i), expected) << c.rate << " Hz, delay " << c.delay << ", sample " << i;
            }
    }
}

TEST (Delay, WidthOnePingPongsAndWidthZeroHasNoCrossFeed)
{
    // An impulse on the left only, 20 ms echoes with feedback: each window [k D, (k + 1) D) holds
    // the k-th echo.
    const int d = 960;
    struct Case
    {
        float width;
        bool rightEchoes[4];  // windows 0..3
        bool leftEchoes[4];
    };
    const Case cases[] = {
        { 1.0f, { false, false, true, false }, { true, true, false, true } },
        { 0.0f, { false, false, false, false }, { true, true, true, true } },
    };
    for (const auto& c : cases)
    {
        // Macro 1 sets feedback to 0.6 so that echoes repeat, and macro 5 sets WIDTH per case.
        auto setup = delaySetup (48000.0, 0.0f, false, 120.0).with (1, 0.6f).with (2, 0.0f).with (5, c.width);
        UnitRender r (setup);
        const auto out = r.render (impulseSignal (4 * d, 0, 1.0f, 0.0f));
        for (int k = 0; k < 4; ++k)
        {
            // The test only checks whether each window holds energy: at WIDTH 1 the right channel
            // sounds only in window 2, while at WIDTH 0 it stays silent throughout.
            EXPECT_EQ (rmsOf (out, 1, k * d, (k + 1) * d) > 0.0, c.rightEchoes[k]) << "width " << c.width << " k " << k;
            EXPECT_EQ (rmsOf (out, 0, k * d, (k + 1) * d) > 0.0, c.leftEchoes[k]) << "width " << c.width << " k " << k;
        }
    }
}

TEST (Delay, TimeLaw)
{
    struct Case
    {
        float x;
        bool sync;
        double bpm;
        double ms;
    };
    const Case cases[] = {
        { 0.0f, false, 120.0, 20.0 },
        { 1.0f, false, 120.0, 1000.0 },
        { 0.5f, false, 60.0, 510.0 },
        { 2.0f, false, 120.0, 1000.0 },
        { -1.0f, false, 120.0, 20.0 },
        { 0.0f, true, 120.0, 31.25 },
        { 1.0f, true, 120.0, 4000.0 },
        { 0.5f, true, 120.0, 250.0 },
        { -0.5f, true, 120.0, 31.25 },
        { 0.0f, true, 0.0, 187.5 },
        { 0.0f, true, 5000.0, 62.5 / 999.0 * 60.0 },
        { std::nanf (""), true, 120.0, 31.25 },
    };
    // Free time runs linearly from 20 to 1000 ms regardless of bpm (x 0.5 gives 20 + 0.5 × 980 =
    // 510), and out-of-range x clamps. In sync mode, NaN reads as x 0, bpm 0 gives a 3 s beat
    // (187.5 ms is a 1/16 beat), and 5000 bpm is held to 999.
    for (const auto& c : cases)
        EXPECT_NEAR (DSP::delayTimeMs (c.x, c.sync, c.bpm), c.ms, 1e-9) << c.x << " sync " << c.sync << " at " << c.bpm;
    // Division 11 is one beat: 0.5 s at 120 bpm.
    EXPECT_DOUBLE_EQ (DSP::noteDivisionSeconds (11, 120.0), 0.5);
    EXPECT_DOUBLE_EQ (DSP::noteDivisionSeconds (18, 120.0), 0.5);  // outside the table: one beat
    // At 20 bpm a beat lasts 3 s, so division 17's 24 s is eight beats, the same as x 1 giving
    // 4000 ms at 120 bpm.
    EXPECT_DOUBLE_EQ (DSP::noteDivisionSeconds (17, 20.0), 24.0);
}

// The BOOMRIG stages on their own: the channel settings at the GLUE, LOW CUT and PUNCH corners, the
// strip readings, the PUNCH envelopes, the tail stage's look-ahead and the tone EQ's switch.
#include "units/BoomrigFixture.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::BoomrigEngine;

namespace
{
// Converts a linear amplitude ratio to dB; for example, 2.0 gives 6.0206.
double dbOf (double linear) { return 20.0 * std::log10 (linear); }
}  // namespace

TEST (BoomrigChannels, SettingsAtTheGlueCorners)
{
    struct Case
    {
        float glue;
        float glueThreshold, kneeThreshold, punchThreshold, powerLevel, expanderRange, tanhDrive, lowCutHz;
        float threeBandAmount, highBandTarget;
    };
    for (const auto& c :
         { Case { 0.0f, 12.0f, 12.0f, 12.0f, 12.0f, 0.0f, 0.0f, 5.0f, 0.0f, 1.0f },
           Case { 0.7f, -20.245f, -8.5f, -15.775f, -30.56f, 36.24f, 3.84f, 44.7f, 0.16f, 1.3213f },
           Case { 1.0f, -34.064f, -17.286f, -27.679f, -48.8f, 51.771f, 5.486f, 61.714f, 0.22857f, 1.48887f } })
    {
        // The fixture's constructor calls set, which runs prepareChannels. All settings are
        // therefore in place before any audio is processed.
        BoomrigFixture f (48000.0, 512, { .glue = c.glue });
        const auto& e = *f.engine;
        const auto& s0 = e.strips[0];
        const auto& s1 = e.strips[1];
        EXPECT_NEAR (s0.glueComp.thresholdDb, c.glueThreshold, 1e-3) << c.glue;
        EXPECT_NEAR (dbOf (s0.kneeShaper.threshold), c.kneeThreshold, 1e-3) << c.glue;
        EXPECT_NEAR (s0.punchComp.thresholdDb, c.punchThreshold, 1e-3) << c.glue;
        EXPECT_NEAR (dbOf (s0.powerShaper.level), c.powerLevel, 1e-3) << c.glue;
        // Strip 1's power level stays at 12 dB and its expander range at 0 whatever the GLUE; only
        // strip 0 follows it.
        EXPECT_NEAR (dbOf (s1.powerShaper.level), 12.0, 1e-4) << c.glue;
        EXPECT_NEAR (s0.expander.rangeDb, c.expanderRange, 1e-3) << c.glue;
        EXPECT_EQ (s1.expander.rangeDb, 0.0f);
        EXPECT_NEAR (dbOf (e.shaper.drive), c.tanhDrive, 1e-3) << c.glue;
        // Record 0 of the first EQ table is a type-8 band whose frequency follows GLUE: 5 Hz at 0,
        // 44.7 at 0.7 and 61.714 at 1.
        EXPECT_NEAR (e.eqBands[0][0].hz, c.lowCutHz, 1e-3) << c.glue;
        EXPECT_EQ (e.eqBands[0][0].type, 8);
        EXPECT_NEAR (s0.threeBand.amount, c.threeBandAmount, 1e-4) << c.glue;
        EXPECT_NEAR (s1.threeBand.gainTarget[2], c.highBandTarget, 1e-4) << c.glue;
        // GLUE-scaled EQ gains and ranges vanish at GLUE 0.
        if (c.glue == 0.0f)
        {
            // At GLUE 0 every band of these four tables must have zero gain and zero range.
            for (const auto* table : { &e.eqBands[0], &s0.eqBandsA, &s0.eqBandsB, &s1.eqBandsB })
                for (const auto& band : *table)
                {
                    EXPECT_EQ (band.gainDb, 0.0f);
                    EXPECT_EQ (band.rangeDb, 0.0f);
                }
        }
    }

    // The compressor laws the tuning relies on.
    BoomrigFixture f;
    // The fixture's defaults apply here (GLUE 0.7, PUNCH 0.5), so these compressor values hold at
    // that setting.
    const auto& glue = f.engine->strips[0].glueComp;
    EXPECT_NEAR (glue.ratio, 1.690f, 1e-3);
    EXPECT_NEAR (glue.attackMs, 1.3f, 1e-4);
    EXPECT_NEAR (glue.releaseMs, 32.0f, 1e-3);
    EXPECT_EQ (glue.kneeDb, 6.0f);
    const auto& punch = f.engine->strips[1].punchComp;
    EXPECT_NEAR (punch.ratio, 8.4885f, 1e-3);
    EXPECT_NEAR (punch.attackMs, 0.148f, 1e-5);
    EXPECT_NEAR (punch.releaseMs, 23.0f, 1e-4);
    EXPECT_EQ (punch.makeup, 1.0f);
}

TEST (BoomrigChannels, LowCutPunchAndTheStripTables)
{
    // Fields not given take BoomrigMacros' defaults, so GLUE is 0.7 here.
    BoomrigFixture f (48000.0, 512, { .lowCut = 0.5f, .punch = 0.0f });
    const auto& e = *f.engine;
    // Records 15 and 16 are type-9 bands at 89.443 Hz with Q 0.7071 in the second table, and off
    // (type 0) in the first.
    for (int record : { 15, 16 })
    {
        EXPECT_EQ (e.eqBands[1][(size_t) record].type, 9);
        EXPECT_NEAR (e.eqBands[1][(size_t) record].hz, 89.443f, 1e-3);
        EXPECT_EQ (e.eqBands[1][(size_t) record].q, 0.7071f);
        EXPECT_EQ (e.eqBands[0][(size_t) record].type, 0);
    }
    // PUNCH 0, 0.5 and 1 give scheduler amounts of -1, 0 and 1.
    EXPECT_EQ (e.scheduler.amount, -1.0f);
    f.set ({ .punch = 0.5f });
    EXPECT_EQ (f.engine->scheduler.amount, 0.0f);
    // set replaces every macro, so this call also returns LOW CUT to 0, and record 15 is back at
    // 20 Hz.
    EXPECT_EQ (f.engine->eqBands[1][15].hz, 20.0f);
    f.set ({ .punch = 1.0f });
    EXPECT_EQ (f.engine->scheduler.amount, 1.0f);

    // Only the second strip carries the LOW CUT 36 at 180 Hz; its EQ A is flat.
    for (const auto& band : e.strips[1].eqBandsA)
        EXPECT_EQ (band.type, 0);
    EXPECT_EQ (e.strips[0].eqBandsA[2].type, 1);
    EXPECT_EQ (e.strips[1].eqBandsB[8].type, 10);
    EXPECT_EQ (e.strips[1].eqBandsB[8].hz, 180.0f);
    EXPECT_EQ (e.strips[0].eqBandsB[8].type, 0);
    // The tone curve: nine bells, records 6 to 14 of both tables.
    EXPECT_EQ (e.eqBands[0][14].hz, 12000.0f);
    EXPECT_NEAR (e.eqBands[1][13].gainDb, -3.74f, 1e-6);
}

TEST (BoomrigStrips, KneeReadingIsThePeakOverTheThresholdAndSilenceReadsNothing)
{
    BoomrigFixture f;
    auto& strip = f.engine->strips[0];
    const int n = 256;
    // Both output channels hold twice the knee threshold. The peak over the threshold is then 20
    // log10 2 = 6.0206 dB.
    const auto twice = (float) (2.0 * strip.kneeShaper.threshold);
    for (auto& channel : strip.output)
        std::fill (channel.begin(), channel.begin() + n, twice);
    EXPECT_NEAR (strip.kneeStage (1.0f, n, true), 6.0206f, 1e-3);

    BoomrigFixture fresh;
    std::vector<float> silence ((size_t) n, 0.0f);
    for (int s = 0; s < 2; ++s)
    {
        // The readings start at 1 so that a zero written by processStrip shows.
        float a = 1.0f, b = 1.0f, shared = 1.0f;
        fresh.engine->processStrip (s, silence.data(), silence.data(), n, &a, &b, &shared);
        EXPECT_EQ (a, 0.0f) << s;
        EXPECT_EQ (b, 0.0f) << s;
    }
}

namespace
{
// A decaying hit of three tones (80 Hz, 1 kHz, 6 kHz) starting at `at`, out of silence.
std::vector<float> hit (int n, int at, double rate = 48000.0)
{
    std::vector<float> x ((size_t) n, 0.0f);
    for (int i = at; i < n; ++i)
    {
        const double t = (i - at) / rate;
        double v = 0.0;
        for (double hz : { 80.0, 1000.0, 6000.0 })
            v += 0.3 * std::cos (2.0 * std::numbers::pi * hz * t);
        // The hit decays with a 20 ms time constant from its start at `at`.
        x[(size_t) i] = (float) (v * std::exp (-t / 0.02));
    }
    return x;
}
}  // namespace

TEST (BoomrigPunch, EnvelopesOfAHitOutOfSilence)
{
    DSP::Boomrig::PunchStage stage;
    stage.prepare (48000.0, 192);
    // At 48 kHz with a 192-sample look-ahead these values are expected: a pre-roll of 24, a hold
    // of 240, and release ends of 1200, 960 and 576 samples for the three bands.
    EXPECT_EQ (stage.preRoll, 24);
    EXPECT_EQ (stage.hold, 240);
    EXPECT_EQ (stage.releaseEnd, (std::array<int32_t, 3> { 1200, 960, 576 }));
    stage.amount = 1.0f;
    const int n = 6000, at = 2000;
    const auto key = hit (n, at);
    std::vector<std::array<float, 3>> gains;
    for (int i = 0; i < n; ++i)
    {
        float l = 0.0f, r = 0.0f;
        // The audio is a silent sample and the key is the hit, taken one sample at a time so that
        // bandGain can be recorded after each.
        stage.process (&l, &r, &key[(size_t) i], &key[(size_t) i], 1);
        gains.push_back (stage.bandGain);
    }
    const int onset = at + 192;  // as seen in the processed signal
    // 10 to the power 12 / 20 is about 3.981, the gain held through the hold.
    const float full = std::pow (10.0f, 12.0f / 20.0f);
    const int ends[3] = { 1200, 960, 576 };
    for (size_t b = 0; b < 3; ++b)
    {
        // With onset at 2192 the gain must be exactly 1 at 2168 and above 1 from 2169. It stays
        // under full up to 2191 and holds at full from 2192 through 2431. Then it falls, is still
        // above 1 at 50 samples before its release end, and is exactly 1 from onset plus that end
        // on.
        EXPECT_EQ (gains[(size_t) (onset - 24)][b], 1.0f) << b;
        EXPECT_GT (gains[(size_t) (onset - 23)][b], 1.0f) << b;
        EXPECT_LT (gains[(size_t) (onset - 1)][b], full) << b;
        for (int i = onset; i < onset + 240; ++i)
            ASSERT_NEAR (gains[(size_t) i][b], 3.981f, 1e-3) << b << " at " << i - onset;
        EXPECT_LT (gains[(size_t) (onset + 240)][b], full) << b;
        EXPECT_GT (gains[(size_t) (onset + ends[b] - 50)][b], 1.0f) << b;
        for (int i = onset + ends[b]; i < n; ++i)
            ASSERT_EQ (gains[(size_t) i][b], 1.0f) << b << " at " << i - onset;
    }
}

TEST (BoomrigPunch, AtAmountZeroTheAudioPassesBitExactWhileHitsAreScheduled)
{
    DSP::Boomrig::PunchStage stage;
    stage.prepare (48000.0, 192);
    const int n = 4000;
    const auto key = hit (n, 1000);
    std::vector<float> left (key), right (key);
    bool scheduled = false;
    for (int i = 0; i < n; i += 100)
    {
        // Blocks of 100 samples; the audio is a copy of the key, so any change to it would show
        // against key.
        stage.process (left.data() + i, right.data() + i, key.data() + i, key.data() + i, 100);
        for (const auto& e : stage.events)
            scheduled = scheduled || (e.active && e.started);
    }
    EXPECT_TRUE (scheduled);
    // The audio must come back bit for bit even though a started event was scheduled.
    EXPECT_EQ (left, key);
    EXPECT_EQ (right, key);
}

TEST (BoomrigPunch, HitsCloseTogetherJoinOneEvent)
{
    // A 6 kHz hit, then an 80 Hz hit 1 ms or 4 ms later in another lane.
    for (const auto& [apart, events] : { std::pair { 48, 1 }, std::pair { 192, 2 } })
    {
        // At 48 kHz, 48 samples apart is 1 ms and 192 is 4 ms. The first gap must give one joined
        // event, the second two.
        DSP::Boomrig::PunchStage stage;
        stage.prepare (48000.0, 192);
        const int n = 1200, at = 500;
        std::vector<float> key ((size_t) n, 0.0f);
        for (int i = at; i < n; ++i)
            key[(size_t) i] += (float) (0.3 * std::cos (2.0 * std::numbers::pi * 6000.0 * (i - at) / 48000.0));
        for (int i = at + apart; i < n; ++i)
            key[(size_t) i] += (float) (0.3 * std::cos (2.0 * std::numbers::pi * 80.0 * (i - at - apart) / 48000.0));
        std::vector<float> audio ((size_t) n, 0.0f);
        // One call covers everything up to 20 samples past the second onset. The silent audio
        // buffer serves as both channels.
        stage.process (audio.data(), audio.data(), key.data(), key.data(), at + apart + 20);
        int count = 0;
        for (const auto& e : stage.events)
            count += e.active;
        EXPECT_EQ (count, events) << apart;
    }
}

TEST (BoomrigTail, TheLiftStarts144SamplesAfterTheKeyBurst)
{
    for (const float amount : { 1.0f, 0.0f })
    {
        DSP::Boomrig::FilterStage stage;
        stage.prepare (48000.0, 192);
        // The lead and the gain delay add up to the 192-sample look-ahead given to prepare: 48 +
        // 144.
        EXPECT_EQ (stage.leadSamples, 48);
        EXPECT_EQ (stage.gainDelay, 144);
        stage.amount = amount;
        const int n = 3000, burst = 1000;
        std::vector<float> key ((size_t) n, 0.0f), audio ((size_t) n), left, right;
        for (int i = 0; i < n; ++i)
        {
            // The audio is a steady 6 kHz sine at 0.3. The key is silent until burst, then an 8
            // kHz tone at 0.5.
            audio[(size_t) i] = (float) (0.3 * std::sin (2.0 * std::numbers::pi * 6000.0 * i / 48000.0));
            if (i >= burst)
                key[(size_t) i] = (float) (0.5 * std::cos (2.0 * std::numbers::pi * 8000.0 * (i - burst) / 48000.0));
        }
        left = right = audio;
        stage.process (left.data(), right.data(), key.data(), key.data(), n);
        int first = -1;
        // first is the first sample where the stage changed the audio, or -1 if it changed none.
        for (int i = 0; i < n && first < 0; ++i)
            if (left[(size_t) i] != audio[(size_t) i])
                first = i;
        if (amount == 0.0f)
        {
            EXPECT_EQ (first, -1);
            continue;
        }
        // The lift must first show exactly 144 samples after the key burst, at sample 1144.
        EXPECT_EQ (first, burst + 144);
        // The lift reaches up to 12 dB on the content above 4 kHz.
        float peak = 0.0f;
        for (int i = burst + 144; i < burst + 600; ++i)
            peak = std::max (peak, std::abs (left[(size_t) i]));
        // 2 x 0.3 corresponds to 6 dB of lift and 3.99 x 0.3 lies just above 12 dB (3.981), so the
        // peak must fall between 6 and 12 dB.
        EXPECT_GT (peak, 0.3f * 2.0f);
        EXPECT_LT (peak, 0.3f * 3.99f);
    }
}

TEST (BoomrigToneEq, ALowCutSwitchSettles9600SamplesThenCrossfades1200)
{
    // A 30 Hz tone, one sample at a time, its output kept.
    BoomrigFixture f;
    // one carries a single stereo sample through the engine. out keeps every output sample at its
    // index in at.
    juce::AudioBuffer<float> one (2, 1), out (2, 40000);
    int at = 0;
    auto step = [&]
    {
        const auto x = (float) (0.3 * std::sin (2.0 * std::numbers::pi * 30.0 * at / 48000.0));
        one.setSample (0, 0, x);
        one.setSample (1, 0, x);
        f.run (one, 1);
        out.setSample (0, at, one.getSample (0, 0));
        out.setSample (1, at, one.getSample (1, 0));
        ++at;
    };
    // 9600 samples at LOW CUT 0 settle the tone. EQ 0 is active and has no low cut.
    for (int i = 0; i < 9600; ++i)
        step();
    const auto& x = f.engine->eqCrossfade;
    EXPECT_EQ (x.eqActive, 0);
    EXPECT_EQ (x.eqHasLowCut[0], 0);

    // After the switch the new EQ is held for 9600 samples with eqFade at 0. The fade then rises
    // by 1/1200 per sample, reaching 0.5 after 600 steps, and only at step 1200 does EQ 1 become
    // active.
    f.set ({ .lowCut = 0.5f });
    for (int i = 0; i < 9600; ++i)
    {
        step();
        ASSERT_EQ (x.eqFade, 0.0f) << i;
        ASSERT_EQ (x.eqSwitching, 1) << i;
    }
    for (int i = 0; i < 1199; ++i)
    {
        step();
        ASSERT_NEAR (x.eqFade, (i + 1) / 1200.0f, 1e-6) << i;
        ASSERT_EQ (x.eqActive, 0) << i;
    }
    step();
    EXPECT_EQ (x.eqActive, 1);
    EXPECT_EQ (x.eqSwitching, 0);
    EXPECT_EQ (x.eqHasLowCut[1], 1);

    // The old output plays through the hold; after the crossfade the 48 dB per octave cut at 89 Hz
    // has taken the tone away.
    const int switched = 9600;
    // These steps bring at to 25200, the end of the last window read below.
    for (int i = 0; i < 4800; ++i)
        step();
    // The hold runs from 9600 to 19200 and the crossfade from 19200 to 20400. The windows are 4800
    // to 9600 before the switch, 14400 to 19200 during the hold, and 23600 to 25200 after the
    // fade.
    const double before = toneAmplitude (out, 0, 4800, switched, 30.0, 48000.0);
    const double holding = toneAmplitude (out, 0, switched + 4800, switched + 9600, 30.0, 48000.0);
    const double after = toneAmplitude (out, 0, switched + 10800 + 3200, switched + 10800 + 4800, 30.0, 48000.0);
    EXPECT_NEAR (dbOf (holding / before), 0.0, 0.1);
    EXPECT_LT (dbOf (after / before), -40.0);

    // Withdrawn during the fade: it runs back and the active EQ stays.
    at = 0;
    // at restarts at 0, so the tone and out start over from sample 0. LOW CUT 0 against the active
    // EQ 1 begins a switch back, and 9600 hold samples plus 300 fade samples leave eqFade at 300 /
    // 1200 = 0.25.
    f.set ({ .lowCut = 0.0f });
    for (int i = 0; i < 9600 + 300; ++i)
        step();
    EXPECT_NEAR (x.eqFade, 300.0f / 1200.0f, 1e-6);
    // Restoring 0.5 mid-fade makes the fade run back 300 steps to 0. The switch then ends with EQ
    // 1 still active.
    f.set ({ .lowCut = 0.5f });
    for (int i = 0; i < 300; ++i)
        step();
    EXPECT_EQ (x.eqSwitching, 0);
    EXPECT_EQ (x.eqActive, 1);
    EXPECT_EQ (x.eqFade, 0.0f);
}

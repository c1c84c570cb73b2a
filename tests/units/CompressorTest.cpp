// COMPRESSOR: the static curve and its knee (FET's with its ratio boost), OPTO's slow release after
// a long loud passage, the models' time limits, MIX 0 with live meters, and the VARI-MU model far
// under its threshold.
#include "support/TestSignals.h"
#include "units/CompressorStage.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
constexpr float vca = 0.1f, fet = 0.3f, opto = 0.5f, bus = 0.7f, variMu = 0.9f;  // MODE macro values

UnitSetup compressor (float mode, float thresh, float ratio, float mix)
{
    UnitSetup s;
    s.kind = FxRack::COMPRESSOR;
    s.macros = { { 0, thresh }, { 1, ratio }, { 4, mode }, { 5, mix } };
    return s;
}

float fromDb (double db) { return (float) std::pow (10.0, db / 20.0); }
}  // namespace

TEST (Compressor, SoftKneeCurve)
{
    struct Case
    {
        float over, ratio, knee, gain;
    };
    const Case cases[] = {
        { 20.0f, 20.0f, 6.0f, -19.0f },  // straight line above the knee
        { 3.0f, 20.0f, 6.0f, -0.95f * 36.0f / 12.0f },  // at the knee's top: (1/R - 1)(x + W/2)^2 / 2W
        { 0.0f, 20.0f, 6.0f, -0.95f * 9.0f / 12.0f },
        { -2.0f, 4.0f, 6.0f, -0.75f * 1.0f / 12.0f },
        { -3.0f, 20.0f, 6.0f, 0.0f },  // the knee's foot
        { -30.0f, 20.0f, 6.0f, 0.0f },
        { 10.0f, 1.0f, 6.0f, 0.0f },  // ratio 1 never reduces
    };
    for (const auto& c : cases)
        EXPECT_NEAR (DSP::softKneeGainReduction (c.over, c.ratio, c.knee), c.gain, 1e-5f) << c.over << " " << c.ratio;
}

TEST (Compressor, VcaAndFetSettleOnTheStaticCurve)
{
    // THRESH 1: -45 dB; RATIO 1: 20:1; a constant input so that the detected level (VCA's RMS,
    // FET's peak) is the input level. FET's ratio grows by 35 % while it reduces by more than
    // 1.5 dB (27:1), and its output is shaped, so only its meters are read.
    struct Case
    {
        float mode;
        double overDb, gainDb;
    };
    for (const auto& c : { Case { vca, 20.0, -19.0 }, Case { vca, 3.0, -2.85 }, Case { vca, -10.0, 0.0 },
                           Case { fet, 20.0, -(20.0 - 20.0 / 27.0) }, Case { fet, 1.5, -(1.5 - 1.5 / 20.0) } })
    {
        UnitRender r (compressor (c.mode, 1.0f, 1.0f, 1.0f));
        const float level = fromDb (-45.0 + c.overDb);
        const auto out = r.render (constantSignal (48000, level, -level));
        if (c.mode == vca)
        {
            EXPECT_NEAR (20.0 * std::log10 (out.getSample (0, 47999) / level), c.gainDb, 0.01) << c.overDb;
            EXPECT_NEAR (20.0 * std::log10 (-out.getSample (1, 47999) / level), c.gainDb, 0.01) << c.overDb;
        }
        EXPECT_NEAR (r.slot().reductionDb, c.gainDb, 0.005) << c.mode << " " << c.overDb;
        EXPECT_NEAR (r.slot().levelDb, -45.0 + c.overDb, 0.01) << c.mode << " " << c.overDb;
    }
}

TEST (Compressor, OptoReleasesMoreSlowlyAfterALongLoudPassage)
{
    // OPTO's release floor is a slow memory of the level (2.5 s rising): after three loud seconds
    // it holds the detector up, after a tenth of a second it does not.
    auto releaseSamples = [] (int loudSamples)
    {
        DSP::CompressorStage stage;
        stage.prepare (48000.0);
        stage.configure (-20.0f, 1.0f, 0.0f, 0.2f, DSP::CompressorStage::opto, 0.0f);  // release 80 ms
        float deepest = 0.0f;
        for (int i = 0; i < loudSamples; ++i)
        {
            float l = 1.0f, r = 1.0f;
            deepest = std::min (deepest, stage.processSample (l, r));
        }
        EXPECT_LT (deepest, -15.0f) << loudSamples;
        for (int i = 0; i < 10 * 48000; ++i)
        {
            float l = 0.0f, r = 0.0f;
            if (stage.processSample (l, r) > -1.0f)
                return i;
        }
        return -1;
    };
    const int afterShort = releaseSamples (4800), afterLong = releaseSamples (3 * 48000);
    ASSERT_GT (afterShort, 0);
    EXPECT_GT (afterLong, 2 * afterShort) << afterShort << " " << afterLong;
}

TEST (Compressor, ModelsLimitTheirTimes)
{
    struct Case
    {
        int model;
        float attackKnob, releaseKnob;
        float knee, attackMs, releaseMs;
    };
    const Case cases[] = {
        { 0, 0.0f, 0.0f, 6.0f, 0.1f, 20.0f },      { 0, 1.0f, 1.0f, 6.0f, 120.1f, 1220.0f },
        { 1, 0.0f, 0.0f, 1.5f, 0.02f, 30.0f },     { 1, 1.0f, 1.0f, 1.5f, 1.2f, 600.0f },  // FET: 0.02..1.2 ms
        { 1, 0.2f, 0.5f, 1.5f, 0.245f, 320.0f },   { 2, 0.0f, 0.0f, 8.0f, 3.06f, 80.0f },
        { 2, 1.0f, 1.0f, 8.0f, 40.0f, 1220.0f },   { 3, 0.0f, 0.0f, 12.0f, 5.1f, 120.0f },
        { 3, 1.0f, 1.0f, 12.0f, 125.1f, 1320.0f },
    };
    for (const auto& c : cases)
    {
        DSP::CompressorStage stage;
        stage.prepare (48000.0);
        stage.configure (-20.0f, 0.5f, c.attackKnob, c.releaseKnob, c.model, 0.0f);
        EXPECT_FLOAT_EQ (stage.kneeDb, c.knee) << c.model;
        EXPECT_NEAR (stage.attackMs, c.attackMs, 1e-4f) << c.model << " " << c.attackKnob;
        EXPECT_NEAR (stage.releaseMs, c.releaseMs, 1e-3f) << c.model << " " << c.releaseKnob;
        EXPECT_FLOAT_EQ (stage.attackPole, (float) std::exp (-1.0 / (stage.attackMs * 48.0))) << c.model;
    }
}

TEST (Compressor, MixZeroIsTransparentWhileTheMetersRead)
{
    const auto input = noiseSignal (20000, 0.9f, 6);
    for (float mode : { vca, fet, opto, bus, variMu })
    {
        UnitRender r (compressor (mode, 1.0f, 1.0f, 0.0f));
        EXPECT_TRUE (bitIdentical (r.render (input), input)) << mode;
        EXPECT_EQ (r.slot().reductionDb, 0.0f) << mode;  // the gain change times MIX 0
        EXPECT_GT (r.slot().levelDb, -20.0f) << mode;
    }
}

TEST (Compressor, VariMuFiftyDecibelsUnderItsThresholdOnlyShapes)
{
    // THRESH 0: -3 dB; a -53 dB sine gets no gain change, only the tube shaping (drive 0.3).
    const auto input = sineSignal (48000, 48000.0, 440.0, fromDb (-53.0));
    UnitRender r (compressor (variMu, 0.0f, 1.0f, 1.0f));
    const auto out = r.render (input);
    EXPECT_EQ (r.slot().reductionDb, 0.0f);
    const float t = 0.1f + 0.35f * 0.3f;
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        const float x = input.getSample (0, i);
        const float tc = x < 0.0f ? t * 0.55f : t;
        ASSERT_NEAR (out.getSample (0, i), std::tanh (x * (1.0f + tc)) / (1.0f + 0.7f * tc), 1e-7f) << i;
    }

    // The same stage 20 dB over its threshold reduces.
    UnitRender loud (compressor (variMu, 1.0f, 1.0f, 1.0f));
    loud.render (sineSignal (48000, 48000.0, 440.0, fromDb (-25.0)));
    EXPECT_LT (loud.slot().reductionDb, -5.0f);
}

// CHORUS: where its voices sit without modulation, the CE model's SPREAD, the LFO's rate and depth
// laws per model, and how each model mixes its wet.
#include "units/ChorusEngine.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
UnitSetup chorusSetup (int model, int voices, float mix, float spread = 0.5f)
{
    UnitSetup s;
    s.kind = FxRack::CHORUS;
    s.macros = { { 1, 0.0f },  // DEPTH 0: no modulation
                 { 2, mix },
                 { 3, ((float) voices - 0.5f) / 4.0f },
                 { 4, spread },
                 { 5, ((float) model + 0.5f) / 5.0f } };
    return s;
}
}  // namespace

TEST (Chorus, VoicesSitAtTheirFixedDelaysWithoutModulation)
{
    // CLEAN at full MIX gives only the wet: V copies of an impulse of 1/V each, at 0.7 + 0.6 (v +
    // 0.5) / V times the 8 ms base (the base itself for one voice). The interpolation spreads a
    // copy over a few samples, and their centre of mass is the voice's delay.
    const double rate = 48000.0, base = 0.008 * rate;
    const int at = 100;
    for (int voices = 1; voices <= 4; ++voices)
    {
        UnitRender r (chorusSetup (0, voices, 1.0f));
        const auto out = r.render (impulseSignal (1024, at));
        for (int v = 0; v < voices; ++v)
        {
            const double factor = voices == 1 ? 1.0 : (double) (0.7f + 0.6f * ((float) v + 0.5f) / (float) voices);
            const double delay = base * factor;
            const int from = at + (int) delay - 3, to = at + (int) delay + 4;
            for (int ch = 0; ch < 2; ++ch)
            {
                double sum = 0.0, moment = 0.0;
                for (int i = from; i <= to; ++i)
                {
                    sum += out.getSample (ch, i);
                    moment += (double) out.getSample (ch, i) * (i - at);
                }
                EXPECT_NEAR (sum, 1.0 / voices, 1e-5) << voices << " voices, voice " << v;
                EXPECT_NEAR (moment / sum, delay, 1e-3) << voices << " voices, voice " << v;
            }
        }
        if (voices == 1)
        {
            EXPECT_EQ (out.getSample (0, at + 384), 1.0f);
        }
    }
}

TEST (Chorus, CeAtFullSpreadLeavesTheLeftChannelDry)
{
    UnitRender r (chorusSetup (1, 2, 1.0f, 1.0f));
    const auto input = noiseSignal (9600, 0.5f, 8);
    const auto out = r.render (input);
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_EQ (out.getSample (0, i), input.getSample (0, i)) << i;
    EXPECT_GT (rmsOf (out, 1, 4800, 9600), 0.05);
    EXPECT_GT (std::abs (rmsOf (out, 1, 4800, 9600) - rmsOf (input, 1, 4800, 9600)), 1e-3);
}

namespace
{
double fractionOf (double x) { return x - std::floor (x); }
double triangleWave (double p) { return (1.0 - std::abs (2.0 * p - 1.0)) * 2.0 - 1.0; }  // -1..1
}  // namespace

TEST (Chorus, LfoRateAndDepthFollowTheirLawsPerModel)
{
    // One voice at DEPTH 1 (30 cents): its delay swings around the model's base by depth1 x the
    // LFO (sine or triangle at RATE), SOLINA adding depth2 x a 6 Hz triangle; both follow a 2 ms
    // smoother. depth1 = J / (2 pi r) for a sine, J / (4 r) for a triangle (SOLINA J / 2 over
    // 4 r, and J / 2 over 24 for 6 Hz), with J = 2^(30/1200) - 1, at most 0.7 x base - 4 samples.
    const double fs = 48000.0;
    struct Case
    {
        int model;
        double baseMs;
        bool sine;
        float rateMacro;
    };
    const Case cases[] = {
        { DSP::ChorusEngine::CLEAN, 8.0, true, 0.95f / 6.0f },  // 1 Hz
        { DSP::ChorusEngine::CE, 3.0, true, 1.95f / 6.0f },  // 2 Hz
        { DSP::ChorusEngine::JUNO, 2.5, false, 3.95f / 6.0f },  // 4 Hz
        { DSP::ChorusEngine::DIM, 8.0, false, 0.95f / 6.0f },  // 1 Hz
        { DSP::ChorusEngine::SOLINA, 3.5, false, 1.95f / 6.0f },  // 2 Hz
        { DSP::ChorusEngine::CLEAN, 8.0, true, 0.0f },  // 0.05 Hz: held to the longest swing
        { DSP::ChorusEngine::SOLINA, 3.5, false, 0.45f / 6.0f },  // 0.5 Hz: both scaled to fit it
    };
    for (const auto& c : cases)
    {
        std::array<float, 12> macros {};
        macros[0] = c.rateMacro;
        macros[1] = 1.0f;  // DEPTH
        macros[2] = 1.0f;  // MIX
        macros[3] = 0.0f;  // one voice
        macros[4] = 0.0f;
        macros[5] = ((float) c.model + 0.5f) / 5.0f;
        DSP::ChorusEngine engine;
        engine.prepare (fs);

        const double rate = std::clamp (6.0f * c.rateMacro + 0.05f, 0.01f, 8.0f);
        const double J = std::exp2 (30.0 / 1200.0) - 1.0;
        const double longest = (double) 0.7f * c.baseMs * 0.001 - 4.0 / fs;
        double depth1 = 0.0, depth2 = 0.0;
        if (c.model == DSP::ChorusEngine::SOLINA)
        {
            depth1 = J / 2.0 / (4.0 * rate);
            depth2 = J / 2.0 / 24.0;
            const double scale = std::min (1.0, longest / (depth1 + depth2));
            depth1 *= scale;
            depth2 *= scale;
        }
        else
        {
            depth1 = std::min (J / (c.sine ? 2.0 * M_PI * rate : 4.0 * rate), longest);
        }
        depth1 *= fs;
        depth2 *= fs;

        const double smoothing = 1.0 - std::exp (-1.0 / ((double) 0.002f * fs));
        const double base = c.baseMs * 0.001 * fs;
        double smoothed = 0.0, worst = 0.0;
        float left = 0.0f, right = 0.0f;
        DSP::UnitChunk chunk {
            .left = &left, .right = &right, .stereo = true, .numSamples = 1, .macros = macros.data()
        };
        for (int i = 0; i < 12000; ++i)
        {
            left = right = 0.0f;
            engine.process (chunk);
            const double p = fractionOf ((i + 1) * rate / fs), p2 = fractionOf ((i + 1) * 6.0 / fs);
            const double lfo = (c.sine ? std::sin (2.0 * M_PI * p) : triangleWave (p)) * depth1
                + (c.model == DSP::ChorusEngine::SOLINA ? triangleWave (p2) * depth2 : 0.0);
            smoothed = i == 0 ? lfo : smoothed + (lfo - smoothed) * smoothing;
            worst = std::max (worst, std::abs (engine.voiceStates[0].delay - base - smoothed));
        }
        EXPECT_LT (worst, 0.002 * (depth1 + depth2)) << "model " << c.model << ", RATE " << c.rateMacro;
    }
}

TEST (Chorus, ModelsMixTheirWetByTheirOutputLaws)
{
    // DEPTH 0, one voice, MIX 1, SPREAD 0: an impulse on the left, later one on the right. The
    // wet w of a channel is what its output holds beyond its dry part; each model sends a share of
    // it (0 or -0.3) to the other channel, JUNO inverts the right wet, and a wet without a low cut
    // sums to 1.
    struct Case
    {
        int model;
        float dry;  // of the channel's own input in its output
        float rightSign;  // of the right wet in the right output
        float cross;  // of a channel's wet in the other output
        bool lowCut;
    };
    const Case cases[] = {
        { DSP::ChorusEngine::CLEAN, 0.0f, 1.0f, 0.0f, false },
        { DSP::ChorusEngine::JUNO, 1.0f, -1.0f, 0.0f, false },
        { DSP::ChorusEngine::DIM, 1.0f, 1.0f, -0.3f, true },
        { DSP::ChorusEngine::SOLINA, 0.0f, 1.0f, 0.0f, false },
    };
    constexpr int n = 4100, leftAt = 100, rightAt = 2100;
    for (const auto& c : cases)
    {
        std::array<float, 12> macros {};
        macros[2] = 1.0f;
        macros[5] = ((float) c.model + 0.5f) / 5.0f;
        DSP::ChorusEngine engine;
        engine.prepare (48000.0);
        juce::AudioBuffer<float> io (2, n);
        io.clear();
        io.setSample (0, leftAt, 1.0f);
        io.setSample (1, rightAt, 1.0f);
        const auto input = io;
        DSP::UnitChunk chunk { .left = io.getWritePointer (0),
                               .right = io.getWritePointer (1),
                               .stereo = true,
                               .numSamples = n,
                               .macros = macros.data() };
        engine.process (chunk);

        for (int own : { 0, 1 })
        {
            const int other = 1 - own, from = own == 0 ? leftAt : rightAt;
            const float sign = own == 0 ? 1.0f : c.rightSign;
            double sum = 0.0, energy = 0.0, worst = 0.0;
            for (int i = from; i < from + 2000; ++i)
            {
                const float wet = sign * (io.getSample (own, i) - c.dry * input.getSample (own, i));
                sum += wet;
                energy += (double) wet * wet;
                worst = std::max (worst, (double) std::abs (io.getSample (other, i) - c.cross * wet));
            }
            EXPECT_LT (worst, 1e-6) << "model " << c.model << ", channel " << own;
            EXPECT_GT (energy, 0.01) << "model " << c.model << ", channel " << own;
            if (! c.lowCut)
            {
                EXPECT_NEAR (sum, 1.0, 0.01) << "model " << c.model << ", channel " << own;
            }
        }
    }
}

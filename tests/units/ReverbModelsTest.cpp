// The reverb's models through the processor: the plate tank's gains and layout, the NONLIN taps,
// the spring lengths, sections and feedback, and the ethereal voices' distances and delays.
#include "support/TestSignals.h"
#include "units/ReverbTestSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::ReverbEngine;

namespace
{
constexpr int SIZE = ReverbEngine::sizeMacro, DECAY = ReverbEngine::decayMacro, HIGH = ReverbEngine::highMacro;
constexpr int MIX = ReverbEngine::mixMacro, WIDTH = ReverbEngine::widthMacro, PRE = ReverbEngine::preMacro;
constexpr int MOD = ReverbEngine::modMacro, LOW = ReverbEngine::lowMacro, DIFF = ReverbEngine::diffMacro;

// Renders one block so that the engine takes the setup's values; returns the engine.
struct Settled
{
    explicit Settled (const UnitSetup& setup) : render (setup) { render.render (noiseSignal (512, 0.5f, 1)); }
    ReverbEngine& engine() { return *render.slot().reverb; }
    UnitRender render;
};

float onePole (double hz, double rate) { return (float) (1.0 - std::exp (-2.0 * std::numbers::pi * hz / rate)); }
}  // namespace

TEST (ReverbModels, PlateTankGainsFollowDecayHighLowAndDiffusion)
{
    struct Case
    {
        int mode;
        std::vector<std::pair<int, float>> macros;
        float g, k, gLow, gHigh;
        double bandWidthHz;
        float diffusers[4];  // lines 0, 2, 4, 6
        double sizeScale, excursion;  // excursion in samples at 48 kHz
    };
    const float g1 = 0.9925f, gCloud = 0.794375f;
    const std::vector<Case> cases = {
        { ReverbEngine::plate,
          { { DECAY, 0.0f }, { HIGH, 0.0f }, { LOW, 0.5f }, { DIFF, 0.0f }, { SIZE, 1.0f }, { MOD, 0.0f } },
          0.2f,
          0.35f,
          0.2f,
          0.2f,
          9200.0,
          { 0.0f, 0.0f, 0.0f, 0.0f },
          1.0,
          0.0 },
        { ReverbEngine::plate,
          { { DECAY, 1.0f }, { HIGH, 1.0f }, { LOW, 1.0f }, { DIFF, 0.8333f }, { SIZE, 0.0f }, { MOD, 1.0f } },
          g1,
          0.5f,
          std::pow (g1, 0.5f),
          std::pow (g1, 10.0f),
          1200.0,
          { 0.75f, 0.625f, 0.7f, 0.58f },
          0.4475,
          0.0016 * 48000.0 * 0.8 },
        { ReverbEngine::cloud,
          { { DECAY, 0.0f }, { HIGH, 0.5f }, { LOW, 0.0f }, { DIFF, 1.0f }, { SIZE, 0.5f }, { MOD, 1.0f } },
          gCloud,
          0.5f,
          gCloud * gCloud,
          std::pow (gCloud, 1.0f / 0.55f),
          5200.0,
          { 0.9f, 0.75f, 0.84f, 0.696f },
          0.35 + 0.65 * 0.575,
          0.0016 * 48000.0 },
    };
    for (const auto& c : cases)
    {
        Settled s (reverbSetup (c.mode, c.macros));
        const auto k = s.engine().tank.coefficients();
        const char* name = reverbModeNames[c.mode];
        EXPECT_NEAR (k.g, c.g, 1e-6) << name;
        EXPECT_NEAR (k.k, c.k, 1e-6) << name;
        EXPECT_NEAR (k.gLow, c.gLow, 1e-5) << name;
        EXPECT_NEAR (k.gHigh, c.gHigh, 1e-5) << name;
        EXPECT_NEAR (k.bandWidth, onePole (c.bandWidthHz, 48000.0), 1e-6) << name;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (k.diffusers[2 * i], c.diffusers[i], 1e-4) << name << " diffuser " << 2 * i;
        EXPECT_NEAR (k.sizeScale, c.sizeScale, 1e-6) << name;
        EXPECT_NEAR (k.excursion, c.excursion, 1e-3) << name;
    }
}

TEST (ReverbModels, PlateTankLayoutScalesWithTheRate)
{
    // At its layout rate of 29761 Hz the tank has its table lengths; at twice that rate, twice them.
    for (int factor : { 1, 2 })
    {
        DSP::ReverbLineBank tank;
        tank.prepareBanks (29761.0 * factor);
        const int modulationHeadroom = 8 + (int) (59.522 * factor);
        EXPECT_EQ (tank.inputDiffusers[0].length(), 142 * factor);
        EXPECT_EQ (tank.inputDiffusers[7].length(), 331 * factor);
        EXPECT_EQ (tank.halves[0].modulated.length(), 672 * factor + modulationHeadroom);
        EXPECT_EQ (tank.halves[1].modulated.length(), 908 * factor + modulationHeadroom);
        EXPECT_EQ (tank.halves[0].nominal, 672.0 * factor);
        EXPECT_EQ (tank.halves[0].delay1.length(), 4453 * factor);
        EXPECT_EQ (tank.halves[1].allpass2.length(), 2656 * factor);
        EXPECT_EQ (tank.halves[1].delay2.length(), 3163 * factor);
        const int taps[7] = { 266, 2974, 1913, 1996, 1990, 187, 1066 };
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ (tank.taps[i], taps[i] * factor) << i;
    }
}

TEST (ReverbModels, NonlinTapCountsStrideAndGate)
{
    struct Case
    {
        float decay;
        int active, stride;
    };
    const Case cases[] = { { 0.0f, 66, 1 }, { 0.5f, 474, 2 }, { 1.0f, 882, 3 } };
    for (const auto& c : cases)
    {
        Settled s (reverbSetup (ReverbEngine::nonlin, { { DECAY, c.decay } }, 44100.0));
        const auto& taps = s.engine().taps;
        ASSERT_EQ (taps.delays.size(), 882u);
        EXPECT_EQ (taps.activeTaps, c.active) << c.decay;
        EXPECT_EQ (taps.stride, c.stride) << c.decay;
        // One tap per cell of 20 samples, ascending.
        for (size_t i = 0; i < taps.delays.size(); ++i)
        {
            ASSERT_GT (taps.delays[i], 20 * (int) i) << i;
            ASSERT_LE (taps.delays[i], 20 * (int) i + 20) << i;
        }
    }

    // DECAY 0 opens a 30 ms window (1323 samples at 44.1 kHz): an impulse rings in it and the
    // damping low-pass dies out soon after. SIZE 1 lets the taps rise across the window.
    for (float size : { 0.0f, 1.0f })
    {
        UnitRender r (reverbSetup (ReverbEngine::nonlin,
                                   { { DECAY, 0.0f }, { SIZE, size }, { HIGH, 0.0f }, { MIX, 1.0f }, { PRE, 0.0f } },
                                   44100.0));
        const auto out = r.render (impulseSignal (4410, 0));
        const double early = rmsOf (out, 0, 0, 661), late = rmsOf (out, 0, 661, 1323);
        EXPECT_GT (early, 0.0);
        EXPECT_LT (rmsOf (out, 0, 1400, 4410), 1e-9 * late) << size;
        if (size == 0.0f)
            EXPECT_NEAR (late / early, 1.0, 0.35);
        else
            EXPECT_GT (late / early, 2.0);
    }
}

TEST (ReverbModels, SpringLengthsSectionsAndFeedback)
{
    struct Case
    {
        float size, width, decay, diff;
        int delays[2];
        int sections;
        float feedback;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f, { 1200, 1200 }, 4, 0.55f },  // 25 ms
        { 1.0f, 0.0f, 1.0f, 1.0f, { 5280, 5280 }, 48, 0.965f },  // 110 ms
        { 0.0f, 1.0f, 0.5f, 0.5f, { 1200, 1644 }, 26, 0.7575f },  // the second spring 37 % longer
        { 1.0f, 1.0f, 0.5f, 0.25f, { 5280, 7233 }, 15, 0.7575f },
    };
    for (const auto& c : cases)
    {
        UnitRender r (reverbSetup (ReverbEngine::spring,
                                   { { SIZE, c.size },
                                     { WIDTH, c.width },
                                     { DECAY, c.decay },
                                     { DIFF, c.diff },
                                     { MIX, 1.0f },
                                     { PRE, 0.0f } }));
        const auto out = r.render (impulseSignal (8000, 0));
        const auto& spring = r.slot().reverb->springEngine;
        EXPECT_EQ (spring.delays[0], c.delays[0]) << c.size << " " << c.width;
        EXPECT_EQ (spring.delays[1], c.delays[1]) << c.size << " " << c.width;
        EXPECT_EQ (spring.sections, c.sections) << c.diff;
        EXPECT_FLOAT_EQ (spring.feedback, c.feedback) << c.decay;
        // Each spring answers exactly one loop later: left the first spring, right the second.
        for (int ch = 0; ch < 2; ++ch)
        {
            const int d = c.delays[ch];
            EXPECT_EQ (rmsOf (out, ch, 0, d), 0.0) << ch;
            EXPECT_NE (out.getSample (ch, d), 0.0f) << ch;
        }
    }
}

TEST (ReverbModels, EtherealVoiceDistancesDelaysAndAir)
{
    using DSP::EtherealEngine;
    struct Case
    {
        float size, nearness;
        int voice;
        double distance, delayMs;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 0, 1.5187824070616567, 8.855874093653975 },
        { 0.0f, 0.0f, 31, 11.905918696177965, 69.42226645001729 },
        { 1.0f, 1.0f, 0, 49.92995093127971, 291.13674012407995 },
        { 1.0f, 1.0f, 31, 119.20989891783316, 695.1014514159368 },
    };
    for (const auto& c : cases)
    {
        const auto p = EtherealEngine::voiceParameters (c.voice, c.size, c.nearness, 0.5f);
        EXPECT_NEAR (p.distance, c.distance, 1e-9) << c.size << " voice " << c.voice;
        EXPECT_NEAR (p.delayMs, c.delayMs, 1e-9) << c.size << " voice " << c.voice;
        EXPECT_NEAR (p.gain, 1.0 / (c.distance * c.distance), 1e-12) << c.size << " voice " << c.voice;
    }
    // The air cutoff: 3 dB of absorption over the path there and back, times the air factor
    // (AIR 1: 3.0), found on the absorption table; it falls with distance and with AIR.
    EXPECT_NEAR (EtherealEngine::voiceParameters (31, 0.0f, 0.0f, 1.0f).cutoffHz, 5233.468329387556, 1e-6);
    for (int v = 1; v < EtherealEngine::voiceCount; ++v)
        EXPECT_LT (EtherealEngine::voiceParameters (v, 0.5f, 0.5f, 0.5f).cutoffHz,
                   EtherealEngine::voiceParameters (v - 1, 0.5f, 0.5f, 0.5f).cutoffHz);
    EXPECT_LT (EtherealEngine::voiceParameters (5, 0.5f, 0.5f, 1.0f).cutoffHz,
               EtherealEngine::voiceParameters (5, 0.5f, 0.5f, 0.0f).cutoffHz);

    // In the slot: SIZE 0 with NEAR (LOW) 0 at 48 kHz, the input gains normalised to unit energy
    // with the nearest voice loudest, and WIDTH 0 putting every voice in the centre.
    for (float width : { 0.0f, 1.0f })
    {
        Settled s (reverbSetup (ReverbEngine::ethereal, { { SIZE, 0.0f }, { LOW, 0.0f }, { WIDTH, width } }));
        const auto& voices = s.engine().etherealEngine.voices;
        EXPECT_NEAR (voices[0].baseDelay, 8.855874093653975 * 48.0, 1e-6);
        EXPECT_NEAR (voices[31].baseDelay, 69.42226645001729 * 48.0, 1e-6);
        double energy = 0.0;
        for (const auto& v : voices)
        {
            energy += (double) v.inputGain * v.inputGain;
            EXPECT_LE (v.inputGain, voices[0].inputGain);
            if (width == 0.0f)
            {
                EXPECT_FLOAT_EQ (v.panLeft, (float) std::cos (std::numbers::pi / 4.0));
                EXPECT_EQ (v.panLeft, v.panRight);
            }
            else
            {
                const double theta = ((double) v.pan * 0.5 + 0.5) * std::numbers::pi / 2.0;
                EXPECT_FLOAT_EQ (v.panLeft, (float) std::cos (theta));
                EXPECT_FLOAT_EQ (v.panRight, (float) std::sin (theta));
            }
        }
        EXPECT_NEAR (energy, 1.0, 1e-5);
    }
}

// The reverb's models through the processor: the plate tank's gains and layout, the NONLIN taps,
// the spring lengths, sections and feedback, the ethereal voices' distances, delays and signs, and
// the network's modulation depth per mode and its line delay tables.
#include "support/TestSignals.h"
#include "units/ReverbDelayNetwork.h"
#include "units/ReverbFunctions.h"
#include "units/ReverbTestSetup.h"

#include <gtest/gtest.h>

#include <array>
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

TEST (ReverbModels, RoomModulatesAQuarterAsDeepAsHallAndChamber)
{
    // One even line holds a ramp (its index in every cell), the other lines nothing: the first
    // output sample (WIDTH 1: left = the even sum / 8) is then the position that line was read
    // at, and its distance from the line's current delay is the modulation, 24 x 2 MOD x
    // sin(2 pi phase) at the start (ROOM a quarter of it; the random part is still 0). The line is
    // the even one whose phase shows the most.
    const double fs = 48000.0, twoPi = 2.0 * std::numbers::pi;
    struct Case
    {
        int mode;
        float mod;
        double scale;
    };
    for (const auto& c :
         { Case { DSP::ReverbDelayNetwork::hall, 1.0f, 1.0 }, Case { DSP::ReverbDelayNetwork::chamber, 0.6f, 1.0 },
           Case { DSP::ReverbDelayNetwork::room, 1.0f, 0.25 }, Case { DSP::ReverbDelayNetwork::room, 0.0f, 0.25 } })
    {
        DSP::ReverbDelayNetwork network;
        network.prepareDelays (fs);
        auto sineAt = [&network, fs, twoPi] (size_t m)
        { return std::sin (network.sineRate[m] * twoPi / fs + twoPi * network.sinePhase[m]); };
        size_t m = 0;
        for (size_t k = 2; k < 16; k += 2)
            if (std::abs (sineAt (k)) > std::abs (sineAt (m)))
                m = k;
        ASSERT_GT (std::abs (sineAt (m)), 0.5);
        auto& line = network.lines[m];
        for (int k = 0; k < line.length(); ++k)
            line.data[(size_t) k] = (float) k;
        DSP::ReverbDelayNetwork::Values values;
        values.modulation = c.mod;
        values.diffusion = 0.0f;
        values.width = 1.0f;
        float left = 0.0f, right = 0.0f;
        network.processFdn (c.mode, &left, &right, 1, values);
        const double position = 8.0 * left * (m % 4 == 0 ? 1.0 : -1.0);
        const double modulation = line.length() - position - network.currentDelay[m];
        EXPECT_NEAR (modulation, 24.0 * 2.0 * c.mod * c.scale * sineAt (m), 5e-3)
            << "mode " << c.mode << ", MOD " << c.mod;
    }
}

TEST (ReverbModels, HallChamberAndRoomReadTheirLinesAtTheirTableDelays)
{
    // The line delays in ms of each mode at SIZE 1.
    const double tables[3][DSP::ReverbDelayNetwork::lineCount] = {
        { 19.31, 23.17, 27.53, 31.79, 37.23, 41.67, 47.11, 53.43, 59.87, 63.29, 71.53, 79.19, 83.61, 89.07, 97.31,
          103.79 },
        { 8.93, 10.67, 12.41, 14.53, 16.87, 18.59, 21.13, 23.71, 26.03, 28.79, 31.41, 34.67, 37.79, 40.87, 44.53,
          48.31 },
        { 4.87, 5.71, 6.53, 7.43, 8.39, 9.31, 10.61, 11.71, 12.97, 14.23, 15.61, 17.27, 18.91, 20.63, 22.51, 24.71 },
    };
    const int networkModes[3] = { DSP::ReverbDelayNetwork::hall, DSP::ReverbDelayNetwork::chamber,
                                  DSP::ReverbDelayNetwork::room };
    const int engineModes[3] = { ReverbEngine::hall, ReverbEngine::chamber, ReverbEngine::room };

    // One line at a time holds a ramp (its index in every cell), the others nothing: the first
    // output sample, without modulation and diffusion and at WIDTH 1 (left = the even lines' sum / 8,
    // right = the odd lines'), is the ring position the line was read at, so its distance from
    // the ring's end is the delay the line plays.
    for (double fs : { 44100.0, 96000.0 })
        for (size_t t = 0; t < 3; ++t)
            for (size_t m = 0; m < (size_t) DSP::ReverbDelayNetwork::lineCount; ++m)
            {
                DSP::ReverbDelayNetwork network;
                network.prepareDelays (fs);
                auto& line = network.lines[m];
                for (int k = 0; k < line.length(); ++k)
                    line.data[(size_t) k] = (float) k;
                DSP::ReverbDelayNetwork::Values values;
                values.size = 1.0f;
                values.modulation = 0.0f;
                values.diffusion = 0.0f;
                values.width = 1.0f;
                float left = 0.0f, right = 0.0f;
                network.processFdn (networkModes[t], &left, &right, 1, values);
                const double position = 8.0 * (m % 2 == 0 ? left : right) * (m % 4 < 2 ? 1.0 : -1.0);
                EXPECT_NEAR (line.length() - position, tables[t][m] * fs / 1000.0, 5e-3)
                    << reverbModeNames[engineModes[t]] << " line " << m << " at " << fs << " Hz";
            }

    // Through the processor the MODE value picks the table: after a block every line stands at it.
    for (size_t t = 0; t < 3; ++t)
    {
        Settled s (reverbSetup (engineModes[t], { { SIZE, 1.0f } }));
        for (size_t m = 0; m < (size_t) DSP::ReverbDelayNetwork::lineCount; ++m)
            EXPECT_NEAR (s.engine().network.currentDelay[m], tables[t][m] * 48.0, 1e-9)
                << reverbModeNames[engineModes[t]] << " line " << m;
    }
}

TEST (ReverbModels, EtherealVoicesAnswerWithTheirSigns)
{
    // Each voice's sign is -1 where hashUnit (i x 2654435761 + 3518459009) < 0.5. An impulse into
    // one voice at a time (the others' input gains at 0; WIDTH 0) comes back at the voice's delay
    // with its sign and its share 0.472 cos(pi / 4) x its input gain, before any feedback returns.
    using DSP::EtherealEngine;
    EtherealEngine engine;
    engine.prepare (48000.0, 4096);
    engine.size = engine.decay = engine.air = engine.nearness = engine.width = 0.0f;
    engine.updateVoices();
    std::array<float, EtherealEngine::voiceCount> gains {};
    for (size_t j = 0; j < gains.size(); ++j)
        gains[j] = engine.voices[j].inputGain;
    int negative = 0;
    for (uint32_t j = 0; j < (uint32_t) EtherealEngine::voiceCount; ++j)
    {
        engine.reset();
        for (size_t k = 0; k < gains.size(); ++k)
            engine.voices[k].inputGain = k == j ? gains[k] : 0.0f;
        juce::AudioBuffer<float> wet (2, 3500);
        wet.clear();
        wet.setSample (0, 0, 1.0f);
        wet.setSample (1, 0, 1.0f);
        engine.process (wet);

        const auto& v = engine.voices[j];
        const float sign = DSP::hashUnit (j * 2654435761u + 3518459009u) < 0.5 ? -1.0f : 1.0f;
        EXPECT_EQ (v.sign, sign) << "voice " << j;
        negative += sign < 0.0f ? 1 : 0;
        const auto at = (int) std::floor (v.baseDelay);
        double arrival = 0.0, before = 0.0;
        for (int i = 0; i < at; ++i)
            before = std::max (before, (double) std::abs (wet.getSample (0, i)));
        for (int i = at; i <= at + 2; ++i)
            arrival += wet.getSample (0, i);
        const double share = 0.472 * std::cos (std::numbers::pi / 4.0) * gains[j];
        EXPECT_NEAR (arrival, sign * share, 0.1 * share) << "voice " << j;
        EXPECT_EQ (before, 0.0) << "voice " << j;
    }
    EXPECT_GT (negative, 0);
    EXPECT_LT (negative, EtherealEngine::voiceCount);
}

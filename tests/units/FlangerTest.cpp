// FLANGER: the comb's notch where the delay law puts it, TAPE's latency: the dry path comes
// exactly as late as the slot reports, and dry and wet cancel where their delays meet; and the
// LFO's sweep per model, the right channel a quarter cycle on.
#include "units/FlangerEngine.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FlangerEngine;
using DSP::FxRack;

namespace
{
UnitSetup flangerSetup (int model, float mix, float manual, double rate = 48000.0)
{
    UnitSetup s;
    s.kind = FxRack::FLANGER;
    s.sampleRate = rate;
    s.macros = { { 1, 0.0f },  // DEPTH 0: the delay stands at MANUAL
                 { 2, 0.5f },  // no feedback
                 { 3, mix },
                 { 4, ((float) model + 0.5f) / 3.0f },
                 { 5, manual } };
    return s;
}
}  // namespace

TEST (Flanger, CleanNotchSitsWhereTheDelayLawPutsIt)
{
    // Half dry, half wet delayed by D: the first notch is at 1 / (2 D), full level again at 1 / D.
    const double rate = 48000.0;
    struct Case
    {
        float manual;
        double ms;
    };
    const Case cases[] = { { 0.0f, 8.0 + 2000.0 / rate }, { 1.0f, (double) 0.35f + 2000.0 / rate }, { 0.5f, -1.0 } };
    for (const auto& c : cases)
    {
        const double ms = c.ms > 0.0 ? c.ms : DSP::flangerDelayMs (FlangerEngine::CLEAN, 0.5, rate);
        EXPECT_NEAR (DSP::flangerDelayMs (FlangerEngine::CLEAN, c.manual, rate), ms, 1e-9);
        const double notch = 1000.0 / (2.0 * ms);
        const int n = 24000;
        for (double hz : { notch, 2.0 * notch })
        {
            UnitRender r (flangerSetup (FlangerEngine::CLEAN, 0.5f, c.manual));
            const auto out = r.render (sineSignal (n, rate, hz, 0.5f));
            const double db = 20.0 * std::log10 (toneAmplitude (out, 0, n / 2, n, hz, rate) / 0.5 + 1e-12);
            if (hz == notch)
                EXPECT_LT (db, -40.0) << "manual " << c.manual << ", notch at " << hz << " Hz";
            else
                EXPECT_NEAR (db, 0.0, 0.05) << "manual " << c.manual << ", peak at " << hz << " Hz";
        }
    }
}

TEST (Flanger, TapeDryComesExactlyTheReportedLatencyLate)
{
    struct Case
    {
        double rate;
        int latency;
    };
    for (const auto& c : { Case { 48000.0, 122 }, Case { 44100.0, 112 }, Case { 96000.0, 242 } })
    {
        UnitRender r (flangerSetup (FlangerEngine::TAPE, 0.0f, 0.5f, c.rate));
        ASSERT_EQ (r.latency(), c.latency) << c.rate;
        const int at = 37;
        const auto out = r.render (impulseSignal (2048, at));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), i == at + c.latency ? 1.0f : 0.0f) << c.rate << " sample " << i;
    }
}

TEST (Flanger, TapeDryAndWetCancelAtTheMiddleOfTheSweep)
{
    // At MIX 0.5 and position 0.5 the inverted wet is delayed exactly as much as the dry.
    UnitRender r (flangerSetup (FlangerEngine::TAPE, 0.5f, 0.5f));
    const auto input = noiseSignal (9600, 0.5f, 6);
    const auto out = r.render (input);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT (rmsOf (out, ch, 1000, 9600), 1e-5 * rmsOf (input, ch, 1000, 9600)) << ch;

    // Away from the middle they no longer cancel.
    r.load (flangerSetup (FlangerEngine::TAPE, 0.5f, 0.2f));
    EXPECT_GT (rmsOf (r.render (input), 0, 1000, 9600), 0.05);
}

TEST (Flanger, LfoSweepsTheLawsPositionsWithTheRightChannelAQuarterCycleOn)
{
    // Each channel's delay sits at the position manual (1 - depth) + depth x a 2 ms smoothed
    // triangle at RATE (3 x RATE + 0.02 Hz), the right triangle a quarter cycle ahead. The position
    // is read back from the delay through the model's law: CLEAN and BBD move the reciprocal of
    // the delay linearly, TAPE the delay itself.
    const double fs = 48000.0;
    struct Case
    {
        int model;
        float rateMacro, depth, manual;
    };
    const Case cases[] = { { FlangerEngine::CLEAN, 0.5f, 0.8f, 0.3f },
                           { FlangerEngine::BBD, 1.0f, 1.0f, 0.7f },
                           { FlangerEngine::TAPE, 0.3f, 0.5f, 0.6f } };
    for (const auto& c : cases)
    {
        std::array<float, 12> macros {};
        macros[0] = c.rateMacro;
        macros[1] = c.depth;
        macros[2] = 0.5f;  // no feedback
        macros[3] = 1.0f;
        macros[5] = c.manual;
        FlangerEngine engine;
        engine.prepare (fs);
        const double rate = 3.0f * c.rateMacro + 0.02f;
        const double smoothing = 1.0 - std::exp (-1.0 / ((double) 0.002f * fs));
        const bool reciprocal = c.model != FlangerEngine::TAPE;
        const double d0 = DSP::flangerDelayMs (c.model, 0.0, fs), d1 = DSP::flangerDelayMs (c.model, 1.0, fs);
        auto positionOf = [&] (double samples)
        {
            const double ms = samples * 1000.0 / fs;
            return reciprocal ? (1.0 / ms - 1.0 / d0) / (1.0 / d1 - 1.0 / d0) : (ms - d0) / (d1 - d0);
        };

        std::array<double, 2> smoothed {}, worst {};
        float left = 0.0f, right = 0.0f;
        DSP::UnitChunk chunk {
            .left = &left, .right = &right, .stereo = true, .numSamples = 1, .macros = macros.data()
        };
        for (int i = 0; i < 24000; ++i)
        {
            left = right = 0.0f;
            engine.process (chunk, c.model);
            for (int ch = 0; ch < 2; ++ch)
            {
                double p = (i + 1) * rate / fs + (ch == 1 ? 0.25 : 0.0);
                p -= std::floor (p);
                const double t = 1.0 - std::abs (2.0 * p - 1.0);
                auto& s = smoothed[(size_t) ch];
                s = i == 0 ? t : s + (t - s) * smoothing;
                const double expected = c.manual * (1.0 - c.depth) + c.depth * s;
                worst[(size_t) ch] = std::max (worst[(size_t) ch],
                                               std::abs (positionOf (engine.channels[(size_t) ch].delay) - expected));
            }
        }
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (worst[(size_t) ch], 1e-4) << "model " << c.model << ", channel " << ch;
    }
}

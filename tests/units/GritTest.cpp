// GRIT through the processor: silence stays silent, the added noise sits around TONE, and its
// level follows AMOUNT, MIX, BITE and the signal.
#include "support/TestSignals.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

TEST (Grit, SilenceStaysSilent)
{
    const auto silence = constantSignal (20000, 0.0f, 0.0f);
    for (float bite : { 0.0f, 0.3f, 1.0f })
    {
        UnitSetup setup;
        setup.kind = FxRack::GRIT;
        setup.macros = { { 0, 1.0f }, { 2, bite }, { 3, 1.0f } };
        UnitRender r (setup);
        EXPECT_TRUE (bitIdentical (r.render (silence), silence)) << bite;
    }
}

TEST (Grit, AddedNoiseIsCentredOnTone)
{
    // A constant input gives a constant envelope, so with BITE 0 the added part is band-passed
    // white noise: stronger in the octave around the centre than in the octaves two octaves away.
    struct Case
    {
        float tone;
        double centreHz;
    };
    for (const auto& c : { Case { 0.0f, 200.0 }, Case { 0.5f, 200.0 * std::sqrt (60.0) },
                           Case { 0.85f, 200.0 * std::pow (60.0, 0.85) } })
    {
        UnitSetup setup;
        setup.kind = FxRack::GRIT;
        setup.macros = { { 0, 1.0f }, { 1, c.tone }, { 2, 0.0f }, { 3, 1.0f } };
        UnitRender r (setup);
        const auto out = r.render (constantSignal (96000, 0.5f, 0.5f));
        juce::AudioBuffer<float> added (1, out.getNumSamples());
        for (int i = 0; i < out.getNumSamples(); ++i)
            added.setSample (0, i, out.getSample (0, i) - 0.5f);
        auto octaveAround = [&] (double hz)
        { return bandPowerDb (added, 0, 48000.0, hz / std::sqrt (2.0), hz * std::sqrt (2.0)); };
        const double centre = octaveAround (c.centreHz);
        for (double away : { c.centreHz / 4.0, c.centreHz * 4.0 })
            if (away > 40.0 && away < 16000.0)
            {
                EXPECT_GT (centre - octaveAround (away), 8.0) << c.tone << " at " << away << " Hz";
            }
        EXPECT_GT (rmsOf (added, 0, 0, added.getNumSamples()), 0.01) << c.tone;
    }
}

TEST (Grit, AddedNoiseLevelFollowsAmountMixBiteAndTheSignal)
{
    // On a constant input c the envelope settles on |c| and the excitation is white noise, uniform
    // in -1..1 (variance 1/3), scaled by 2 |c| (1 - BITE) + 2.4 c BITE. The band-pass of TONE's
    // centre (a bilinear s / (s^2 + s + 1) prewarped to it, g = tan(pi centre / rate)) passes
    // g / (1 + g + g^2) of white noise's power, and the added part is MIX x 1.6 x AMOUNT x its
    // output. A negative input turns the BITE term against the envelope term. The RMS of both
    // channels (two noise generators) may stand 0.15 dB from the expected one: the seconds of
    // noise measured keep its spread under about 0.05 dB for the narrowest band here.
    struct Case
    {
        double rate;
        float input, amount, tone, bite, mix;
        double seconds;
    };
    const Case cases[] = {
        { 48000.0, 0.5f, 1.0f, 0.5f, 0.0f, 1.0f, 4.0 },  // the envelope's noise alone, around 1549 Hz
        { 48000.0, 0.25f, 0.5f, 0.8f, 0.0f, 1.0f, 4.0 },  // half AMOUNT on a quieter input
        { 48000.0, 0.5f, 0.3f, 0.2f, 0.0f, 0.6f, 8.0 },  // 454 Hz: a narrow band, measured longer
        { 48000.0, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 4.0 },  // the noise times the signal alone
        { 48000.0, 0.5f, 0.7f, 0.6f, 0.25f, 1.0f, 4.0 },  // both terms add
        { 48000.0, -0.5f, 0.7f, 0.6f, 0.25f, 1.0f, 4.0 },  // and on a negative input oppose
        { 44100.0, 0.4f, 1.0f, 1.0f, 0.5f, 0.8f, 4.0 },  // 12 kHz
        { 22050.0, 0.4f, 0.8f, 1.0f, 0.0f, 1.0f, 4.0 },  // the centre held at 0.45 x 22050 Hz
    };
    for (const auto& c : cases)
    {
        UnitSetup setup;
        setup.kind = FxRack::GRIT;
        setup.sampleRate = c.rate;
        setup.macros = { { 0, c.amount }, { 1, c.tone }, { 2, c.bite }, { 3, c.mix } };
        UnitRender r (setup);
        const int settle = (int) (0.1 * c.rate);
        const int length = settle + (int) (c.seconds * c.rate);
        const auto out = r.render (constantSignal (length, c.input, c.input));

        const double centre = std::min (200.0 * std::pow (60.0, (double) c.tone), 0.45 * c.rate);
        const double g = std::tan (std::numbers::pi * centre / c.rate);
        const double source = 2.0 * std::abs (c.input) * (1.0 - c.bite) + 2.4 * c.input * c.bite;
        const double expected =
            c.mix * 1.6 * c.amount * std::abs (source) * std::sqrt (1.0 / 3.0) * std::sqrt (g / (1.0 + g + g * g));
        double sum = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = settle; i < length; ++i)
                sum += juce::square ((double) out.getSample (ch, i) - c.input);
        const double rms = std::sqrt (sum / (2.0 * (length - settle)));
        EXPECT_NEAR (20.0 * std::log10 (rms / expected), 0.0, 0.15)
            << "input " << c.input << ", AMOUNT " << c.amount << ", TONE " << c.tone << ", BITE " << c.bite << ", MIX "
            << c.mix << " at " << c.rate << " Hz";
    }
}

// PHASER: its notches with the sweep held at the centre, DC through full feedback, stages that
// come back into use starting from silence, the LFO's sweep per model and the feedback's sign.
#include "units/PhaserStage.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
UnitSetup phaserSetup (int model, int stages, float feedback = 0.0f, float depth = 0.0f)
{
    UnitSetup s;
    s.kind = FxRack::PHASER;
    s.macros = { { 1, depth },
                 { 2, feedback },
                 { 3, 1.0f },
                 { 4, ((float) stages / 2.0f - 0.5f) / 4.0f },
                 { 5, ((float) model + 0.5f) / 3.0f } };
    return s;
}

// The frequency where a prewarped first-order all-pass of corner fc reaches the analog phase of
// one at corner 1 at frequency ratio `analog`.
double warped (double fc, double analog, double rate)
{
    return rate / std::numbers::pi * std::atan (std::tan (std::numbers::pi * fc / rate) * analog);
}
}  // namespace

TEST (Phaser, NotchesAtDepthZero)
{
    // MIX 1 adds the chain to the dry signal: a notch wherever the chain reaches an odd multiple
    // of 180 degrees. DEPTH 0 holds the corners at the geometric centre of the model's range.
    const double rate = 48000.0;
    const double jfet = std::sqrt (100.0 * 3000.0), ota = std::sqrt (50.0 * 8000.0), ldr = std::sqrt (120.0 * 2400.0);
    const double pi = std::numbers::pi;
    struct Case
    {
        int model;
        int stages;
        std::vector<double> notches;
    };
    const std::vector<Case> cases = {
        { 0, 2, { jfet } },
        { 1, 2, { ota } },
        { 0,
          8,
          { warped (jfet, std::tan (pi / 16), rate), warped (jfet, std::tan (3 * pi / 16), rate),
            warped (jfet, std::tan (5 * pi / 16), rate), warped (jfet, std::tan (7 * pi / 16), rate) } },
        // LDR's two stages sit at the centre and a tenth of it: the notch is where their warped
        // corners' geometric mean is.
        { 2, 2, { rate / pi * std::atan (std::sqrt (std::tan (pi * ldr / rate) * std::tan (pi * 0.1 * ldr / rate))) } },
    };
    const int n = 24000;
    for (const auto& c : cases)
        for (size_t k = 0; k < c.notches.size(); ++k)
        {
            const double notch = c.notches[k];
            // Between two notches (or an octave above the last) the sum is loud again.
            const double between = k + 1 < c.notches.size() ? std::sqrt (notch * c.notches[k + 1]) : 2.0 * notch;
            for (double hz : { notch, between })
            {
                UnitRender r (phaserSetup (c.model, c.stages));
                const auto out = r.render (sineSignal (n, rate, hz, 0.25f));
                const double db = 20.0 * std::log10 (toneAmplitude (out, 1, n / 2, n, hz, rate) / 0.25 + 1e-12);
                if (hz == notch)
                    EXPECT_LT (db, -40.0) << "model " << c.model << ", " << c.stages << " stages, notch " << hz;
                else
                    EXPECT_GT (db, -10.0) << "model " << c.model << ", " << c.stages << " stages, at " << hz;
            }
        }
}

TEST (Phaser, DcDoesNotBuildUpThroughFullFeedback)
{
    // The chain passes DC unchanged, so MIX 1 doubles it; the feedback path carries no DC.
    for (int model : { 0, 1, 2 })
    {
        UnitRender r (phaserSetup (model, 8, 1.0f, 1.0f));
        const auto out = r.render (constantSignal (96000, 0.5f, -0.25f));
        ASSERT_TRUE (allSamplesFinite (out));
        for (int i = 48000; i < 96000; ++i)
        {
            ASSERT_NEAR (out.getSample (0, i), 1.0f, 1e-4f) << "model " << model << " sample " << i;
            ASSERT_NEAR (out.getSample (1, i), -0.5f, 1e-4f) << "model " << model << " sample " << i;
        }
    }
}

TEST (Phaser, StagesThatComeBackStartFromSilence)
{
    // Eight stages on noise, then two stages while the input is silent, so that the two decay to
    // nothing while the six outer ones keep what they held; back at eight, the output stays silent
    // only if those six restart from silence.
    UnitRender r (phaserSetup (0, 8, 0.5f, 0.7f));
    r.render (noiseSignal (24000, 0.5f, 12));
    r.load (phaserSetup (0, 2, 0.5f, 0.7f));
    const auto silence = constantSignal (48000, 0.0f, 0.0f);
    r.render (silence);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE (r.slot().phaser.channels[0].state[(size_t) (2 + i)], 0.0f) << "stage " << 2 + i;
    r.load (phaserSetup (0, 8, 0.5f, 0.7f));
    const auto out = r.render (silence);
    EXPECT_LT (out.getMagnitude (0, 48000), 1e-20f);
    EXPECT_LT (out.getMagnitude (1, 0, 48000), 1e-20f);
}

TEST (Phaser, LfoSweepsEachModelsRangeByRateAndDepth)
{
    // After each 16-sample run the first stage's corner is f = low x (high / low)^(0.5 + (v - 0.5)
    // x DEPTH), v the triangle at RATE (4 x RATE + 0.02 Hz), the right channel a quarter cycle
    // on; LDR's v follows the triangle with 2.5 ms rising and 35 ms falling.
    const double fs = 48000.0;
    struct Case
    {
        int model;
        double low, high;
        float rateMacro, depth;
    };
    const Case cases[] = { { DSP::PhaserStage::JFET, 100.0, 3000.0, 0.5f, 0.8f },
                           { DSP::PhaserStage::OTA, 50.0, 8000.0, 0.25f, 1.0f },
                           { DSP::PhaserStage::LDR, 120.0, 2400.0, 1.0f, 1.0f } };
    for (const auto& c : cases)
    {
        std::array<float, 12> macros {};
        macros[0] = c.rateMacro;
        macros[1] = c.depth;
        macros[3] = 1.0f;
        macros[5] = ((float) c.model + 0.5f) / 3.0f;
        DSP::PhaserStage phaser;
        phaser.prepare (fs);
        const double rate = c.rateMacro * 4.0f + 0.02f;
        std::array<double, 2> lfo { 0.5, 0.5 }, worst {};
        std::array<float, 16> left {}, right {};
        DSP::UnitChunk chunk {
            .left = left.data(), .right = right.data(), .stereo = true, .numSamples = 16, .macros = macros.data()
        };
        for (int k = 1; k <= 1500; ++k)
        {
            left.fill (0.0f);
            right.fill (0.0f);
            phaser.process (chunk);
            for (int ch = 0; ch < 2; ++ch)
            {
                double p = k * 16.0 * rate / fs + (ch == 1 ? 0.25 : 0.0);
                p -= std::floor (p);
                const double t = 1.0 - std::abs (2.0 * p - 1.0);
                auto& v = lfo[(size_t) ch];
                if (c.model == DSP::PhaserStage::LDR)
                    v += (t - v) * (1.0 - std::exp (-(16.0 / fs) / (t > v ? 0.0025 : 0.035)));
                else
                    v = t;
                const double g = phaser.channels[(size_t) ch].coefficient[0];
                const double corner = std::atan (g) * fs / std::numbers::pi;
                const double swept = std::log (corner / c.low) / std::log (c.high / c.low);
                worst[(size_t) ch] = std::max (worst[(size_t) ch], std::abs (swept - (0.5 + (v - 0.5) * c.depth)));
            }
        }
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (worst[(size_t) ch], 1e-3) << "model " << c.model << ", channel " << ch;
    }
}

TEST (Phaser, FeedbackSignByModel)
{
    // DEPTH 0, two stages, 80 Hz: the chain is nearly in phase with its input there, so feedback of
    // +0.85 (JFET) raises the output against FBK 0 and -0.85 (OTA) lowers it.
    struct Case
    {
        int model;
        bool louder;
    };
    const double rate = 48000.0, hz = 80.0;
    const auto input = sineSignal (24000, rate, hz, 0.1f);
    for (const auto& c : { Case { DSP::PhaserStage::JFET, true }, Case { DSP::PhaserStage::OTA, false } })
    {
        std::array<double, 2> level {};
        for (int withFeedback : { 0, 1 })
        {
            UnitRender r (phaserSetup (c.model, 2, (float) withFeedback));
            level[(size_t) withFeedback] = toneAmplitude (r.render (input), 0, 12000, 24000, hz, rate);
        }
        const double ratio = level[1] / level[0];
        if (c.louder)
            EXPECT_GT (ratio, 1.3) << "model " << c.model;
        else
            EXPECT_LT (ratio, 0.9) << "model " << c.model;
    }
}

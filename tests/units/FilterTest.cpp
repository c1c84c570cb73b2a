// FILTER: the ladder's level at its cutoff and the cutoff limit, the comb's delay, the glide of
// the cutoff through a chunk, and every model bounded at full resonance.
#include "units/FilterKind.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FilterModel;
using DSP::FxRack;

namespace
{
// Puts the MODEL macro in the middle of the model's 1/count stretch of the knob, away from the
// edges where a neighbouring model begins.
float modelValue (int model) { return ((float) model + 0.5f) / (float) FilterModel::count; }

// The CUTOFF macro that asks for hz.
float cutoffFor (double hz) { return (float) (std::log (hz / 20.0) / std::log (1200.0)); }

// Macro slots: 0 is cutoff, 1 resonance, 2 model, 4 drive. Slot 3 is held at 1, which matches the
// factor 1.0 in the by-hand blend x + 1.0 (y - x) used in the glide test.
UnitSetup filterSetup (int model, float cutoff, float resonance, float drive = 0.0f, double rate = 48000.0)
{
    UnitSetup s;
    s.kind = FxRack::FILTER;
    s.sampleRate = rate;
    s.macros = { { 0, cutoff }, { 1, resonance }, { 2, modelValue (model) }, { 3, 1.0f }, { 4, drive } };
    return s;
}
}  // namespace

// Cutoff macro 1 would ask for 20 × 1200 = 24 kHz. The last two cases show the corner held at
// 0.245 × rate instead, which is 11760 Hz at 48 kHz and 23520 Hz at 96 kHz.
TEST (Filter, LadderLevelAtTheCutoffAndItsLimit)
{
    struct Case
    {
        int model;
        double rate;
        float cutoff;
        double hz;  // where the ladder's corner ends up
        double db;
    };
    const Case cases[] = {
        { FilterModel::LP12, 48000.0, cutoffFor (1000.0), 1000.0, -6.0206 },
        { FilterModel::LP24, 48000.0, cutoffFor (1000.0), 1000.0, -12.0412 },
        { FilterModel::LP24, 44100.0, cutoffFor (3000.0), 3000.0, -12.0412 },
        { FilterModel::LP12, 48000.0, 1.0f, 0.245 * 48000.0, -6.0206 },  // 11.76 kHz, not 21.6 kHz
        { FilterModel::LP12, 96000.0, 1.0f, 0.245 * 96000.0, -6.0206 },
    };
    for (const auto& c : cases)
    {
        UnitRender r (filterSetup (c.model, c.cutoff, 0.0f, 0.0f, c.rate));
        // One second of sine. Only the second half is measured, so the filter's start-up transient
        // is left out.
        const int n = (int) c.rate;
        const auto out = r.render (sineSignal (n, c.rate, c.hz, 0.25f));
        for (int ch = 0; ch < 2; ++ch)
        {
            // Dividing by the input amplitude 0.25 gives the linear gain. Then -6.02 dB is half
            // amplitude (LP12) and -12.04 dB is a quarter (LP24).
            const double level = toneAmplitude (out, ch, n / 2, n, c.hz, c.rate) / 0.25;
            EXPECT_NEAR (20.0 * std::log10 (level), c.db, 0.01) << c.model << " at " << c.hz << " Hz, " << c.rate;
        }
    }
}

// With resonance 0 the comb passes only the delayed impulse. Before at + delay the output must be
// exactly zero, and at at + delay it must be 1. The delay is 441 samples at 44.1 kHz.
TEST (Filter, CombDelaysByTheRateOverTheCutoff)
{
    for (double rate : { 48000.0, 44100.0 })
    {
        UnitRender r (filterSetup (FilterModel::COMB_PLUS, cutoffFor (100.0), 0.0f, 0.0f, rate));
        const int at = 50;
        const int delay = (int) std::lround (rate / 100.0);  // 480 at 48 kHz
        const auto out = r.render (impulseSignal (delay + 200, at));
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (rmsOf (out, ch, 0, at + delay - 1), 0.0) << rate;
            EXPECT_NEAR (out.getSample (ch, at + delay), 1.0f, 1e-3f) << rate;
        }
    }
}

TEST (Filter, CutoffGlidesExponentiallyInRunsOf16Samples)
{
    // A chunk that moves the cutoff from A to B runs its 16-sample pieces at A (B / A)^(e / n),
    // e the end of the piece, so it reaches B with the chunk's last piece. The same filter set up
    // piece by piece by hand gives the same output.
    const double rate = 48000.0;
    const int n = 64;
    const float a = cutoffFor (300.0), b = cutoffFor (3000.0);
    const int model = FilterModel::LP24;
    // The remaining seven macros are zero. Both chunks read this one array, so writing b into it
    // between the two process calls is what moves the cutoff.
    float macros[12] = { a, 0.6f, modelValue (model), 1.0f, 0.0f };

    DSP::FilterKind glide, byHand;
    glide.prepare (rate);
    byHand.prepare (rate);
    const auto input = noiseSignal (2 * n, 0.5f, 5);
    std::vector<float> left (input.getReadPointer (0), input.getReadPointer (0) + 2 * n);
    std::vector<float> right (input.getReadPointer (1), input.getReadPointer (1) + 2 * n);
    // The chunks point into left and right, which process overwrites in place. After both calls,
    // these vectors hold the glide's output.
    auto chunkAt = [&] (int offset)
    {
        DSP::UnitChunk c;
        c.left = left.data() + offset;
        c.right = right.data() + offset;
        c.stereo = true;
        c.numSamples = n;
        c.macros = macros;
        return c;
    };
    auto first = chunkAt (0);
    glide.process (first);
    macros[0] = b;
    auto second = chunkAt (n);
    glide.process (second);

    const float hzA = DSP::filterCutoffHz (a, rate), hzB = DSP::filterCutoffHz (b, rate);
    // After the move, glideStart sits exactly at the target, so a third chunk at b would not glide
    // again.
    EXPECT_EQ (glide.glideStart, hzB);
    EXPECT_NEAR (glide.settings.cutoffHz, hzB, hzB * 1e-6);
    for (int i = 0; i < 2 * n; ++i)
    {
        if (i % 16 == 0)
        {
            // Every piece of the first chunk runs at hzA. In the second chunk, the piece at i = n
            // + 16k ends at 16(k + 1), so e takes the values 0.25, 0.5, 0.75 and 1.
            const double e = i < n ? 1.0 : (double) (i - n + 16) / n;
            byHand.configure (model, i < n ? hzA : (float) (hzA * std::pow ((double) hzB / hzA, e)), 0.6f, 0.0f);
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = input.getSample (ch, i);
            // The by-hand filter steps one sample on each channel's own unit with the shared
            // settings, then blends at the slot-3 value of 1.
            const float y = x + 1.0f * (byHand.units[(size_t) ch].processSample (byHand.settings, x) - x);
            ASSERT_NEAR ((ch == 0 ? left : right)[(size_t) i], y, 1e-5f) << "sample " << i;
        }
    }
}

TEST (Filter, EveryModelStaysBoundedAtFullResonance)
{
    // Ten seconds of noise at full RESO and DRIVE, the cutoff stepping through the range every
    // 2.5 s. Nothing may blow up, and no piece may grow towards its end.
    const double rate = 48000.0;
    // 120000 samples per cutoff. Four cutoffs give the ten seconds.
    const int piece = (int) (2.5 * rate);
    const auto input = noiseSignal (piece, 0.5f, 11);
    for (int model = 0; model < FilterModel::count; ++model)
    {
        auto setup = filterSetup (model, 0.15f, 1.0f, 1.0f);
        setup.blockSize = 4096;
        UnitRender r (setup);
        float peak = 0.0f;
        for (float cutoff : { 0.15f, 0.45f, 0.75f, 1.0f })
        {
            // load changes the macros, but the render keeps running state, so each cutoff starts
            // from what the previous one left.
            r.load (filterSetup (model, cutoff, 1.0f, 1.0f));
            const auto out = r.render (input);
            ASSERT_TRUE (allSamplesFinite (out)) << "model " << model << " cutoff " << cutoff;
            peak = std::max (peak, out.getMagnitude (0, piece));
            // The last third may not exceed 1.5 × the middle third. The +1e-3 keeps near-silent
            // output from failing on noise alone.
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_LT (rmsOf (out, ch, 2 * piece / 3, piece),
                           1.5 * rmsOf (out, ch, piece / 3, 2 * piece / 3) + 1e-3)
                    << "model " << model << " cutoff " << cutoff;
        }
        std::cout << "model " << model << " peak " << peak << "\n";
        // The peak across all four pieces on the left channel must stay under 32, which is 64
        // times the noise's 0.5 amplitude.
        EXPECT_LT (peak, 32.0f) << "model " << model;
    }
}

TEST (Filter, NonFiniteInputIsSilenceAndABadStateStartsOver)
{
    DSP::FilterKind block;
    block.prepare (48000.0);
    for (int model = 0; model < FilterModel::count; ++model)
    {
        // The arguments are model, 800 Hz, resonance 1 and drive 0.5, in the order configure takes
        // them in the glide test.
        block.configure (model, 800.0f, 1.0f, 0.5f);
        auto& unit = block.units[0];
        // The 200 sine samples fill the state before the bad inputs arrive.
        for (int i = 0; i < 200; ++i)
            unit.processSample (block.settings, 0.5f * std::sin (0.1f * (float) i));
        for (float bad : { NAN, INFINITY, -INFINITY })
            EXPECT_TRUE (std::isfinite (unit.processSample (block.settings, bad))) << "model " << model;
        // This writes NaN into every model's state directly, whichever model is selected.
        unit.main.state[1] = NAN;
        unit.ms20.state[1] = NAN;
        unit.sem.state[0] = NAN;
        unit.peakState[0] = unit.classicState[1] = unit.junoState = NAN;
        unit.allpass.state[0] = unit.formant.bands[1].state[0] = NAN;
        unit.comb.buffer.assign (unit.comb.buffer.size(), NAN);
        bool recovered = false;
        // Each of the 4000 samples must be finite. At least one must also be non-zero, so a unit
        // that stays muted forever fails.
        for (int i = 0; i < 4000; ++i)
        {
            const float y = unit.processSample (block.settings, 0.5f * std::sin (0.1f * (float) i));
            ASSERT_TRUE (std::isfinite (y)) << "model " << model << " sample " << i;
            recovered = recovered || y != 0.0f;
        }
        EXPECT_TRUE (recovered) << "model " << model;
        // Clears this model's state so it cannot reach the next model.
        unit.reset();
    }
}

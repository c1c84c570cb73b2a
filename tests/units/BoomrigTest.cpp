// BOOMRIG through the real processor: MIX 0 plays the phase-matched reference, the delta is that
// reference minus the processed signal, mono is stereo's left, the meter, the warm-up hold of a
// bridged slot leaving bypass, and finite output without allocation at the common rates.
#include "units/BoomrigFixture.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
// Builds a BOOMRIG setup at the given rate with optional (macro index, value) overrides; the first
// two tests pass { 1, 0.0f } for their MIX 0 renders.
UnitSetup boomrig (double rate = 48000.0, std::vector<std::pair<int, float>> macros = {})
{
    UnitSetup s;
    s.kind = FxRack::BOOMRIG;
    s.sampleRate = rate;
    s.macros = std::move (macros);
    return s;
}

// Tones from 40 Hz to 15 kHz, different on the two channels.
juce::AudioBuffer<float> tones (int n, double rate)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            double v = 0.0;
            for (double hz : { 40.0, 120.0, 700.0, 3000.0, 9000.0, 15000.0 })
                v += 0.05 * std::sin (2.0 * M_PI * hz * i / rate + hz * (ch + 1));
            b.setSample (ch, i, (float) v);
        }
    return b;
}
}  // namespace

TEST (Boomrig, MixZeroPlaysTheInputThroughTheReferenceAllPassChain)
{
    for (double rate : { 48000.0, 96000.0 })
    {
        const int n = 16384;
        const auto input = tones (n, rate);
        UnitRender r (boomrig (rate, { { 1, 0.0f } }));
        const auto out = r.render (input);
        // The output is read shifted by the latency, so output sample i + latency is compared with
        // reference sample i. The loop stops once i + latency reaches n, so the reference's last
        // latency samples go unchecked.
        const int latency = r.latency();

        // Starts far below any reachable ratio so that the max over the two channels is the figure
        // tested.
        double worstDb = -400.0;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto expected = referenceAllPassChain (input.getReadPointer (ch), n, rate);
            double error = 0.0, signal = 0.0;
            for (int i = 0; i + latency < n; ++i)
            {
                const double d = out.getSample (ch, i + latency) - expected[(size_t) i];
                error += d * d;
                signal += expected[(size_t) i] * expected[(size_t) i];
            }
            // Error energy over reference energy in dB. For example, a ratio of 1e-15 gives -150
            // dB, within the -130 dB limit.
            worstDb = std::max (worstDb, 10.0 * std::log10 (error / signal));
        }
        EXPECT_LT (worstDb, -130.0) << rate;  // measured -151.6 dB
    }
}

TEST (Boomrig, DeltaIsTheReferenceMinusTheProcessedSignal)
{
    const auto input = noiseSignal (20000, 0.4f);
    // Three renders of the same noise: the default setup, a MIX 0 reference, and the default setup
    // with the delta flag set on its slot.
    UnitRender processed (boomrig()), reference (boomrig (48000.0, { { 1, 0.0f } })), delta (boomrig());
    delta.slot().delta = 1;
    const auto p = processed.render (input), ref = reference.render (input), d = delta.render (input);
    double moved = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // Exact float equality: the delta output must be bit for bit ref - p, not merely close
            // to it.
            ASSERT_EQ (d.getSample (ch, i), ref.getSample (ch, i) - p.getSample (ch, i)) << i;
            moved += std::abs (d.getSample (ch, i));
        }
    // An all-zero delta would pass the equality whenever ref equals p, so a mean magnitude above
    // 0.01 per sample is also required.
    EXPECT_GT (moved / input.getNumSamples(), 0.01);
}

TEST (Boomrig, MonoIsStereosLeftAndTheMeterReadsTheDeeperStrip)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        auto input = noiseSignal (20000, 0.6f);
        // Copies left onto right, so both channels carry identical noise and the stereo render's
        // left can be compared with the mono render.
        input.copyFrom (1, 0, input, 0, 0, input.getNumSamples());
        auto monoSetup = boomrig (rate);
        monoSetup.mono = true;
        UnitRender stereo (boomrig (rate)), mono (monoSetup);
        const auto s = stereo.render (input), m = mono.render (input);
        EXPECT_TRUE (bitIdentical (m, s, 1)) << rate;

        const auto& engine = *stereo.slot().boomrig;
        // A reading below -1 dB shows the noise actually drives reduction, so the next check
        // cannot pass as 0 == 0.
        EXPECT_LT (stereo.slot().reductionDb.load(), -1.0f);
        // The slot meter must equal the smaller, that is the deeper, of the two strip readings.
        EXPECT_EQ (stereo.slot().reductionDb.load(),
                   std::min (engine.stripReadingA[0].load(), engine.stripReadingA[1].load()));
    }
}

TEST (Boomrig, ABridgedSlotLeavingBypassStaysDryWhileItsEngineWarmsUp)
{
    struct Case
    {
        double rate;
        int held;
    };
    // The first `held` output samples after leaving bypass must be exactly dry: 660 at 44.1 kHz
    // and none at 48 kHz.
    for (const auto& c : { Case { 44100.0, 660 }, Case { 48000.0, 0 } })
    {
        // The first 8192 samples are rendered bypassed; the rest are rendered after bypass is
        // cleared on the same renderer, so its state carries over.
        const int n = 16384, split = 8192;
        const auto input = noiseSignal (n, 0.4f);
        auto setup = boomrig (c.rate);
        setup.bypass = true;
        UnitRender r (setup);
        const int latency = r.latency();
        juce::AudioBuffer<float> first (2, split), second (2, n - split);
        for (int ch = 0; ch < 2; ++ch)
        {
            first.copyFrom (ch, 0, input, ch, 0, split);
            second.copyFrom (ch, 0, input, ch, split, n - split);
        }
        r.render (first);
        setup.bypass = false;
        r.load (setup);
        const auto out = r.render (second);
        // Output sample i of the second render lines up with the input at split + i, delayed by
        // the processor latency.
        auto dry = [&] (int ch, int i) { return input.getSample (ch, split + i - latency); };
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.held; ++i)
                ASSERT_EQ (out.getSample (ch, i), dry (ch, i)) << c.rate << " at " << i;
        // The first sample after the hold must differ from dry, so the hold lasts exactly `held`
        // samples on the left.
        EXPECT_NE (out.getSample (0, c.held), dry (0, c.held)) << c.rate;
        // When a hold happened, the engine must be running by the end; with held 0 this check
        // passes either way.
        EXPECT_TRUE (r.slot().boomrigRunning || c.held == 0);
    }
}

TEST (Boomrig, AFullyBypassedSlotTracksLevelsAndReadsNoReduction)
{
    const auto input = noiseSignal (8192, 0.5f);
    auto setup = boomrig();
    UnitRender r (setup);
    r.render (input);
    auto& engine = *r.slot().boomrig;
    // Precondition: unbypassed noise drives the strips below 0, so the zero readings later show
    // that bypass reset them.
    ASSERT_LT (std::min (engine.stripReadingA[0].load(), engine.stripReadingA[1].load()), 0.0f);

    setup.bypass = true;
    r.load (setup);
    r.render (input);  // the 25 ms crossfade to bypass
    const auto quiet = constantSignal (1024, 0.25f, -0.125f);
    const auto out = r.render (quiet);
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_EQ (engine.stripReadingA[(size_t) s].load(), 0.0f);
        EXPECT_EQ (engine.stripReadingB[(size_t) s].load(), 0.0f);
    }
    // The peaks keep tracking while bypassed: the louder channel at 0.25 gives 20 log10 0.25 ≈
    // -12.04 dB on both input and output.
    EXPECT_NEAR (engine.inputPeakDb, 20.0 * std::log10 (0.25), 1e-4);
    EXPECT_NEAR (engine.outputPeakDb, 20.0 * std::log10 (0.25), 1e-4);
    EXPECT_FALSE (r.slot().boomrigRunning);
    EXPECT_EQ (out.getSample (0, 1023), 0.25f);  // the aligned dry signal
}

TEST (Boomrig, RendersFiniteWithoutAllocatingAtTheCommonRates)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        // Half a second of noise followed by a quarter second of silence, so the tail is checked
        // for finite values too.
        const int sounding = (int) (0.5 * rate);
        juce::AudioBuffer<float> input (2, sounding + sounding / 2);
        input.clear();
        const auto noise = noiseSignal (sounding, 0.7f, 5);
        for (int ch = 0; ch < 2; ++ch)
            input.copyFrom (ch, 0, noise, ch, 0, sounding);
        // Single-sample, odd-sized and large blocks each get a fresh renderer.
        for (int block : { 1, 333, 4096 })
        {
            auto setup = boomrig (rate, { { 0, 1.0f }, { 2, 0.6f }, { 3, 1.0f } });
            setup.blockSize = block;
            UnitRender r (setup);
            const auto out = r.render (input);
            EXPECT_TRUE (allSamplesFinite (out)) << rate << " Hz, blocks of " << block;
            // Allocations counted by the renderer during processing must be zero at every rate and
            // block size.
            EXPECT_EQ (r.allocations(), 0u) << rate << " Hz, blocks of " << block;
            // The RMS of the sounding part of the left channel must exceed 0.05, so silent output
            // cannot pass the finite and allocation checks.
            EXPECT_GT (rmsOf (out, 0, 0, sounding), 0.05) << rate << " Hz, blocks of " << block;
        }
    }
}

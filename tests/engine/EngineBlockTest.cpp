// The engine's block procedure through the real processor: the dry path at MIX 0, silence, block
// size invariance, the tail after AMOUNT falls to zero, the resume fade, the display feed and the
// hand-over between the sliding low bins and the frame's bins.
#include "EngineAudioProbe.h"
#include "RowBench.h"
#include "engine/EngineMath.h"
#include "shell/WorkBandAccess.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::Testing::makeSignal;
using Hushwarden::HushwardenProcessor;

namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> noisyTone (int n, uint32_t seed)
{
    const auto left = makeSignal (n, { { 1500.0, 0.3 }, { 180.0, 0.2 } }, 0.05, seed);
    const auto right = makeSignal (n, { { 2200.0, 0.25 }, { 95.0, 0.2 } }, 0.05, seed + 1);
    return stereoOf (left, right);
}

juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int block, float mix, float stereo = 0.0f)
{
    HushwardenProcessor p;
    p.prepareToPlay (rate, 512);
    setParameter (p, "p0", 1.0f);
    setParameter (p, "p3", mix);
    setParameter (p, "p4", stereo);
    return runBlocks (p, input, block);
}

}  // namespace

#if HUSH_WIDE_VARIANT
TEST (EngineBlock, TheAvx2PassesGiveTheBaselineOutputBitForBit)
{
    if (! DSP::wideCpuFlag)
        GTEST_SKIP() << "this machine has no AVX2";
    const auto input = noisyTone (48000, 11);
    struct Case
    {
        float stereo, sharpness, mode;
    };
    const Case cases[] = { { 0.0f, 0.5f, 0.0f }, { 0.5f, 0.2f, 1.0f }, { 1.0f, 0.9f, 0.0f }, { 0.0f, 0.9f, 1.0f } };
    const auto renderWith = [&input] (const Case& c, bool wide)
    {
        DSP::wideCodeAllowed = wide;
        HushwardenProcessor p;
        p.prepareToPlay (rate, 512);
        setParameter (p, "p0", 1.0f);
        setParameter (p, "p1", c.sharpness);
        setParameter (p, "p4", c.stereo);
        setParameter (p, "p10", c.mode);
        auto out = runBlocks (p, input, 256);
        DSP::wideCodeAllowed = true;
        return out;
    };
    for (const auto& c : cases)
        EXPECT_TRUE (bitIdentical (renderWith (c, true), renderWith (c, false)))
            << c.stereo << " " << c.sharpness << " " << c.mode;
}

TEST (EngineBlock, TheAvx2SlidingStepsGiveTheBaselineOutputAtEveryWindowLength)
{
    // The waiting sliding steps gather their twiddles at 48 kHz and read the step table at 96
    // and 192 kHz; a low tone that comes and goes lets the low bins cut, then rest and wait.
    if (! DSP::wideCpuFlag)
        GTEST_SKIP() << "this machine has no AVX2";
    for (const double r : { 48000.0, 96000.0, 192000.0 })
    {
        const int n = (int) r / 2;
        auto tone = makeSignal (n, { { 140.0, 0.6 }, { 1500.0, 0.1 } }, 0.02, 31);
        const auto rest = makeSignal (n, { { 2500.0, 0.2 } }, 0.02, 32);
        for (int i = 0; i < n; ++i)
            tone[(size_t) i] = i % 20000 < 10000 ? tone[(size_t) i] : rest[(size_t) i];
        const auto input = stereoOf (tone, makeSignal (n, { { 140.0, 0.4 }, { 2200.0, 0.1 } }, 0.02, 33));
        for (const int channels : { 1, 2 })
        {
            const auto renderWith = [&] (bool wide)
            {
                DSP::wideCodeAllowed = wide;
                DSP::HushwardenEngine e;
                e.prepare (r);
                e.setParameters (1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 0.1f, 0.1f, 0);
                auto out = input;
                for (int start = 0; start < n; start += 300)
                {
                    juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), channels, start,
                                                   std::min (300, n - start));
                    e.processBlock (view);
                }
                DSP::wideCodeAllowed = true;
                return out;
            };
            EXPECT_TRUE (bitIdentical (renderWith (true), renderWith (false))) << r << " " << channels;
        }
    }
}
#endif

TEST (EngineBlock, MixZeroIsTheInputDelayedByTheLatencyAtAnyBlockSize)
{
    const int n = 30000;
    const auto input = noisyTone (n, 3);
    const auto reference = render (input, 64, 0.0f);
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ (reference.getSample (ch, i), 0.0f) << i;
        for (int i = 1024; i < n; ++i)
            ASSERT_EQ (reference.getSample (ch, i), input.getSample (ch, i - 1024)) << i;
    }
    for (int block : { 1, 511, 4096 })
        EXPECT_TRUE (Wembrix::Testing::bitIdentical (render (input, block, 0.0f), reference)) << block;
}

TEST (EngineBlock, ProcessedOutputIsTheSameForAnyBlockSize)
{
    // The analysis, the sliding stage (paired or single steps) and the mix do not depend on where
    // the host's blocks end.
    const int n = 24000;
    const auto input = noisyTone (n, 4);
    for (float stereo : { 0.0f, 0.5f, 1.0f })
    {
        const auto reference = render (input, 64, 1.0f, stereo);
        EXPECT_FALSE (Wembrix::Testing::bitIdentical (reference, render (input, 64, 0.0f, stereo)));
        for (int block : { 1, 511, 4096 })
            EXPECT_TRUE (Wembrix::Testing::bitIdentical (render (input, block, 1.0f, stereo), reference))
                << block << " " << stereo;
    }
}

TEST (EngineBlock, LowBinCutsStartingInsideABlockAreTheSameForAnyBlockSize)
{
    // A strong low resonance: the low-bin coefficients leave zero at some hop, which long blocks
    // meet in their middle, after samples that found every coefficient at rest.
    const int n = 24000;
    const auto input = stereoOf (makeSignal (n, { { 140.0, 0.6 }, { 1500.0, 0.1 } }, 0.02, 21),
                                 makeSignal (n, { { 140.0, 0.5 }, { 2200.0, 0.1 } }, 0.02, 22));
    const auto renderEngine = [&input] (int block)
    {
        DSP::HushwardenEngine e;
        e.prepare (rate);
        e.setParameters (1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 0.1f, 0.1f, 0);
        auto out = input;
        for (int start = 0; start < n; start += block)
        {
            const int length = std::min (block, n - start);
            juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), 2, start, length);
            e.processBlock (view);
        }
        const bool cutting = std::any_of (e.detectors[0].lowCoefficients.begin(), e.detectors[0].lowCoefficients.end(),
                                          [] (float c) { return c != 0.0f; });
        return std::pair { out, cutting };
    };
    const auto [reference, cutting] = renderEngine (64);
    ASSERT_TRUE (cutting);
    for (int block : { 1, 511, 4096 })
        EXPECT_TRUE (Wembrix::Testing::bitIdentical (renderEngine (block).first, reference)) << block;
}

TEST (EngineBlock, SilenceGivesExactZeros)
{
    juce::AudioBuffer<float> silence (2, 20000);
    silence.clear();
    const auto out = render (silence, 333, 1.0f, 1.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ (out.getSample (ch, i), 0.0f) << i;
}

TEST (EngineBlock, AmountToZeroReleasesThenFadesToTheDelayedInput)
{
    DSP::HushwardenEngine e;
    e.prepare (rate);
    const int n = 48000;
    const auto signal = makeSignal (2 * n, { { 3000.0, 0.5 } }, 0.01, 9);
    juce::AudioBuffer<float> block (1, 256);
    std::vector<float> out;
    for (int start = 0; start < 2 * n; start += 256)
    {
        e.setParameters (start < n ? 1.0f : 0.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 0.1f, 0.1f, 0);
        std::copy_n (signal.data() + start, 256, block.getWritePointer (0));
        e.processBlock (block);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
    }
    // Cut while AMOUNT is up, then the tail, the fade and the plain delayed input.
    EXPECT_LT (DSP::HushwardenEngine::rateFactor (rate), 2);
    EXPECT_EQ (e.tailState, 0);
    EXPECT_EQ (e.idle, 1);
    int firstExact = -1;
    for (int i = n; i < 2 * n; ++i)
        if (out[(size_t) i] == signal[(size_t) (i - 1024)] && firstExact < 0)
            firstExact = i;
        else if (out[(size_t) i] != signal[(size_t) (i - 1024)])
            firstExact = -1;
    ASSERT_GT (firstExact, n);
    const double seconds = (firstExact - n) / rate;
    EXPECT_GT (seconds, 0.02);
    EXPECT_LT (seconds, 0.2 + 0.025 + 0.02);
}

TEST (EngineBlock, ResumeWarmsUpForOneFrameThenFadesIn)
{
    DSP::HushwardenEngine e;
    e.prepare (rate);
    const auto signal = makeSignal (8192, { { 2000.0, 0.5 } }, 0.02, 13);
    juce::AudioBuffer<float> block (1, 4096);
    const auto run = [&] (float mix, int start)
    {
        e.setParameters (1.0f, 0.5f, 0.5f, mix, 0.5f, 0, 1.0f, 0.5f, 0.5f, 0.5f, 0);
        std::copy_n (signal.data() + start, 4096, block.getWritePointer (0));
        e.processBlock (block);
    };
    run (0.0f, 0);
    EXPECT_EQ (e.idle, 1);
    run (1.0f, 4096);
    EXPECT_EQ (e.idle, 0);
    // One frame of the plain delayed input, then a linear fade over 25 ms towards the wet signal.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (block.getSample (0, i), signal[(size_t) (4096 + i - 1024)]) << i;
    int differing = 0;
    for (int i = 1024; i < 1024 + 1200; ++i)
        differing += block.getSample (0, i) != signal[(size_t) (4096 + i - 1024)] ? 1 : 0;
    EXPECT_GT (differing, 1000);
    EXPECT_EQ (e.resumeFadeCount, 0);
}

TEST (EngineBlock, RebuildReplaysTheLastHopsSoTheOutputIsCompleteAtOnce)
{
    // Noise with almost no cut (AMOUNT just above zero): the wet signal is the delayed input. After
    // an idle period the rebuilt overlap must make the wet output whole from the first samples,
    // where without the replayed hops the overlap-add would lack up to three frames.
    const int n = 3 * 48000, idleFrom = 48000, idleTo = 72000;
    const auto signal = makeSignal (n, {}, 0.1, 21);
    for (bool rebuild : { true, false })
    {
        SCOPED_TRACE (rebuild ? "rebuild" : "no rebuild");
        DSP::HushwardenEngine e;
        auto block = e.switches;
        block[DSP::EngineSwitches::rebuild] = rebuild ? 1 : 0;
        e.applySwitches (block);
        e.prepare (rate);
        juce::AudioBuffer<float> buffer (1, 64);
        std::vector<float> out;
        for (int start = 0; start < n; start += 64)
        {
            const float mix = start >= idleFrom && start < idleTo ? 0.0f : 1.0f;
            e.setParameters (0.002f, 0.5f, 0.5f, mix, 0.5f, 0, 1.0f, 0.5f, 0.5f, 0.5f, 0);
            std::copy_n (signal.data() + start, 64, buffer.getWritePointer (0));
            e.processBlock (buffer);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 64);
            if (start == idleTo)
            {
                EXPECT_EQ (e.resumeFadeLen, rebuild ? e.warmupLength : e.fadeLength);
            }
        }
        // After the short fade-in (64 samples) the output is the wet signal: the delayed input.
        double error = 0.0, power = 0.0;
        for (int i = idleTo + e.warmupLength; i < idleTo + 1024; ++i)
        {
            const double d = signal[(size_t) (i - 1024)];
            error += (out[(size_t) i] - d) * (out[(size_t) i] - d);
            power += d * d;
        }
        if (rebuild)
            EXPECT_LT (10.0 * std::log10 (error / power), -40.0);
        else  // a warm-up of one frame of plain delayed input instead
            EXPECT_EQ (error, 0.0);
    }
}

TEST (EngineBlock, AmountRaisedDuringTheTailFadeResumesFromTheReachedWeight)
{
    // One-sample blocks, so that the wet weight of every sample can be read from the engine's fade
    // counters: it falls over the tail fade, turns where AMOUNT comes back, and rises again over
    // the same 25 ms, never jumping.
    DSP::HushwardenEngine e;
    e.prepare (rate);
    const auto signal = makeSignal (2 * 48000, { { 3000.0, 0.5 } }, 0.01, 9);
    juce::AudioBuffer<float> buffer (1, 1);
    const auto weight = [&]
    {
        float g = 1.0f;
        if (e.resumeFadeCount > 0)
            g *=
                e.resumeFadeCount > e.resumeFadeLen ? 0.0f : 1.0f - (float) e.resumeFadeCount / (float) e.resumeFadeLen;
        if (e.tailState == 2)
            g *= (float) e.tailFadeCount / (float) e.fadeLength;
        return g;
    };
    float amount = 1.0f, previous = 1.0f, lowest = 1.0f, largestStep = 0.0f;
    bool raised = false;
    int sinceRaise = 0;
    for (int i = 0; i < 2 * 48000; ++i)
    {
        if (i == 24000)
            amount = 0.0f;
        if (! raised && e.tailState == 2 && e.tailFadeCount == e.fadeLength / 2)
        {
            amount = 1.0f;
            raised = true;
        }
        e.setParameters (amount, 0.5f, 0.5f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 0.1f, 0.1f, 0);
        const float g = weight();  // the weight this sample takes
        buffer.setSample (0, 0, signal[(size_t) i]);
        e.processBlock (buffer);
        if (i > 24000)
        {
            largestStep = std::max (largestStep, std::abs (g - previous));
            lowest = std::min (lowest, g);
        }
        previous = g;
        sinceRaise += raised ? 1 : 0;
        if (sinceRaise == e.fadeLength + 1)
        {
            EXPECT_EQ (g, 1.0f);
        }
    }
    ASSERT_TRUE (raised);
    EXPECT_EQ (e.tailState, 0);
    EXPECT_EQ (e.idle, 0);
    EXPECT_NEAR (lowest, 0.5f, 2.0f / (float) e.fadeLength);  // it turned halfway down
    EXPECT_LE (largestStep, 1.5f / (float) e.fadeLength);
}

TEST (EngineBlock, DisplayReadsBinLevelsAndTheCounterAdvancesEvery10Ms)
{
    DSP::HushwardenEngine e;
    e.prepare (rate);
    e.displayFeedWanted = 1;
    e.setParameters (0.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 0.5f, 0.5f, 0);
    e.setParameters (1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 0.5f, 0.5f, 0);
    const auto sine = makeSignal (48000, { { 100 * 23.4375, 1.0 } });
    juce::AudioBuffer<float> block (2, 480);
    for (int start = 0; start < 48000; start += 480)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (sine.data() + start, 480, block.getWritePointer (ch));
        e.processBlock (block);
    }
    EXPECT_NEAR (e.display.inputDb[100], 48.16f, 0.05f);
    EXPECT_LT (e.display.inputDb[150], 0.0f);
    EXPECT_FLOAT_EQ (e.display.binHz, 23.4375f);
    // 48000 samples make 187 hops of 256 samples: 47872 samples of hops, 99 whole 10 ms periods.
    EXPECT_EQ (e.pictureRowCount.load(), 99);
    EXPECT_LT (e.deepestCutDb.load(), -3.0f);
    EXPECT_NEAR (e.deepestCutHz.load(), 2343.75f, 2 * 23.4375f);

    // Idle: the counter stands still.
    e.setParameters (1.0f, 0.5f, 0.5f, 0.0f, 0.5f, 0, 1.0f, 0.5f, 0.5f, 0.5f, 0);
    e.processBlock (block);
    EXPECT_EQ (e.pictureRowCount.load(), 99);

    // At HIGH resolution a display bin shows the loudest of its two or three engine bins: the same
    // reading at the same frequency.
    DSP::HushwardenEngine high;
    high.highResolution = 1;
    high.prepare (rate);
    high.displayFeedWanted = 1;
    high.setParameters (1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 0.5f, 0.5f, 0);
    for (int start = 0; start < 48000; start += 480)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (sine.data() + start, 480, block.getWritePointer (ch));
        high.processBlock (block);
    }
    EXPECT_NEAR (high.display.inputDb[100], 48.16f, 0.05f);
    EXPECT_FLOAT_EQ (high.display.binHz, 23.4375f);
    EXPECT_LT (high.display.gainDb[100], -3.0f);

    // At low rates the counter advances once per hop and its timer stays bounded.
    DSP::HushwardenEngine slow;
    slow.prepare (8000.0);
    for (int hop = 0; hop < 1000; ++hop)
        slow.pushPictureRow();
    EXPECT_EQ (slow.pictureRowCount.load(), 1000);
    EXPECT_LE (slow.pictureTimer, 80);
    slow.pictureRowCount = 0x7fffffff;
    slow.pushPictureRow();
    EXPECT_EQ (slow.pictureRowCount.load(), 0);
}

TEST (EngineBlock, TheDisplayFeedRunsOnlyWhileAnEditorShowsItAndTheAudioIsTheSame)
{
    // AMOUNT falls to zero after 94 blocks: the tail ends on the deepest cut, which the engine
    // measures in a releasing tail whether or not an editor shows the picture.
    const int n = 300 * 512, tailStart = 94 * 512;
    const auto input = noisyTone (n, 5);
    struct Run
    {
        juce::AudioBuffer<float> out;
        int32_t countBeforeTail = 0, count = 0;
        float levelBeforeTail = 0.0f, level = 0.0f;
        uint8_t idle = 0;
    };
    const auto run = [&] (bool shown, int showFrom)
    {
        HushwardenProcessor p;
        p.prepareToPlay (rate, 512);
        setParameter (p, "p0", 1.0f);
        p.getRack().displayFeedWanted = shown;
        const auto& e = *p.getRack().slots[0].hushwarden;
        Run r;
        r.out.setSize (2, n);
        juce::AudioBuffer<float> work (4, 512);
        juce::MidiBuffer midi;
        for (int start = 0; start < n; start += 512)
        {
            if (start == tailStart)
            {
                r.countBeforeTail = e.pictureRowCount.load();
                r.levelBeforeTail = e.display.inputDb[64];
                setParameter (p, "p0", 0.0f);
            }
            if (start == showFrom)
                p.getRack().displayFeedWanted = true;
            work.clear();
            for (int ch = 0; ch < 2; ++ch)
                work.copyFrom (ch, 0, input, ch, start, 512);
            p.processBlock (work, midi);
            for (int ch = 0; ch < 2; ++ch)
                r.out.copyFrom (ch, start, work, ch, 0, 512);
        }
        r.count = e.pictureRowCount.load();
        r.level = e.display.inputDb[64];
        r.idle = e.idle;
        return r;
    };
    const auto shown = run (true, -1);
    const auto hidden = run (false, -1);
    EXPECT_TRUE (Wembrix::Testing::bitIdentical (shown.out, hidden.out));
    EXPECT_EQ (shown.idle, 1);
    EXPECT_EQ (hidden.idle, 1);
    EXPECT_EQ (shown.countBeforeTail, 100);  // 188 hops: 100 periods of 10 ms
    EXPECT_GT (shown.levelBeforeTail, 0.0f);
    // Hidden, nothing was written before the tail; the releasing tail measured its cuts (and
    // the fade after it did not).
    EXPECT_EQ (hidden.countBeforeTail, 0);
    EXPECT_EQ (hidden.levelBeforeTail, -140.0f);
    EXPECT_GT (hidden.count, 40);
    EXPECT_LE (hidden.count, shown.count - shown.countBeforeTail);
    EXPECT_GT (hidden.level, 0.0f);

    // An editor that opens later finds the feed from the next hop on.
    const auto later = run (false, 40 * 512);
    EXPECT_TRUE (Wembrix::Testing::bitIdentical (later.out, hidden.out));
    EXPECT_EQ (later.levelBeforeTail, shown.levelBeforeTail);
}

TEST (EngineBlock, LowBinHandOverLeavesNoGapInTheCut)
{
    // A loud tone sweeping from 380 to 600 Hz crosses the top of the sliding range (about 490 Hz
    // at 48 kHz): the cut follows it without a gap where the sliding bins hand over to the frame.
    const int n = 8 * 48000;
    std::vector<float> sweep ((size_t) n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double hz = 380.0 + 220.0 * i / n;
        phase += 2.0 * std::numbers::pi * hz / rate;
        sweep[(size_t) i] = (float) (0.3 * std::sin (phase));
    }
    const auto noise = makeSignal (n, {}, 0.01, 17);
    for (int i = 0; i < n; ++i)
        sweep[(size_t) i] += noise[(size_t) i];
    HushwardenProcessor p;
    p.prepareToPlay (rate, 512);
    setParameter (p, "p0", 1.0f);
    for (int band = 0; band < DSP::workBandCount; ++band)
        DSP::setWorkBandFromRecord (p.getRack(), 0, band, DSP::WorkBand {});  // no low cut of the preset
    const auto out = runBlocks (p, stereoOf (sweep, sweep), 512);

    // Attenuation of the tone in windows of 4096 samples, by the window's frequency.
    std::vector<std::pair<double, double>> cut;
    for (int start = 48000; start + 4096 + 1024 <= n; start += 4096)
    {
        double in = 0.0, o = 0.0;
        for (int i = start; i < start + 4096; ++i)
        {
            in += (double) sweep[(size_t) i] * sweep[(size_t) i];
            o += (double) out.getSample (0, i + 1024) * out.getSample (0, i + 1024);
        }
        cut.push_back ({ 380.0 + 220.0 * (start + 2048) / n, 10.0 * std::log10 (o / in) });
    }
    double worstNearHandOver = -100.0, shallowestElsewhere = -100.0;
    for (const auto& [hz, db] : cut)
    {
        auto& shallowest = std::abs (hz - 490.0) < 25.0 ? worstNearHandOver : shallowestElsewhere;
        shallowest = std::max (shallowest, db);
    }
    EXPECT_LT (shallowestElsewhere, -10.0);
    EXPECT_LT (worstNearHandOver, shallowestElsewhere + 3.0);
}

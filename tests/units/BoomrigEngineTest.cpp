// The BOOMRIG engine on its own: the GLUE 0 fade, input guards, block-size and channel invariance,
// reset, the chunking of host blocks, and the strips' neutrality at GLUE 0.
#include "units/BoomrigFixture.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
// makeCopyOf gives the copy storage of its own. The original stays untouched as the reference
// while the copy is processed in place.
juce::AudioBuffer<float> copyOf (const juce::AudioBuffer<float>& b)
{
    juce::AudioBuffer<float> c;
    c.makeCopyOf (b);
    return c;
}

// Each call builds a fresh engine prepared for 512-sample blocks, so renders that differ only in
// block size start from the same state. The block argument only sets how the buffer is cut into
// process calls.
juce::AudioBuffer<float> rendered (double rate, const juce::AudioBuffer<float>& input, int block,
                                   BoomrigMacros macros = {})
{
    BoomrigFixture f (rate, 512, macros);
    auto b = copyOf (input);
    f.run (b, block);
    return b;
}

// Sum of tones from 40 Hz to 1.6 kHz, below where the shapers' fractional delay matters.
juce::AudioBuffer<float> lowTones (int n, double rate)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        double v = 0.0;
        // Each tone's phase offset is its own frequency in radians, so the six peaks do not all
        // line up at sample 0.
        for (double hz : { 40.0, 95.0, 170.0, 400.0, 900.0, 1600.0 })
            v += 0.08 * std::sin (2.0 * std::numbers::pi * hz * i / rate + hz);
        b.setSample (0, i, (float) v);
        // The right channel is the left one at half level.
        b.setSample (1, i, (float) (0.5 * v));
    }
    return b;
}
}  // namespace

TEST (BoomrigEngine, GlueZeroFadesToTheAlignedDryIn1200SamplesAndBack)
{
    BoomrigFixture f (48000.0, 512, { .glue = 0.5f });
    const auto input = noiseSignal (12000, 0.3f);
    auto b = copyOf (input);
    // head is a view of b's first 4000 samples that shares its memory, so the engine's output
    // lands in b.
    juce::AudioBuffer<float> head (b.getArrayOfWritePointers(), 2, 0, 4000);
    f.run (head, 512);

    f.set ({ .glue = 0.0f });
    std::vector<float> fades, curve;
    for (int i = 4000; i < 8000; ++i)
    {
        // One-sample views let the test read fade and fadeCurve after every sample of the switch
        // to GLUE 0.
        juce::AudioBuffer<float> one (b.getArrayOfWritePointers(), 2, i, 1);
        f.run (one, 1);
        fades.push_back (f.engine->fade);
        curve.push_back (f.engine->fadeCurve[0]);
    }
    // Step i of the fade is expected at 0.5 - 0.5 cos(pi (i + 1) / 1200); for example, i = 599
    // gives 0.5. fade stays below 1 until step 1199, where both reach exactly 1.
    for (int i = 0; i < 1199; ++i)
    {
        ASSERT_LT (fades[(size_t) i], 1.0f) << i;
        const double raisedCosine = 0.5 - 0.5 * std::cos (std::numbers::pi * (i + 1) / 1200.0);
        ASSERT_NEAR (curve[(size_t) i], raisedCosine, 1e-6) << i;
    }
    EXPECT_EQ (fades[1199], 1.0f);
    EXPECT_EQ (curve[1199], 1.0f);
    // Once faded, the output is the input 192 samples late, bit for bit (PUNCH 0.5 changes nothing).
    for (int i = 4000 + 1200; i < 8000; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (b.getSample (ch, i), input.getSample (ch, i - 192)) << i;
    // Once fully faded, strip 0's first reading is expected to be exactly zero.
    EXPECT_EQ (f.engine->stripReadingA[0].load(), 0.0f);

    f.set ({ .glue = 0.5f });
    int back = 0;
    // This counts one-sample steps until fade is back at 0 after GLUE returns to 0.5. The fade out
    // is expected to take the same 1200 samples as the fade in.
    for (int i = 8000; i < 12000 && f.engine->fade > 0.0f; ++i, ++back)
    {
        juce::AudioBuffer<float> one (b.getArrayOfWritePointers(), 2, i, 1);
        f.run (one, 1);
    }
    EXPECT_EQ (back, 1200);
}

TEST (BoomrigEngine, GlueZeroFromTheStartPlaysTheInputLatencyLate)
{
    for (double rate : { 48000.0, 96000.0, 192000.0 })
    {
        const auto input = noiseSignal (6000, 0.3f);
        const auto out = rendered (rate, input, 512, { .glue = 0.0f });
        // The latency doubles with the rate: 192 samples at 48 kHz, 384 at 96 kHz and 768 at 192
        // kHz. The first latency samples must be exactly zero.
        const int latency = rate == 48000.0 ? 192 : (rate == 96000.0 ? 384 : 768);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), i < latency ? 0.0f : input.getSample (ch, i - latency))
                    << rate << " " << i;
    }
}

TEST (BoomrigEngine, HugeAndNonFiniteInputCountsAsZero)
{
    for (double rate : { 48000.0, 44100.0 })
    {
        auto clean = noiseSignal (3000, 0.3f);
        auto dirty = copyOf (clean);
        const float bad[] = { 20000.0f, -20000.0f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN() };
        for (int k = 0; k < 4; ++k)
        {
            // For k = 0 to 3 this gives channel 0 at sample 500, channel 1 at 800, channel 0 at
            // 1100 and channel 1 at 1400. The clean copy holds zeros at those places, so the two
            // outputs can match bit for bit.
            dirty.setSample (k % 2, 500 + 300 * k, bad[k]);
            clean.setSample (k % 2, 500 + 300 * k, 0.0f);
        }
        const auto a = rendered (rate, clean, 256), b = rendered (rate, dirty, 256);
        EXPECT_TRUE (bitIdentical (a, b)) << rate;
        EXPECT_TRUE (allSamplesFinite (b)) << rate;
    }
}

TEST (BoomrigEngine, OutputDoesNotDependOnBlockSizeAndMonoIsStereosLeft)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto input = noiseSignal (5000, 0.4f, 3);
        // Copying left into right makes the input dual mono. The mono render of the left channel
        // can then be compared with the stereo reference's left output.
        input.copyFrom (1, 0, input, 0, 0, input.getNumSamples());
        const auto reference = rendered (rate, input, 512);
        // 5000 is not a multiple of 37 or 500 ... 37 leaves a short last block, and 1 runs every
        // sample in its own call.
        for (int block : { 1, 37, 500 })
            EXPECT_TRUE (bitIdentical (rendered (rate, input, block), reference)) << rate << " blocks of " << block;

        juce::AudioBuffer<float> mono (1, input.getNumSamples());
        mono.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
        const auto monoOut = rendered (rate, mono, 300);
        // Only channel 0 is compared, since the mono buffer has one channel.
        EXPECT_TRUE (bitIdentical (monoOut, reference, 1)) << rate;
    }
}

TEST (BoomrigEngine, ResetStartsOverLikeAFreshEngine)
{
    for (double rate : { 48000.0, 44100.0 })
    {
        const auto input = noiseSignal (4000, 0.4f);
        // The engine first takes 3000 samples of other noise (seed 7). After reset its output must
        // equal that of a fresh engine.
        BoomrigFixture used (rate);
        auto b = copyOf (noiseSignal (3000, 0.5f, 7));
        used.run (b, 512);
        used.engine->reset();
        auto again = copyOf (input);
        used.run (again, 512);
        EXPECT_TRUE (bitIdentical (again, rendered (rate, input, 512))) << rate;
    }
}

TEST (BoomrigEngine, BlockSizesAndChunks)
{
    BoomrigFixture small (48000.0, 8);
    // An 8-sample host block is expected to give an engine block of 16.
    EXPECT_EQ (small.engine->engineBlock, 16);
    BoomrigFixture bridged (44100.0, 512);
    // At 44.1 kHz the engine runs at 48 kHz, a ratio of 160 / 147. 512 x 160 / 147 = 557.3, which
    // rounds up to 558, and 558 + 2 = 560.
    EXPECT_EQ (bridged.engine->engineBlock, 560);  // ceil(512 x 160 / 147) + 2
    EXPECT_EQ (bridged.engine->engineRate, 48000.0);
    BoomrigFixture high (96000.0, 512);
    EXPECT_EQ (high.engine->extraDelay, 192);
    BoomrigFixture highest (400000.0, 512);
    EXPECT_EQ (highest.engine->extraDelay, 1344);

    // Without the bridge a block above the engine block runs as chunks of it.
    const auto input = noiseSignal (1000, 0.4f);
    // A single 1000-sample call must equal the same input run in 512-sample calls.
    EXPECT_TRUE (bitIdentical (rendered (48000.0, input, 1000), rendered (48000.0, input, 512)));
}

TEST (BoomrigEngine, AtGlueZeroTheGlueStripIsTheReferenceAllPassChain)
{
    // Strip 0 at GLUE 0 changes no level: its crossover, three-band split and 2 x 64 samples of
    // shaper latency make it the same all-pass chain as the reference path, less its last 64.
    const double rate = 48000.0;
    const int n = 8192;
    BoomrigFixture f (rate, n, { .glue = 0.0f });
    const auto input = lowTones (n, rate);
    float a, b, shared;
    // processStrip writes strip 0's output to strips[0].output and its readings to a, b and
    // shared.
    f.engine->processStrip (0, input.getReadPointer (0), input.getReadPointer (1), n, &a, &b, &shared);

    const auto expected = referenceAllPassChain (input.getReadPointer (0), n, rate);
    // Only samples from 4096 on are compared, after the filters' start-up has settled. The strip's
    // sample i is set against the reference's sample i - 128, the two 64-sample shaper latencies,
    // and the error is taken as a power ratio in dB.
    double error = 0.0, signal = 0.0;
    for (int i = 4096; i < n; ++i)
    {
        const double d = f.engine->strips[0].output[0][(size_t) i] - expected[(size_t) (i - 128)];
        error += d * d;
        signal += expected[(size_t) (i - 128)] * expected[(size_t) (i - 128)];
    }
    // Measured -44 dB: what remains is the knee shaper's fraction of a sample and its ripple.
    EXPECT_LT (10.0 * std::log10 (error / signal), -40.0);
    // At GLUE 0 both strip readings stay exactly zero.
    EXPECT_EQ (a, 0.0f);
    EXPECT_EQ (b, 0.0f);
}

// The rate bridge: its design figures per rate, which rates get one, the shared tables, and a
// signal taken to 48 kHz and back, which must come out as the input delayed by the latency.
#include "units/RateBridge.h"
#include "units/BoomrigFilters.h"
#include "units/DotProducts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Wembrix::DSP;

namespace
{
struct RoundTrip
{
    std::vector<float> left, right;
};

// Host samples through the bridge to an engine that only delays by 192 samples, and back, in host
// blocks cycling through the given sizes.
RoundTrip roundTrip (double rate, const std::vector<float>& inLeft, const std::vector<float>& inRight, bool stereo,
                     const std::vector<int>& blocks, int maxBlock = 512)
{
    const auto factors = bridgeFactorsFor (rate);
    RateBridge bridge;
    // The 192 passed here matches the 192-sample delay rings that stand in for the engine.
    bridge.configure (factors.up, factors.down, 192, maxBlock);
    std::vector<float> engine[2] = { std::vector<float> ((size_t) bridge.maxEngineBlock),
                                     std::vector<float> ((size_t) bridge.maxEngineBlock) };
    Boomrig::DelayRing delay[2];
    delay[0].clear (192);
    delay[1].clear (192);
    RoundTrip out { std::vector<float> (inLeft.size()), std::vector<float> (inLeft.size(), 7.0f) };
    size_t start = 0, b = 0;
    while (start < inLeft.size())
    {
        // Sizes repeat in order, and the last block is cut to what is left: 30000 samples in
        // blocks of 512, 1, 77 and 300 end with a short one.
        const int n = std::min (blocks[b++ % blocks.size()], (int) (inLeft.size() - start));
        // m changes from block to block as the rate ratio's phase moves on; it must never pass
        // maxEngineBlock or the engine buffers would overflow.
        const int m = bridge.toEngine (inLeft.data() + start, inRight.data() + start, n, engine[0].data(),
                                       engine[1].data(), stereo);
        EXPECT_LE (m, bridge.maxEngineBlock);
        for (int i = 0; i < m; ++i)
            for (int ch = 0; ch < 2; ++ch)
                engine[ch][(size_t) i] = delay[ch].process (engine[ch][(size_t) i]);
        // All m engine samples go back, and exactly n host samples come out into the same span
        // that was read.
        bridge.fromEngine (engine[0].data(), engine[1].data(), m, out.left.data() + start, out.right.data() + start, n,
                           stereo);
        start += (size_t) n;
    }
    return out;
}

std::vector<float> sine (int n, double hz, double rate, double phase = 0.0)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (0.5 * std::sin (2.0 * std::numbers::pi * hz * i / rate + phase));
    return x;
}

// Level of (out - in delayed by latency) against the input, in dB, after the start-up.
double residualDb (const std::vector<float>& in, const std::vector<float>& out, int latency, int from)
{
    double error = 0.0, signal = 0.0;
    // from must be at least latency, or i - latency wraps around as an unsigned value; callers use
    // 15000 against latencies of 330 or less.
    for (size_t i = (size_t) from; i < out.size(); ++i)
    {
        const double d = out[i] - in[i - (size_t) latency];
        error += d * d;
        signal += (double) in[i - (size_t) latency] * in[i - (size_t) latency];
    }
    // This is an energy ratio, so -115 dB means the residual carries about 3e-12 of the signal's
    // energy.
    return 10.0 * std::log10 (error / signal);
}
}  // namespace

TEST (RateBridge, DesignFiguresPerRate)
{
    struct Case
    {
        double rate;
        int up, down, inHalf, outHalf, inPhase, outPhase, latency;
    };
    // A half length of -1 marks a rate whose tap counts are not fixed here; only the general rules
    // are checked for it.
    for (const auto& c :
         { Case { 44100.0, 160, 147, 12233, 12343, 160, 176, 330 }, Case { 32000.0, 3, 2, 230, 232, 160, 240, 282 },
           Case { 8000.0, 6, 1, -1, -1, -1, -1, 185 }, Case { 22050.0, 320, 147, -1, -1, -1, -1, 242 } })
    {
        const auto f = bridgeFactorsFor (c.rate);
        ASSERT_EQ (f.up, c.up) << c.rate;
        ASSERT_EQ (f.down, c.down) << c.rate;
        EXPECT_EQ (rateBridgeLatency (f.up, f.down, 192), c.latency) << c.rate;
        const auto d = RateBridgeDesign::design (f.up, f.down, 192);
        EXPECT_EQ (d.inTaps, 2 * d.inHalf + 1);
        EXPECT_EQ (d.outTaps, 2 * d.outHalf + 1);
        // The bridge's delay plus the two filters' half lengths must be a whole number of
        // upsampled steps: at 32 kHz, 192 x 2 + 230 + 232 = 846 = 3 x 282, and at 44.1 kHz, 28224
        // + 12233 + 12343 = 52800 = 160 x 330; each quotient is the expected latency.
        EXPECT_EQ ((192LL * d.downFactor + d.inHalf + d.outHalf) % d.upFactor, 0) << c.rate;
        EXPECT_EQ (d.inPhaseLength % 16, 0);
        EXPECT_EQ (d.outPhaseLength % 16, 0);
        if (c.inHalf < 0)
            continue;
        EXPECT_EQ (d.inHalf, c.inHalf) << c.rate;
        EXPECT_EQ (d.outHalf, c.outHalf) << c.rate;
        EXPECT_EQ (d.inPhaseLength, c.inPhase) << c.rate;
        EXPECT_EQ (d.outPhaseLength, c.outPhase) << c.rate;
    }
    // 32 kHz: the pass band ends at 32000 x 20000 / 44100 Hz, the cut-off halfway to 16 kHz.
    const auto d = RateBridgeDesign::design (3, 2, 192);
    // cutoff is relative to the upsampled rate (3 x 32000): the pass edge 32000 x 20000 / 44100 =
    // 14512.47 Hz and 16000 Hz average to 15256.2 Hz.
    EXPECT_NEAR (d.cutoff * 3.0 * 32000.0, (14512.47 + 16000.0) / 2.0, 0.01);
}

TEST (RateBridge, OnlyWholeRatesBelow48kWithASmallUpFactorGetOne)
{
    // Rejected: 48 kHz and above, rates off a whole number by 0.5 or 1, 1 kHz and below, and
    // 44056, whose ratio 48000 / 44056 reduces to 6000 / 5507. A rate 1e-7 off a whole number
    // still passes.
    for (double rate : { 48000.0, 47999.5, 47999.0, 96000.0, 1000.0, 999.0, 44100.5, 44056.0, 0.0, -44100.0 })
        EXPECT_FALSE (bridgeFactorsFor (rate).valid()) << rate;
    for (double rate : { 1200.0, 8000.0, 11025.0, 16000.0, 44100.0 + 1e-7, 47040.0 })
        EXPECT_TRUE (bridgeFactorsFor (rate).valid()) << rate;
}

TEST (RateBridge, BridgesOfOneRateShareTheirTablesAndAnotherRateAddsAnEntry)
{
    RateBridge a, b, c;
    a.configure (160, 147, 192, 512);
    b.configure (160, 147, 192, 64);
    // Block size plays no part in the tables: maxBlocks of 512 and 64 share one entry.
    EXPECT_EQ (a.tables.get(), b.tables.get());
    c.configure (3, 2, 192, 512);
    EXPECT_NE (c.tables.get(), a.tables.get());
    EXPECT_EQ (RateBridge::sharedTables (160, 147, 192).get(), a.tables.get());
    EXPECT_EQ (RateBridge::sharedTables (3, 2, 192).get(), c.tables.get());
    EXPECT_EQ (a.tables->in.size(), 160u * 160u);
    // At 44.1 kHz the output table holds 147 rows of 176 coefficients, the layout the loop below
    // reads.
    EXPECT_EQ (a.tables->out.size(), 147u * 176u);

    // Every phase has a DC gain of exactly 1 (to single precision).
    for (int r = 0; r < 147; ++r)
    {
        double sum = 0.0;
        for (int k = 0; k < 176; ++k)
            sum += a.tables->out[(size_t) (r * 176 + k)];
        ASSERT_NEAR (sum, 1.0, 1e-5) << r;
    }
    // release drops the tables and empties the host history, so inUse is false afterwards.
    c.release();
    EXPECT_FALSE (c.inUse());
    EXPECT_TRUE (c.hostHistory[0].empty());
}

TEST (RateBridge, ASineComesBackAsTheInputDelayedByTheLatency)
{
    // Threshold fixed at the first measurement: the worst case measured -119 dB (1 kHz at 8 kHz).
    constexpr double thresholdDb = -115.0;
    struct Case
    {
        double rate;
        std::vector<double> tones;
    };
    for (const auto& c : { Case { 44100.0, { 100.0, 1000.0, 15000.0 } }, Case { 32000.0, { 100.0, 3000.0 } },
                           Case { 22050.0, { 1000.0, 8000.0 } }, Case { 8000.0, { 1000.0, 3000.0 } } })
        for (double hz : c.tones)
        {
            const auto f = bridgeFactorsFor (c.rate);
            const int latency = rateBridgeLatency (f.up, f.down, 192);
            // Each sine is 30000 samples long, and the residual is measured only from sample 15000
            // on, after start-up.
            const auto left = sine (30000, hz, c.rate), right = sine (30000, hz, c.rate, 1.0);
            // Blocks of 1 and 77 samples make the bridge carry its fractional position across
            // block boundaries.
            const auto out = roundTrip (c.rate, left, right, true, { 512, 1, 77, 300 });
            EXPECT_LT (residualDb (left, out.left, latency, 15000), thresholdDb) << c.rate << " Hz rate, " << hz;
            EXPECT_LT (residualDb (right, out.right, latency, 15000), thresholdDb) << c.rate << " Hz rate, " << hz;
        }
}

TEST (RateBridge, MonoFeedsTheLeftSignalAndLeavesTheRightOutputAlone)
{
    const auto left = sine (6000, 440.0, 44100.0), other = sine (6000, 3000.0, 44100.0);
    const auto stereo = roundTrip (44100.0, left, left, true, { 256 });
    // The right input differs from the left, yet the left output must match the stereo run bit for
    // bit, so mono ignores the right input.
    const auto mono = roundTrip (44100.0, left, other, false, { 256 });
    EXPECT_EQ (mono.left, stereo.left);
    for (float x : mono.right)
        ASSERT_EQ (x, 7.0f);
}

TEST (RateBridge, AfterResetTheFirstOutputsSeeZerosAsHistory)
{
    RateBridge bridge;
    bridge.configure (160, 147, 192, 512);
    // Engine buffers of 600 are enough: 512 host samples at 160 / 147 come to about 557 engine
    // samples.
    std::vector<float> in (512, 0.25f), engine[2] = { std::vector<float> (600), std::vector<float> (600) };
    std::vector<float> first (512), again (512), scratch (512);
    auto run = [&] (std::vector<float>& out)
    {
        const int m = bridge.toEngine (in.data(), in.data(), 512, engine[0].data(), engine[1].data(), true);
        bridge.fromEngine (engine[0].data(), engine[1].data(), m, out.data(), scratch.data(), 512, true);
    };
    run (first);
    // A second block fills the history with non-zero data, so a reset that kept any of it would
    // change the next output.
    run (scratch);
    bridge.reset();
    run (again);
    EXPECT_EQ (first, again);
}

TEST (DotProducts, WholeGroupsAndAnyLengthAgree)
{
    std::vector<float> a (100), b (100);
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = std::sin ((float) i * 0.37f);
        b[i] = std::cos ((float) i * 0.11f);
    }
    // At length 32 the grouped sum and the general dot product must agree exactly; zero and
    // negative lengths give 0.
    EXPECT_EQ (sumProducts (a.data(), b.data(), 32), dotProduct (a.data(), b.data(), 32));
    EXPECT_EQ (dotProduct (a.data(), b.data(), 0), 0.0f);
    EXPECT_EQ (dotProduct (a.data(), b.data(), -3), 0.0f);
    // These lengths are not whole groups, so the leftover elements are checked against a
    // double-precision sum.
    for (int n : { 1, 15, 65, 100 })
    {
        double naive = 0.0;
        for (int i = 0; i < n; ++i)
            naive += (double) a[(size_t) i] * b[(size_t) i];
        EXPECT_NEAR (dotProduct (a.data(), b.data(), n), naive, 1e-5) << n;
    }
}

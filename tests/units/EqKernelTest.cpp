// LINEAR mode kernels and their hand-over: the kernel of a flat set, the channel matrix, and how
// new kernels arrive while the engine runs (every change, bypass included, cross-faded over two
// blocks, at most every four).
#include "units/EqKernel.h"
#include "units/CorvaneEqEngine.h"
#include "units/EqTestBands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace Wembrix::DSP::CorvaneEQ;

using Wembrix::Testing::eqBand;

namespace
{
float largestDifference (const std::vector<Bins>& a, const std::vector<Bins>& b)
{
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

float largest (const std::vector<Bins>& a)
{
    float worst = 0.0f;
    for (const auto& x : a)
        worst = std::max (worst, std::abs (x));
    return worst;
}

// Runs 256-sample blocks of silence until `done` holds, at most two seconds.
template <typename Done>
void runUntil (Engine& e, const BandSet& set, const ProcessSettings& s, Done done)
{
    std::vector<float> l (256), r (256);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    while (! done() && std::chrono::steady_clock::now() < deadline)
    {
        e.process (l.data(), r.data(), 256, set, s);
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
}
}  // namespace

TEST (EqKernel, FlatSetIsTheWindowedDelayedImpulse)
{
    KernelDesigner designer;
    KernelSet kernels;
    designer.build (BandSet {}, 48000.0, kernels);
    EXPECT_FALSE (kernels.matrix);
    const auto& taps = designer.lastTaps();
    EXPECT_NEAR (taps[kernelCentre], 1.0f, 1e-5f);
    for (size_t i = 0; i < taps.size(); ++i)
        if (i != (size_t) kernelCentre)
            ASSERT_NEAR (taps[i], 0.0f, 1e-5f) << i;
    EXPECT_LT (largestDifference (kernels.kernels[0], identityKernel().kernels[0]), 1e-4f);
}

TEST (EqKernel, ChannelTargetsMakeAMatrix)
{
    KernelDesigner designer;
    KernelSet kernels;
    BandSet set {};
    set[0] = eqBand (1, 1000.0f, 6.0f, 0.70710677f, 1);  // MID
    designer.build (set, 48000.0, kernels);
    ASSERT_TRUE (kernels.matrix);
    EXPECT_EQ (largestDifference (kernels.kernels[1], kernels.kernels[2]), 0.0f);
    EXPECT_EQ (largestDifference (kernels.kernels[0], kernels.kernels[3]), 0.0f);
    EXPECT_GT (largest (kernels.kernels[1]), 0.1f);

    set[0].target = 0;
    set[1] = eqBand (1, 3000.0f, 6.0f, 0.70710677f, 2);  // SIDE, but bypassed
    set[1].bypass = 1;
    designer.build (set, 48000.0, kernels);
    EXPECT_FALSE (kernels.matrix);

    // The key notices what the band-set hash leaves out.
    auto changed = set;
    changed[0].bypass = 1;
    EXPECT_NE (kernelKey (changed), kernelKey (set));
    EXPECT_EQ (hashEqBandSet (changed), hashEqBandSet (set));
    changed = set;
    changed[0].slope = 24;
    EXPECT_NE (kernelKey (changed), kernelKey (set));
}

TEST (EqKernel, NewKernelsCrossFadeOverTwoBlocksAtMostEveryFour)
{
    Engine e;
    e.prepare (48000.0);
    ProcessSettings s;
    s.phaseMode = linear;
    BandSet set {};
    set[0] = eqBand (1, 1000.0f, 6.0f);
    auto& c = e.convolver();
    runUntil (e, set, s, [&] { return c.kernelCurrent(); });
    ASSERT_TRUE (c.kernelCurrent());
    EXPECT_EQ (c.builds(), 1);  // the first kernel comes in without a fade

    // A bypassed band changes the kernel too.
    set[0].bypass = 1;
    const int before = c.builds();
    std::vector<float> l (256), r (256);
    e.process (l.data(), r.data(), 256, set, s);
    EXPECT_FALSE (c.kernelCurrent());
    runUntil (e, set, s, [&] { return c.builds() > before; });
    ASSERT_EQ (c.builds(), before + 1);
    EXPECT_TRUE (c.crossFading());  // the block that took it was a third of the way
    e.process (l.data(), r.data(), 256, set, s);  // two thirds
    EXPECT_FALSE (c.crossFading());
    EXPECT_TRUE (c.kernelCurrent());

    // A band moving every block: a new kernel at most every four blocks.
    std::vector<int> buildBlocks;
    for (int block = 0; block < 200; ++block)
    {
        set[0].bypass = 0;
        set[0].gainDb = 6.0f + 0.05f * (float) block;
        const int count = c.builds();
        e.process (l.data(), r.data(), 256, set, s);
        if (c.builds() != count)
            buildBlocks.push_back (block);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    ASSERT_GE (buildBlocks.size(), 5u);
    for (size_t i = 1; i < buildBlocks.size(); ++i)
        EXPECT_GE (buildBlocks[i] - buildBlocks[i - 1], 4);

    // A new rate: the next kernel comes in at once, without a fade.
    e.prepare (44100.0);
    EXPECT_FALSE (c.kernelCurrent());
    const int atRate = c.builds();
    runUntil (e, set, s, [&] { return c.builds() > atRate; });
    EXPECT_FALSE (c.crossFading());
    EXPECT_EQ (c.kernelInUse().rate, 44100.0);
}

// LINEAR mode kernels and their hand-overs: the kernel of a flat set, the channel matrix, how new
// kernels arrive from the worker while the engine runs (every change, bypass included, cross-faded
// over two blocks, at most every four), a kernel loaded before the first block, and kernels built
// before the block that needs them while rendering offline; bands that come back keep their kernel,
// and a new kernel fades in by a third and two thirds.
#include "units/EqKernel.h"
#include "support/AllocationCounter.h"
#include "units/CorvaneEqEngine.h"
#include "units/EqTestBands.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <array>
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

// Runs 256-sample blocks of silence until `done` holds; the worker gets time between blocks. The
// minute is only a safety net for a worker that never delivers.
template <typename Done>
void runUntil (Engine& e, const BandSet& set, const ProcessSettings& s, Done done)
{
    std::vector<float> l (256), r (256);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (! done() && std::chrono::steady_clock::now() < deadline)
    {
        e.process (l.data(), r.data(), 256, set, s);
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
}

// The taps the kernel of a band set has: the designer's, built as the engine builds them.
std::vector<float> tapsOf (const BandSet& set)
{
    BandSet sanitised;
    for (size_t b = 0; b < set.size(); ++b)
        sanitised[b] = Wembrix::DSP::sanitiseEqBand (set[b]);
    KernelDesigner designer;
    KernelSet kernels;
    designer.build (sanitised, 48000.0, kernels);
    return designer.lastTaps();
}

// The left channel of an impulse at sample 0 through the engine in blocks of 256, whole.
std::vector<float> impulseThrough (Engine& e, const BandSet& set, const ProcessSettings& s, int length)
{
    std::vector<float> l ((size_t) length, 0.0f), r ((size_t) length, 0.0f);
    l[0] = r[0] = 1.0f;
    for (int start = 0; start < length; start += 256)
        e.process (l.data() + start, r.data() + start, std::min (256, length - start), set, s);
    return l;
}

// The largest difference between an impulse response and the kernel taps 256 samples late.
float distanceFromTaps (const std::vector<float>& response, const std::vector<float>& taps)
{
    float worst = 0.0f;
    for (size_t i = 0; i < response.size(); ++i)
    {
        const float want = i >= 256 && i - 256 < taps.size() ? taps[i - 256] : 0.0f;
        worst = std::max (worst, std::abs (response[i] - want));
    }
    return worst;
}

BandSet bellAt1k (float gainDb)
{
    BandSet set {};
    set[0] = eqBand (1, 1000.0f, gainDb, 2.0f);
    return set;
}

ProcessSettings linearMode (KernelDesigner* offline = nullptr)
{
    ProcessSettings s;
    s.phaseMode = linear;
    s.offlineKernels = offline;
    return s;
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
        {
            ASSERT_NEAR (taps[i], 0.0f, 1e-5f) << i;
        }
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

    // A band moving every block: a new kernel at most every four blocks, however quickly the worker
    // delivers (blocks run until five have come in; the minute is a safety net).
    std::vector<int> buildBlocks;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    for (int block = 0; buildBlocks.size() < 5 && std::chrono::steady_clock::now() < deadline; ++block)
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

TEST (EqKernel, AKernelLoadedBeforeTheFirstBlockIsHeardFromItsFirstSample)
{
    // As after a prepare or a state load: the kernel is built on the loading thread and the first
    // block (in real time, with the worker idle) already plays it.
    Engine e;
    e.prepare (48000.0);
    const auto set = bellAt1k (12.0f);
    e.loadLinearKernel (set, 1.0f);
    const auto response = impulseThrough (e, set, linearMode(), 8192 + 512);
    EXPECT_LT (distanceFromTaps (response, tapsOf (set)), 1e-5f);
    EXPECT_EQ (e.convolver().builds(), 1);
    EXPECT_TRUE (e.convolver().kernelCurrent());

    // Loaded while it plays: the next block fades from the heard kernel into the loaded one.
    const auto cut = bellAt1k (-6.0f);
    e.loadLinearKernel (cut, 1.0f);
    std::vector<float> l (256), r (256);
    e.process (l.data(), r.data(), 256, cut, linearMode());
    EXPECT_EQ (e.convolver().builds(), 2);
    EXPECT_TRUE (e.convolver().crossFading());
    e.process (l.data(), r.data(), 256, cut, linearMode());
    EXPECT_TRUE (e.convolver().kernelCurrent());

    // A gain scale scales the loaded kernel as it does the played one.
    Engine scaled;
    scaled.prepare (48000.0);
    scaled.loadLinearKernel (set, 0.5f);
    auto half = linearMode();
    half.scale = 0.5f;
    EXPECT_LT (distanceFromTaps (impulseThrough (scaled, set, half, 8192 + 512), tapsOf (bellAt1k (6.0f))), 1e-5f);
}

TEST (EqKernel, OfflineAChangedKernelIsBuiltBeforeTheBlockThatNeedsIt)
{
    KernelDesigner designer;
    Engine e;
    e.reserveLinearKernels();
    e.prepare (48000.0);
    auto set = bellAt1k (12.0f);
    const auto s = linearMode (&designer);
    auto& c = e.convolver();

    // No kernel yet: the first block builds the bands' kernel there, without a fade.
    const auto response = impulseThrough (e, set, s, 8192 + 512);
    EXPECT_LT (distanceFromTaps (response, tapsOf (set)), 1e-5f);
    EXPECT_EQ (c.builds(), 1);
    EXPECT_TRUE (c.kernelCurrent());

    // A band that moves every block: a kernel at exactly every fourth block, each cross-faded over
    // two, built on this thread without allocating.
    std::vector<float> l (256), r (256);
    std::vector<int> buildBlocks;
    buildBlocks.reserve (40);
    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int block = 1; block <= 40; ++block)
    {
        set[0].gainDb = 12.0f - 0.25f * (float) block;
        const int before = c.builds();
        e.process (l.data(), r.data(), 256, set, s);
        if (c.builds() != before)
        {
            buildBlocks.push_back (block);
            EXPECT_TRUE (c.crossFading()) << block;
        }
    }
    EXPECT_EQ (counter.count(), 0u);
    ASSERT_EQ (buildBlocks.size(), 10u);
    for (size_t i = 0; i < buildBlocks.size(); ++i)
        EXPECT_EQ (buildBlocks[i], 1 + 4 * (int) i) << i;
}

TEST (EqKernel, AfterAModeChangeTheBandsOwnKernelIsPlayedAtOnce)
{
    // The history is cleared on a mode change, and with it the trust in the kernel: back in
    // LINEAR with other bands, the first block plays their kernel, with no fade from the old one.
    KernelDesigner designer;
    Engine e;
    e.reserveLinearKernels();
    e.prepare (48000.0);
    const auto first = bellAt1k (12.0f), second = bellAt1k (-9.0f);
    impulseThrough (e, first, linearMode (&designer), 4096);
    auto zeroLatency = linearMode (&designer);
    zeroLatency.phaseMode = Wembrix::DSP::CorvaneEQ::zeroLatency;
    impulseThrough (e, second, zeroLatency, 1024);

    const int before = e.convolver().builds();
    std::vector<float> l (8192 + 512, 0.0f), r (8192 + 512, 0.0f);
    l[0] = r[0] = 1.0f;
    for (size_t start = 0; start < l.size(); start += 256)
    {
        e.process (l.data() + start, r.data() + start, 256, second, linearMode (&designer));
        if (start == 0)
        {
            EXPECT_EQ (e.convolver().builds(), before + 1);
            EXPECT_FALSE (e.convolver().crossFading());
        }
    }
    EXPECT_LT (distanceFromTaps (l, tapsOf (second)), 1e-5f);
}

TEST (EqKernel, BandsThatComeBackKeepTheirKernelWhileTheOnesBetweenArrive)
{
    // In real time the bands go A -> B for one block and back to A; B's kernel, asked for in that
    // block, arrives while A plays again and must never be heard. A reference engine plays A all
    // along: the two outputs stay the same.
    Engine e, reference;
    e.prepare (48000.0);
    reference.prepare (48000.0);
    const auto a = bellAt1k (12.0f), b = bellAt1k (-12.0f);
    const auto s = linearMode();
    auto& c = e.convolver();
    runUntil (e, a, s, [&] { return c.kernelCurrent(); });
    runUntil (reference, a, s, [&] { return reference.convolver().kernelCurrent(); });
    ASSERT_TRUE (c.kernelCurrent());
    ASSERT_TRUE (reference.convolver().kernelCurrent());
    const auto keyOfA = c.kernelInUse().key;
    std::vector<float> l (256), r (256);
    for (int block = 0; block < 4; ++block)  // past the four blocks between requests
        e.process (l.data(), r.data(), 256, a, s);

    juce::Random random (62);
    std::vector<float> l2 (256), r2 (256);
    auto playBoth = [&] (const BandSet& bands)
    {
        for (size_t i = 0; i < 256; ++i)
            l[i] = l2[i] = r[i] = r2[i] = random.nextFloat() - 0.5f;
        e.process (l.data(), r.data(), 256, bands, s);
        reference.process (l2.data(), r2.data(), 256, a, s);
        float worst = 0.0f;
        for (size_t i = 0; i < 256; ++i)
            worst = std::max ({ worst, std::abs (l[i] - l2[i]), std::abs (r[i] - r2[i]) });
        return worst;
    };
    EXPECT_LT (playBoth (b), 1e-6f);  // asks for B's kernel
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (! c.kernelWaiting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    ASSERT_TRUE (c.kernelWaiting());
    for (int block = 0; block < 24; ++block)
    {
        EXPECT_LT (playBoth (a), 1e-6f) << block;
        EXPECT_EQ (c.kernelInUse().key, keyOfA) << block;
        EXPECT_FALSE (c.crossFading()) << block;
    }
    EXPECT_FALSE (c.kernelWaiting());

    // B again: its kernel, dropped unheard, is asked for anew and comes in.
    playBoth (b);
    runUntil (e, b, s, [&] { return c.kernelCurrent(); });
    EXPECT_TRUE (c.kernelCurrent());
}

TEST (EqKernel, ANewKernelFadesInByAThirdAndTwoThirds)
{
    // The output of each block while a kernel changes, against engines that play the old and the
    // new kernel all along: it is old + w (new - old) with w 0 up to the block that takes the new
    // kernel, then 1/3, 2/3 and 1.
    KernelDesigner designer;
    Engine changing, before, after;
    for (auto* e : { &changing, &before, &after })
    {
        e->reserveLinearKernels();
        e->prepare (48000.0);
    }
    const auto s = linearMode (&designer);
    const auto oldSet = bellAt1k (12.0f), newSet = bellAt1k (-9.0f);
    constexpr int switchBlock = 40;  // the noise fills the kernels' 32 blocks first
    juce::Random random (63);
    for (int block = 0; block < switchBlock + 8; ++block)
    {
        std::array<std::vector<float>, 3> left, right;
        for (size_t i = 0; i < 256; ++i)
        {
            const float x = random.nextFloat() - 0.5f, y = random.nextFloat() - 0.5f;
            for (size_t k = 0; k < 3; ++k)
            {
                left[k].push_back (x);
                right[k].push_back (y);
            }
        }
        changing.process (left[0].data(), right[0].data(), 256, block < switchBlock ? oldSet : newSet, s);
        before.process (left[1].data(), right[1].data(), 256, oldSet, s);
        after.process (left[2].data(), right[2].data(), 256, newSet, s);
        if (block < switchBlock - 4)
            continue;
        double along = 0.0, across = 0.0;
        for (size_t i = 0; i < 256; ++i)
            for (const auto* ch : { &left, &right })
            {
                const double step = (*ch)[2][i] - (*ch)[1][i];
                along += ((*ch)[0][i] - (*ch)[1][i]) * step;
                across += step * step;
            }
        const double weight = along / across;
        const double expected = block <= switchBlock ? 0.0 : std::min ((block - switchBlock) / 3.0, 1.0);
        EXPECT_NEAR (weight, expected, 1e-3) << "block " << block;
    }
}

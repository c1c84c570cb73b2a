// The sliding low-bin stage: a bin's sinusoid comes back aligned with the delayed signal, a wanted
// low resonance is cut, the hand-over to the frame path has no gap, no wanted cut means silence,
// channel layout changes and long runs leave no error behind, and nothing allocates.
#include "LowBinTestSupport.h"
#include "engine/SpectralKernels.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <random>

using namespace Wembrix::DSP;
using namespace LowBinTest;

namespace
{
constexpr int linkMode = 0, splitMode = 1, midSideMode = 2;
constexpr double sqrtHalf = 0.7071067811865476;

// The signal the block path takes away from each channel: the stage's outputs, turned back from
// mid and side where the stage works on them.
struct Removed
{
    std::vector<double> left, right;
};

Removed run (HushwardenEngine& e, const std::vector<float>& a, const std::vector<float>& b, int channels)
{
    Removed r;
    r.left.resize (a.size());
    r.right.resize (a.size());
    const bool midSide = e.stereoMode == midSideMode && channels == 2;
    for (size_t i = 0; i < a.size(); ++i)
    {
        float s0 = 0.0f, s1 = 0.0f;
        e.slidingStep (a[i], channels == 2 ? b[i] : a[i], channels, s0, s1, true);
        r.left[i] = midSide ? (s0 + s1) * sqrtHalf : s0;
        r.right[i] = midSide ? (s0 - s1) * sqrtHalf : s1;
    }
    return r;
}

std::vector<float> sine (size_t n, double hz, double rate, float amplitude, double phase = 0.3)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = amplitude * (float) std::sin (2.0 * std::numbers::pi * hz * (double) i / rate + phase);
    return x;
}

std::vector<float> noise (size_t n, float amplitude, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> d (-amplitude, amplitude);
    std::vector<float> x (n);
    for (auto& v : x)
        v = d (random);
    return x;
}

// The output of the block path where only the sliding stage acts: the input delayed by
// slidingHalf minus the removed signal.
std::vector<double> afterRemoval (const HushwardenEngine& e, const std::vector<float>& x,
                                  const std::vector<double>& removed)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t i = (size_t) e.slidingHalf; i < x.size(); ++i)
        y[i] = (double) x[i - (size_t) e.slidingHalf] - removed[i];
    return y;
}

void setCoefficients (HushwardenEngine::Detector& d, int bin, float value)
{
    d.lowCoefficients.fill (0.0f);
    d.lowCoefficients[(size_t) bin] = value;
    d.lowCoefficientsSmoothed = d.lowCoefficients;
}

// Solves a row's coefficients from its wanted low gains with an untouched frame path.
void solveRow (HushwardenEngine& e, HushwardenEngine::Detector& d)
{
    const auto gains = frameGains (e, 0.0f, e.binCount);
    e.solveLowBinCuts (d.lowTargetDb.data(), gains.data(), (int) gains.size(), nullptr, d.lowCoefficients.data(),
                       d.lowResponseDb.data(), d.displayResponseDb.data(), true);
}

double largestDifference (const std::vector<double>& removed, const std::vector<float>& x, size_t from, int delay)
{
    double worst = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        worst = std::max (worst, std::abs (removed[i] - (double) x[i - (size_t) delay]));
    return worst;
}
}  // namespace

// A sinusoid centred on a sliding bin with that bin's coefficient at 1 comes back, one window in,
// as the input delayed by slidingHalf: the subtraction in the block removes it exactly.
TEST (SlidingLowBinStage, ReturnsABinsSinusoidAlignedWithTheDelayedInput)
{
    struct Case
    {
        int bin, channels, mode;
        double rate = 48000.0;
    };
    for (const auto& c : { Case { 2, 1, linkMode }, Case { 11, 1, linkMode }, Case { 21, 1, linkMode },
                           Case { 6, 2, linkMode }, Case { 6, 2, splitMode }, Case { 15, 2, midSideMode },
                           Case { 21, 2, splitMode, 96000.0 }, Case { 3, 1, linkMode, 192000.0 } })
    {
        auto e = preparedEngine (c.rate);
        e->stereoMode = c.mode;
        setCoefficients (e->detectors[0], c.bin - 2, 1.0f);
        setCoefficients (e->detectors[1], c.bin - 2, 1.0f);
        const double hz = c.bin * c.rate / e->slidingLength;
        const size_t n = 3 * (size_t) e->slidingLength;
        const auto a = sine (n, hz, c.rate, 0.5f);
        const auto b = sine (n, hz, c.rate, 0.25f, 1.1);
        const auto removed = run (*e, a, b, c.channels);

        const auto from = (size_t) e->slidingLength;
        EXPECT_LT (largestDifference (removed.left, a, from, e->slidingHalf), 1e-5) << c.bin << " " << c.mode;
        if (c.channels == 2)
            EXPECT_LT (largestDifference (removed.right, b, from, e->slidingHalf), 1e-5) << c.bin << " " << c.mode;
        else
            EXPECT_EQ (*std::max_element (removed.right.begin(), removed.right.end()), 0.0);
    }
}

// A resonance near 140 Hz that the frame wants 18 dB down comes out at least 12 dB down, on the
// row that wants it, while a tone an octave up passes.
TEST (SlidingLowBinStage, CutsAWantedLowResonance)
{
    const double rate = 48000.0;
    for (int mode : { linkMode, splitMode, midSideMode })
    {
        for (int channels : { 1, 2 })
        {
            auto e = preparedEngine (rate);
            e->stereoMode = mode;
            const int row = mode != linkMode && channels == 2 ? 1 : 0;  // the right or side row
            auto& d = e->detectors[(size_t) row];
            d.lowTargetDb.fill (0.0f);
            d.lowTargetDb[4] = -18.0f;  // sliding bin 6, 140.5 Hz
            solveRow (*e, d);

            const size_t n = 2 * (size_t) rate;
            auto resonance = sine (n, 140.0, rate, 0.4f);
            const auto passing = sine (n, 281.0, rate, 0.2f, 0.7);
            for (size_t i = 0; i < n; ++i)
                resonance[i] += passing[i];
            // The resonance sits where the row looks: the right channel in SPLIT, the side in MID-SIDE.
            std::vector<float> a = resonance, b = resonance;
            if (mode == midSideMode && channels == 2)
                for (size_t i = 0; i < n; ++i)
                    b[i] = -a[i];
            else if (mode == splitMode && channels == 2)
                a = passing;
            const auto removed = run (*e, a, b, channels);

            const auto& cutChannel = channels == 2 && mode == splitMode ? b : a;
            const auto y =
                afterRemoval (*e, cutChannel, channels == 2 && mode == splitMode ? removed.right : removed.left);
            const size_t from = n / 2, count = n / 2;
            const double before =
                toneAmplitude (std::vector<double> (cutChannel.begin(), cutChannel.end()), from, count, 140.0, rate);
            const double after = toneAmplitude (y, from, count, 140.0, rate);
            EXPECT_LT (toDb (after / before), -12.0) << "mode " << mode << " channels " << channels;
            EXPECT_NEAR (toDb (toneAmplitude (y, from, count, 281.0, rate) / 0.2), 0.0, 0.5) << "mode " << mode;
        }
    }
}

// At the hand-over the sliding path covers what the frame path leaves: for steady tones from
// 380 to 600 Hz, the stage's measured response plus the frame path's depth (its gains seen through
// the Hann power kernel, as the frame procedure applies them) keeps the wanted 12 dB with no gap.
// The measured response also equals the solver's modelled one at the display bins.
TEST (SlidingLowBinStage, LeavesNoGapAtTheHandOverToTheFramePath)
{
    const double rate = 48000.0;
    auto e = preparedEngine (rate);
    auto& d = e->detectors[0];
    d.lowTargetDb.fill (-12.0f);
    const auto gains = frameGains (*e, -12.0f, 18);
    e->solveLowBinCuts (d.lowTargetDb.data(), gains.data(), (int) gains.size(), nullptr, d.lowCoefficients.data(),
                        d.lowResponseDb.data(), d.displayResponseDb.data(), true);
    d.lowCoefficientsSmoothed = d.lowCoefficients;

    const double binHz = rate / e->fftSize;
    const auto combinedDb = [&] (double hz)
    {
        const size_t n = 2 * (size_t) e->slidingLength;
        const auto x = sine (n, hz, rate, 1.0f);
        const auto removed = run (*e, x, x, 1);
        double in = 0.0, along = 0.0;
        for (size_t i = (size_t) e->slidingLength; i < n; ++i)
        {
            const double delayed = x[i - (size_t) e->slidingHalf];
            along += removed.left[i] * delayed;
            in += delayed * delayed;
        }
        LowBinKernel kernel;
        buildBinKernel (hz / binHz, kernel);
        double frameGain = 0.0;
        for (int i = 0; i < kernel.count; ++i)
            frameGain += kernel.weight[(size_t) i] * gains[(size_t) std::max (kernel.bin[(size_t) i], 0)];
        return toDb (std::abs (frameGain / kernel.weightSum - along / in));
    };

    for (double hz = 380.0; hz <= 600.0; hz += 5.0)
        EXPECT_LT (combinedDb (hz), -10.5) << hz << " Hz";
    for (int j = 16; j <= 25; ++j)
        EXPECT_NEAR (combinedDb (j * binHz), d.displayResponseDb[(size_t) j], 0.2) << "display bin " << j;
}

// Without a wanted cut the stage adds nothing; once a cut is released the removed signal returns to
// exactly zero.
TEST (SlidingLowBinStage, IsTransparentWithoutAWantedCut)
{
    const double rate = 48000.0;
    for (int mode : { linkMode, splitMode, midSideMode })
    {
        auto e = preparedEngine (rate);
        e->stereoMode = mode;
        const auto a = noise (24000, 0.8f, 1), b = noise (24000, 0.8f, 2);
        const auto removedBefore = run (*e, a, b, 2);
        for (auto& d : e->detectors)
            d.lowCoefficients.fill (0.9f);
        run (*e, a, b, 2);
        for (auto& d : e->detectors)
            d.lowCoefficients.fill (0.0f);
        const auto removedAfter = run (*e, a, b, 2);

        for (const auto* removed : { &removedBefore.left, &removedBefore.right })
            EXPECT_EQ (*std::max_element (removed->begin(), removed->end()), 0.0) << "mode " << mode;
        // The cut glides out within a few milliseconds, then nothing at all is removed.
        for (const auto* removed : { &removedAfter.left, &removedAfter.right })
            for (size_t i = 4800; i < a.size(); ++i)
                ASSERT_EQ ((*removed)[i], 0.0) << "mode " << mode << " sample " << i;
    }
}

// Mono steps write the right ring without advancing its accumulators; going stereo must not leave
// that difference behind as a steady low tone.
TEST (SlidingLowBinStage, ChannelLayoutChangeLeavesNoSteadyTone)
{
    auto e = preparedEngine();
    e->stereoMode = splitMode;
    for (auto& d : e->detectors)
        d.lowCoefficients.fill (1.0f);

    for (int round = 0; round < 3; ++round)
    {
        const auto loud = noise (10000, 0.9f, 10 + (unsigned) round);
        run (*e, loud, loud, round % 2 == 0 ? 1 : 2);
        run (*e, loud, loud, 1);
    }
    // Stereo with a silent right channel: one window on, nothing is left to remove from it.
    const std::vector<float> silence ((size_t) e->slidingLength * 2, 0.0f);
    const auto left = noise (silence.size(), 0.5f, 3);
    const auto removed = run (*e, left, silence, 2);
    for (size_t i = (size_t) e->slidingLength + 1; i < silence.size(); ++i)
        ASSERT_LT (std::abs (removed.right[i]), 1e-9) << i;
}

// Minutes of loud audio, with out-of-range and non-finite samples among it: the accumulators stay
// equal to the transform of their rings, and after the signal stops nothing is removed.
TEST (SlidingLowBinStage, LongRunsStayFiniteAndDoNotDrift)
{
    struct Case
    {
        double rate;
        int seconds;
    };
    for (const auto& c : { Case { 48000.0, 300 }, Case { 192000.0, 60 } })
    {
        auto e = preparedEngine (c.rate);
        e->stereoMode = splitMode;
        for (auto& d : e->detectors)
            d.lowCoefficients.fill (0.7f);

        std::mt19937 random (5);
        std::uniform_real_distribution<float> d (-1.0f, 1.0f);
        const auto total = (int64_t) c.rate * c.seconds;
        float s0 = 0.0f, s1 = 0.0f;
        bool finite = true;
        for (int64_t i = 0; i < total; ++i)
        {
            float a = d (random), b = d (random);
            if (i % 100003 == 0)
                a = std::numeric_limits<float>::quiet_NaN();
            if (i % 77777 == 0)
                b = i % 2 == 0 ? 9000.0f : 1e9f;
            s0 = s1 = 0.0f;
            e->slidingStep (a, b, 2, s0, s1, i % 64 == 0);
            finite = finite && std::isfinite (s0) && std::isfinite (s1);
        }
        EXPECT_TRUE (finite);

        double drift = 0.0;
        e->settleSlidingSteps();
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto kept = e->slidingChannels[(size_t) channel].acc;
            e->resyncSlidingChannel (channel);
            for (int k = 1; k < slidingBinCount; ++k)
                drift = std::max (drift,
                                  std::abs (kept[(size_t) k] - e->slidingChannels[(size_t) channel].acc[(size_t) k]));
        }
        // Relative to a full-scale bin (N / 2 for a unit sinusoid): far below any audible level.
        EXPECT_LT (drift / (0.5 * e->slidingLength), 1e-10) << c.rate;

        const std::vector<float> silence ((size_t) e->slidingLength + 10, 0.0f);
        const auto removed = run (*e, silence, silence, 2);
        EXPECT_LT (std::abs (removed.left.back()) + std::abs (removed.right.back()), 1e-9) << c.rate;
    }
}

// The paired call gives the two single steps' results bit for bit, on every synthesis path.
TEST (SlidingLowBinStage, PairedStepsEqualSingleSteps)
{
    struct Case
    {
        int mode;
        bool rightOwn, cross, crossDepth;
    };
    for (const auto& c : { Case { linkMode, true, false, false }, Case { splitMode, false, true, true },
                           Case { midSideMode, false, true, false } })
    {
        std::array<std::unique_ptr<HushwardenEngine>, 2> engines { preparedEngine(), preparedEngine() };
        for (auto& e : engines)
        {
            e->stereoMode = c.mode;
            e->rightLowBinActive = c.rightOwn ? 1 : 0;
            e->crossLowBinActive = c.cross ? 1 : 0;
            e->workBandsActive = c.crossDepth ? 1 : 0;
            e->lowCrossIdle = c.crossDepth ? 0 : 1;
        }
        const auto a = noise (6000, 0.7f, 21), b = noise (6000, 0.7f, 22);
        for (size_t i = 0; i + 1 < a.size(); i += 2)
        {
            if (i % 1000 == 0)  // new targets at a hop
                for (auto& e : engines)
                    for (int m = 0; m < lowBinCount; ++m)
                    {
                        const float v = (float) ((m * 7 + (int) i / 1000) % 10) / 10.0f;
                        e->detectors[0].lowCoefficients[(size_t) m] = v;
                        e->detectors[1].lowCoefficients[(size_t) m] = 1.0f - v;
                        e->rightLowBinCoefficients[(size_t) m] = v * 0.5f;
                        e->crossLowBinCoefficients[0][(size_t) m] = v - 0.5f;
                        e->crossLowBinCoefficients[1][(size_t) m] = 0.3f;
                        e->crossDepthA[(size_t) m + 2] = v * 0.2f;
                        e->crossDepthB[(size_t) m + 2] = 0.1f;
                    }
            std::array<float, 4> paired {}, single {};
            engines[0]->slidingStepPair (a[i], b[i], a[i + 1], b[i + 1], 2, paired[0], paired[1], paired[2], paired[3]);
            engines[1]->slidingStep (a[i], b[i], 2, single[0], single[1], true);
            engines[1]->slidingStep (a[i + 1], b[i + 1], 2, single[2], single[3], true);
            ASSERT_EQ (paired, single) << "mode " << c.mode << " sample " << i;
        }
    }
}

// Steps without synthesis wait and are applied together when the accumulators are read: the
// accumulators, phases and cut signals are those of steps applied one by one, bit for bit, through
// synthesis switching on and off, mono and stereo steps, pairs, a full wait list and hops.
TEST (SlidingLowBinStage, WaitingStepsEqualImmediateSteps)
{
    std::array<std::unique_ptr<HushwardenEngine>, 2> engines { preparedEngine(), preparedEngine() };
    // Without a wait list every step is applied at once.
    for (auto& pending : engines[1]->slidingPendingDiff)
        pending.clear();
    for (auto& e : engines)
        e->stereoMode = splitMode;
    const auto a = noise (9000, 0.7f, 31), b = noise (9000, 0.7f, 32);
    for (size_t i = 0; i + 1 < a.size(); i += 2)
    {
        // Stretches with low cuts (synthesised samples) and without (steps that wait), some of them
        // longer than the wait list.
        const size_t phase = i / 700;
        const float coefficient = phase % 3 == 1 ? 0.6f : 0.0f;
        const int channels = phase % 4 == 3 ? 1 : 2;
        for (auto& e : engines)
            for (auto& d : e->detectors)
                d.lowCoefficients.fill (coefficient);
        std::array<std::array<float, 4>, 2> out {};
        for (size_t k = 0; k < 2; ++k)
        {
            auto& e = *engines[k];
            auto& o = out[k];
            if (i % 6 == 0)
                e.slidingStep (a[i], b[i], channels, o[0], o[1], i % 12 != 0);
            else
                e.slidingStepPair (a[i], b[i], a[i + 1], b[i + 1], channels, o[0], o[1], o[2], o[3]);
            if (i % 512 == 0)
                e.processFrame (channels);
        }
        ASSERT_EQ (out[0], out[1]) << "sample " << i;
        if (i % 100 == 0)
        {
            engines[0]->settleSlidingSteps();
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_EQ (engines[0]->slidingChannels[(size_t) channel].acc,
                           engines[1]->slidingChannels[(size_t) channel].acc)
                    << "sample " << i << " channel " << channel;
            ASSERT_EQ (engines[0]->binPhase, engines[1]->binPhase) << "sample " << i;
        }
    }
}

// A bin below the skip threshold does not advance its cross-domain depth.
TEST (SlidingLowBinStage, SkippedBinHoldsItsCrossDepth)
{
    auto e = preparedEngine();
    e->stereoMode = splitMode;
    e->workBandsActive = 1;
    e->lowCrossIdle = 0;
    e->crossDepthA.fill (0.5f);
    setCoefficients (e->detectors[0], 3, 0.6f);
    const auto a = noise (100, 0.5f, 4);
    run (*e, a, a, 2);
    EXPECT_EQ (e->crossDepthSmoothedA[4], 0.0f);
    EXPECT_GT (e->crossDepthSmoothedA[5], 0.3f);
}

// The stage runs per sample on the audio thread, through layout changes too.
TEST (SlidingLowBinStage, AllocatesNothing)
{
    auto e = preparedEngine();
    e->stereoMode = midSideMode;
    e->crossLowBinActive = 1;
    e->workBandsActive = 1;
    e->lowCrossIdle = 0;
    for (auto& d : e->detectors)
        d.lowCoefficients.fill (0.5f);
    e->crossDepthA.fill (0.2f);

    Wembrix::Testing::ScopedAllocationCounter counter;
    float s[4] {};
    for (int i = 0; i < 20000; ++i)
    {
        const float x = (float) (i % 100) / 100.0f;
        if (i % 3 == 0)
            e->slidingStep (x, -x, 1 + (i / 5000) % 2, s[0], s[1], i % 7 != 0);
        else
            e->slidingStepPair (x, x, -x, x, 2, s[0], s[1], s[2], s[3]);
    }
    EXPECT_EQ (counter.count(), 0u);
}

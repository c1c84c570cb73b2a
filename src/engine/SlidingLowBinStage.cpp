// The sliding low-bin stage: a sliding DFT over a long rectangular window follows the lowest bins
// sample by sample, and the cut signal (each bin's component times its smoothed cut coefficient,
// aligned with the delayed wet signal) is what the block path subtracts.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Wembrix::DSP
{
namespace
{
constexpr float skipBelow = 1e-4f;

inline void glide (float& smoothed, float target, float s) noexcept { smoothed = (smoothed - target) * s + target; }

// True when every value of the sets is +0 exactly: a glide then leaves them as they are and no
// bin is synthesised.
template <typename... Sets>
bool allPositiveZero (const Sets&... sets) noexcept
{
    uint32_t bits = 0;
    const auto fold = [&bits] (const std::array<float, lowBinCount>& set)
    {
        for (float v : set)
            bits |= std::bit_cast<uint32_t> (v);
    };
    (fold (sets), ...);
    return bits == 0;
}

// Re (a x t) without forming the product.
inline double realOfProduct (const std::complex<double>& a, const std::complex<double>& t) noexcept
{
    return a.real() * t.real() - a.imag() * t.imag();
}
}  // namespace

void HushwardenEngine::resyncSlidingChannel (int channel) noexcept
{
    // The accumulator of bin k always equals the sum of ring[p] x e^(-2 pi i k p / N) over the ring
    // positions p: the phase of bin k is k x slidingPos (mod N) at every step.
    auto& target = slidingChannels[(size_t) (channel > 0 ? 1 : 0)];
    const int n = slidingLength;
    if ((int) target.ring.size() != n || (int) slidingTwiddle.size() != n)
        return;
    settleSlidingSteps();
    target.acc[0] = {};
    for (int k = 1; k < slidingBinCount; ++k)
    {
        std::complex<double> sum {};
        int phase = 0;
        for (int p = 0; p < n; ++p)
        {
            sum += slidingTwiddle[(size_t) phase] * (double) target.ring[(size_t) p];
            phase += k;
            if (phase >= n)
                phase -= n;
        }
        target.acc[(size_t) k] = sum;
    }
}

namespace
{
// What the synthesis of one sample reads: which coefficient sets take part, and per low bin the
// smoothed coefficients after this sample's glide and whether the bin is synthesised at all.
struct SynthesisSetup
{
    bool stereo = false, twoRows = false, rightOwn = false, cross = false, midSide = false, crossDepth = false;
};

struct SampleWeights
{
    std::array<float, lowBinCount> c, e, g, f;
    std::array<uint8_t, lowBinCount> active;
    bool any = false;
};

SynthesisSetup synthesisSetup (const HushwardenEngine& engine, bool stereo) noexcept
{
    SynthesisSetup setup;
    setup.stereo = stereo;
    setup.twoRows = engine.stereoMode != 0 && stereo;
    setup.rightOwn = engine.rightLowBinActive != 0 && stereo && engine.stereoMode == 0;
    setup.cross = engine.crossLowBinActive != 0 && stereo;
    setup.midSide = engine.stereoMode == 2 && stereo;
    setup.crossDepth = engine.workBandsActive != 0 && stereo && engine.lowCrossIdle == 0;
    return setup;
}

// One sample's glide of every coefficient set toward its target; contiguous loops the compiler
// vectorises. A bin whose coefficients all stay below the threshold is not synthesised.
void glideWeights (HushwardenEngine& engine, const SynthesisSetup& setup, SampleWeights& out) noexcept
{
    const float s = engine.slidingSmoothing;
    auto& row0 = engine.detectors[0];
    auto& row1 = engine.detectors[1];
    // At rest (no low cut anywhere) the glides, copies and flag scan change nothing.
    if (engine.lowBinRest == 2
        || (allPositiveZero (row0.lowCoefficientsSmoothed, row0.lowCoefficients)
            && (! setup.twoRows || allPositiveZero (row1.lowCoefficientsSmoothed, row1.lowCoefficients))
            && (! setup.rightOwn || allPositiveZero (engine.rightLowBinSmoothed, engine.rightLowBinCoefficients))
            && (! setup.cross
                || allPositiveZero (engine.crossLowBinSmoothed[0], engine.crossLowBinSmoothed[1],
                                    engine.crossLowBinCoefficients[0], engine.crossLowBinCoefficients[1]))))
    {
        if (engine.lowBinRest == 1)
            engine.lowBinRest = 2;
        out.active = {};
        out.any = false;
        return;
    }
    if (setup.cross)
        for (size_t j = 0; j < 2; ++j)
            for (size_t m = 0; m < (size_t) lowBinCount; ++m)
                glide (engine.crossLowBinSmoothed[j][m], engine.crossLowBinCoefficients[j][m], s);
    for (size_t m = 0; m < (size_t) lowBinCount; ++m)
        glide (row0.lowCoefficientsSmoothed[m], row0.lowCoefficients[m], s);
    if (setup.twoRows)
        for (size_t m = 0; m < (size_t) lowBinCount; ++m)
            glide (row1.lowCoefficientsSmoothed[m], row1.lowCoefficients[m], s);
    if (setup.rightOwn)
        for (size_t m = 0; m < (size_t) lowBinCount; ++m)
            glide (engine.rightLowBinSmoothed[m], engine.rightLowBinCoefficients[m], s);

    const auto& own = setup.rightOwn ? engine.rightLowBinSmoothed
                                     : (setup.twoRows ? row1.lowCoefficientsSmoothed : row0.lowCoefficientsSmoothed);
    // Branch-free, so that the compiler vectorises it: a bin is active unless every coefficient
    // it uses is below the threshold (NaN counts as active, as a failed comparison does).
    out.c = row0.lowCoefficientsSmoothed;
    out.e = own;
    const uint8_t cross = setup.cross ? 1 : 0;
    uint8_t any = 0;
    for (size_t m = 0; m < (size_t) lowBinCount; ++m)
    {
        const uint8_t loud = (uint8_t) (! (out.c[m] < skipBelow)) | (uint8_t) (! (out.e[m] < skipBelow));
        out.active[m] = loud;
        any |= loud;
    }
    if (cross != 0)
    {
        out.g = engine.crossLowBinSmoothed[0];
        out.f = engine.crossLowBinSmoothed[1];
        for (size_t m = 0; m < (size_t) lowBinCount; ++m)
        {
            const uint8_t loud =
                (uint8_t) (! (std::abs (out.g[m]) < skipBelow)) | (uint8_t) (! (std::abs (out.f[m]) < skipBelow));
            out.active[m] |= loud;
            any |= loud;
        }
    }
    else
    {
        out.g.fill (0.0f);
        out.f.fill (0.0f);
    }
    out.any = any != 0;
}

// The cut signal of sliding bin k (low bin m = k - 2) for one sample, added to the sample's sums:
// left and right are the bin's accumulators after the sample, turn the phase to the window centre.
void synthesiseBin (HushwardenEngine& engine, const SynthesisSetup& setup, const SampleWeights& w, size_t k,
                    const std::complex<double>& left, const std::complex<double>& right,
                    const std::complex<double>& turn, double scale, double& sum0, double& sum1) noexcept
{
    const size_t m = k - 2;
    const float c = w.c[m], e = w.e[m];
    double p0 = 0.0, p1 = 0.0;
    if (! setup.stereo)
    {
        p0 = realOfProduct (left, turn) * scale;
    }
    else if (setup.midSide)
    {
        p0 = realOfProduct ((left + right) * sqrtHalfD, turn) * scale;
        p1 = realOfProduct ((left - right) * sqrtHalfD, turn) * scale;
    }
    else
    {
        p0 = realOfProduct (left, turn) * scale;
        p1 = realOfProduct (right, turn) * scale;
    }

    sum0 += p0 * c;
    sum1 += p1 * e;
    if (setup.cross)
    {
        sum0 += p1 * w.g[m];
        sum1 += p0 * w.f[m];
    }

    if (setup.crossDepth)
    {
        // What the main cut leaves is taken into the other stereo domain and cut there.
        const float s = engine.slidingSmoothing;
        glide (engine.crossDepthSmoothedA[k], engine.crossDepthA[k], s);
        glide (engine.crossDepthSmoothedB[k], engine.crossDepthB[k], s);
        const double x = engine.crossDepthSmoothedA[k], y = engine.crossDepthSmoothedB[k];
        if (x != 0.0 || y != 0.0)
        {
            const double r0 = (1.0 - c) * p0, r1 = (1.0 - e) * p1;
            const double da = (r0 + r1) * sqrtHalfD * x;
            const double db = (r0 - r1) * sqrtHalfD * y;
            sum0 += (da + db) * sqrtHalfD;
            sum1 += (da - db) * sqrtHalfD;
        }
    }
}

// The transform steps of `count` consecutive samples (1 or 2) fused in one pass over the bins, each
// bin's accumulators kept in registers between the samples, and with weights the synthesis of
// every sample right after its step. The arithmetic and its order are those of separate steps.
template <int count>
void advanceBins (HushwardenEngine& engine, const double (&diff)[count][2], bool stereo, const SynthesisSetup* setup,
                  const SampleWeights* weights, double (&sums)[count][2]) noexcept
{
    const int n = engine.slidingLength;
    const std::complex<double>* twiddle = engine.slidingTwiddle.data();
    auto& leftAcc = engine.slidingChannels[0].acc;
    auto& rightAcc = engine.slidingChannels[1].acc;
    const double scale = 2.0 / n;
    for (size_t k = 1; k < (size_t) slidingBinCount; ++k)
    {
        int phase = engine.binPhase[k];
        auto left = leftAcc[k];
        auto right = rightAcc[k];
        for (int i = 0; i < count; ++i)
        {
            const auto& w = twiddle[phase];
            left += w * diff[i][0];
            if (stereo)
                right += w * diff[i][1];
            phase += (int) k;
            if (phase >= n)
                phase -= n;
            if (weights != nullptr && k >= 2 && k < (size_t) lowBinCount + 2 && weights[i].active[k - 2] != 0)
            {
                // Turns the bin's phase from the newest sample to the window centre, slidingHalf back.
                const auto turn = multiplyFinite (std::conj (twiddle[phase]), engine.binTwiddle[k]);
                synthesiseBin (engine, *setup, weights[i], k, left, right, turn, scale, sums[i][0], sums[i][1]);
            }
        }
        leftAcc[k] = left;
        if (stereo)
            rightAcc[k] = right;
        engine.binPhase[k] = phase;
    }
}

// The waiting steps applied to bins first .. first + group - 1: per bin the same additions in the
// same order as single steps make them, but with the bins' accumulators held in registers over
// all the samples, and the bins' independent chains side by side.
template <int group, bool stereo>
void applyPendingSteps (HushwardenEngine& engine, int first) noexcept
{
    const int n = engine.slidingLength;
    const int count = engine.slidingPendingCount;
    const std::complex<double>* twiddle = engine.slidingTwiddle.data();
    const double* __restrict left = engine.slidingPendingDiff[0].data();
    const double* __restrict right = engine.slidingPendingDiff[1].data();
    auto& leftAcc = engine.slidingChannels[0].acc;
    auto& rightAcc = engine.slidingChannels[1].acc;
    std::complex<double> l[group], r[group];
    int phase[group];
    for (int g = 0; g < group; ++g)
    {
        l[g] = leftAcc[(size_t) (first + g)];
        r[g] = rightAcc[(size_t) (first + g)];
        phase[g] = engine.binPhase[(size_t) (first + g)];
    }
    // Runs of steps in which no bin's phase reaches n go without the wrap test; the step that
    // wraps one of them takes it.
    const auto step = [&] (int i, auto wrapping)
    {
        const double a = left[i];
        const double b = right[i];
        for (int g = 0; g < group; ++g)
        {
            const auto& w = twiddle[phase[g]];
            l[g] += w * a;
            if constexpr (stereo)
                r[g] += w * b;
            phase[g] += first + g;
            if constexpr (wrapping)
                if (phase[g] >= n)
                    phase[g] -= n;
        }
    };
    for (int i = 0; i < count;)
    {
        int run = count - i;
        for (int g = 0; g < group; ++g)
            run = std::min (run, (n - 1 - phase[g]) / (first + g));
        for (const int end = i + run; i < end; ++i)
            step (i, std::false_type {});
        if (i < count)
            step (i++, std::true_type {});
    }
    for (int g = 0; g < group; ++g)
    {
        leftAcc[(size_t) (first + g)] = l[g];
        if constexpr (stereo)
            rightAcc[(size_t) (first + g)] = r[g];
        engine.binPhase[(size_t) (first + g)] = phase[g];
    }
}

#if HUSH_WIDE_VARIANT
using WideDoubles = double __attribute__ ((vector_size (32)));

// Two twiddles (re, im, re, im) in one AVX register.
HUSH_ALWAYS_INLINE HUSH_WIDE WideDoubles twoTwiddles (const std::complex<double>* twiddle, int p, int q) noexcept
{
    WideDoubles v;
    std::memcpy (&v, twiddle + p, sizeof (std::complex<double>));
    std::memcpy (reinterpret_cast<char*> (&v) + sizeof (std::complex<double>), twiddle + q,
                 sizeof (std::complex<double>));
    return v;
}

// One waiting step of applyPendingStepsWide; the wrap test only where a phase may reach n.
template <int group, bool stereo, bool wrapping>
HUSH_ALWAYS_INLINE HUSH_WIDE void wideStep (const std::complex<double>* twiddle, double a, double b, int first, int n,
                                            WideDoubles (&l)[group / 2], WideDoubles (&r)[group / 2],
                                            int (&phase)[group]) noexcept
{
    const WideDoubles av = { a, a, a, a };
    const WideDoubles bv = { b, b, b, b };
    for (int j = 0; j < group / 2; ++j)
    {
        const auto w = twoTwiddles (twiddle, phase[2 * j], phase[2 * j + 1]);
        l[j] += w * av;
        if constexpr (stereo)
            r[j] += w * bv;
    }
    for (int g = 0; g < group; ++g)
    {
        phase[g] += first + g;
        if constexpr (wrapping)
            if (phase[g] >= n)
                phase[g] -= n;
    }
}

// applyPendingSteps in AVX2: two bins' accumulators (re, im, re, im) per register. Each lane
// takes w x diff and adds it as the scalar code does (no FMA), so every value rounds the same.
template <int group, bool stereo>
HUSH_WIDE void applyPendingStepsWide (HushwardenEngine& engine, int first) noexcept
{
    static_assert (group % 2 == 0);
    constexpr int pairs = group / 2;
    const int n = engine.slidingLength;
    const int count = engine.slidingPendingCount;
    const std::complex<double>* twiddle = engine.slidingTwiddle.data();
    const double* __restrict left = engine.slidingPendingDiff[0].data();
    const double* __restrict right = engine.slidingPendingDiff[1].data();
    auto* leftAcc = engine.slidingChannels[0].acc.data() + first;
    auto* rightAcc = engine.slidingChannels[1].acc.data() + first;
    WideDoubles l[pairs], r[pairs];
    int phase[group];
    for (int j = 0; j < pairs; ++j)
    {
        std::memcpy (&l[j], leftAcc + 2 * j, sizeof (WideDoubles));
        std::memcpy (&r[j], rightAcc + 2 * j, sizeof (WideDoubles));
    }
    for (int g = 0; g < group; ++g)
        phase[g] = engine.binPhase[(size_t) (first + g)];
    for (int i = 0; i < count;)
    {
        int run = count - i;
        for (int g = 0; g < group; ++g)
            run = std::min (run, (n - 1 - phase[g]) / (first + g));
        for (const int end = i + run; i < end; ++i)
            wideStep<group, stereo, false> (twiddle, left[i], right[i], first, n, l, r, phase);
        if (i < count)
        {
            wideStep<group, stereo, true> (twiddle, left[i], right[i], first, n, l, r, phase);
            ++i;
        }
    }
    for (int j = 0; j < pairs; ++j)
    {
        std::memcpy (static_cast<void*> (leftAcc + 2 * j), &l[j], sizeof (WideDoubles));
        if constexpr (stereo)
            std::memcpy (static_cast<void*> (rightAcc + 2 * j), &r[j], sizeof (WideDoubles));
    }
    for (int g = 0; g < group; ++g)
        engine.binPhase[(size_t) (first + g)] = phase[g];
}

// The waiting steps of pairs firstPair .. firstPair + pairs - 1 (bins 2j + 1 and 2j + 2) from the
// step twiddles: a pair's two twiddles are one load at the step's position, with no phase to
// keep per bin. Each lane takes w x diff and adds it as the scalar code does (no FMA).
template <int firstPair, int pairs, bool stereo>
HUSH_WIDE void applyTableStepsWide (HushwardenEngine& engine) noexcept
{
    constexpr int row = 2 * (slidingBinCount - 1);
    const int n = engine.slidingLength;
    const int count = engine.slidingPendingCount;
    const double* __restrict left = engine.slidingPendingDiff[0].data();
    const double* __restrict right = engine.slidingPendingDiff[1].data();
    auto* leftAcc = engine.slidingChannels[0].acc.data() + 1 + 2 * firstPair;
    auto* rightAcc = engine.slidingChannels[1].acc.data() + 1 + 2 * firstPair;
    WideDoubles l[pairs], r[pairs];
    for (int j = 0; j < pairs; ++j)
    {
        std::memcpy (&l[j], leftAcc + 2 * j, sizeof (WideDoubles));
        if constexpr (stereo)
            std::memcpy (&r[j], rightAcc + 2 * j, sizeof (WideDoubles));
    }
    int q = engine.binPhase[1];  // bin 1's phase is the accumulators' step position
    for (int i = 0; i < count;)
    {
        const int run = std::min (count - i, n - q);
        const double* at = engine.stepTwiddle.data() + (size_t) q * row + 4 * firstPair;
        for (const int end = i + run; i < end; ++i, at += row)
        {
            const WideDoubles av = { left[i], left[i], left[i], left[i] };
            const WideDoubles bv = { right[i], right[i], right[i], right[i] };
            for (int j = 0; j < pairs; ++j)
            {
                WideDoubles w;
                std::memcpy (&w, at + 4 * j, sizeof w);
                l[j] += w * av;
                if constexpr (stereo)
                    r[j] += w * bv;
            }
        }
        q = q + run < n ? q + run : 0;
    }
    for (int j = 0; j < pairs; ++j)
    {
        std::memcpy (static_cast<void*> (leftAcc + 2 * j), &l[j], sizeof (WideDoubles));
        if constexpr (stereo)
            std::memcpy (static_cast<void*> (rightAcc + 2 * j), &r[j], sizeof (WideDoubles));
    }
}

using TwoDoubles = double __attribute__ ((vector_size (16)));

// The stereo waiting steps in AVX2 with one bin a register: its left and right accumulators
// (re, im, re, im) take the bin's one twiddle, loaded into both halves, times (a, a, b, b). No
// gathering of two bins' twiddles, and each phase is kept as a byte offset into the twiddles.
template <int first, int group>
HUSH_WIDE void applyStereoStepsWide (HushwardenEngine& engine) noexcept
{
    const int n = engine.slidingLength;
    const int count = engine.slidingPendingCount;
    const auto* twiddle = reinterpret_cast<const char*> (engine.slidingTwiddle.data());
    const double* __restrict left = engine.slidingPendingDiff[0].data();
    const double* __restrict right = engine.slidingPendingDiff[1].data();
    auto* leftAcc = engine.slidingChannels[0].acc.data() + first;
    auto* rightAcc = engine.slidingChannels[1].acc.data() + first;
    constexpr auto twiddleBytes = (ptrdiff_t) sizeof (std::complex<double>);
    const ptrdiff_t end = (ptrdiff_t) n * twiddleBytes;
    WideDoubles acc[group];
    ptrdiff_t offset[group];
    for (int g = 0; g < group; ++g)
    {
        acc[g] = WideDoubles { leftAcc[g].real(), leftAcc[g].imag(), rightAcc[g].real(), rightAcc[g].imag() };
        offset[g] = (ptrdiff_t) engine.binPhase[(size_t) (first + g)] * twiddleBytes;
    }
    const auto step = [&] (int i, auto wrapping) HUSH_LAMBDA_INLINE
    {
        const WideDoubles d = { left[i], left[i], right[i], right[i] };
        for (int g = 0; g < group; ++g)
        {
            TwoDoubles half;
            std::memcpy (&half, twiddle + offset[g], sizeof half);
            const WideDoubles w = __builtin_shufflevector (half, half, 0, 1, 0, 1);
            acc[g] += w * d;
            offset[g] += (ptrdiff_t) (first + g) * twiddleBytes;
            // Kept in a general register: gathered into vectors, the offsets cost an extraction each.
            asm ("" : "+r"(offset[g]));
            if constexpr (decltype (wrapping)::value)
                if (offset[g] >= end)
                    offset[g] -= end;
        }
    };
    for (int i = 0; i < count;)
    {
        int run = count - i;
        for (int g = 0; g < group; ++g)
            run = std::min (run, (int) ((end - twiddleBytes - offset[g]) / ((first + g) * twiddleBytes)));
        for (const int stop = i + run; i < stop; ++i)
            step (i, std::false_type {});
        if (i < count)
            step (i++, std::true_type {});
    }
    for (int g = 0; g < group; ++g)
    {
        leftAcc[g] = { acc[g][0], acc[g][1] };
        rightAcc[g] = { acc[g][2], acc[g][3] };
        engine.binPhase[(size_t) (first + g)] = (int32_t) (offset[g] / twiddleBytes);
    }
}
#endif

template <bool stereo>
void applyPendingSteps (HushwardenEngine& engine) noexcept
{
    // Bins 1 .. 22 (bin 0 is never advanced).
    static_assert (slidingBinCount == 23);
#if HUSH_WIDE_VARIANT
    if (wideCpu() && ! engine.stepTwiddle.empty())
    {
        const int n = engine.slidingLength;
        const int end = (int) (((int64_t) engine.binPhase[1] + engine.slidingPendingCount) % n);
        if constexpr (stereo)
        {
            applyTableStepsWide<0, 6, true> (engine);
            applyTableStepsWide<6, 5, true> (engine);
        }
        else
        {
            applyTableStepsWide<0, 11, false> (engine);
        }
        for (int k = 1; k < slidingBinCount; ++k)
            engine.binPhase[(size_t) k] = (int32_t) (((int64_t) k * end) % n);
        return;
    }
    if (wideCpu() && stereo)
    {
        applyStereoStepsWide<1, 8> (engine);
        applyStereoStepsWide<9, 8> (engine);
        applyStereoStepsWide<17, 6> (engine);
        return;
    }
    if (wideCpu())
    {
        // Eight bins a pass (four registers a channel, which the sixteen AVX registers hold with
        // the twiddles): fewer passes over the waiting differences and more independent chains.
        applyPendingStepsWide<8, stereo> (engine, 1);
        applyPendingStepsWide<8, stereo> (engine, 9);
        applyPendingStepsWide<6, stereo> (engine, 17);
        return;
    }
#endif
    for (int first = 1; first < 21; first += 4)
        applyPendingSteps<4, stereo> (engine, first);
    applyPendingSteps<2, stereo> (engine, 21);
}

// Keeps a step's input differences for later; the accumulators and phases stay as they are until
// the waiting steps are settled.
void deferStep (HushwardenEngine& engine, const double (&diff)[2], bool stereo) noexcept
{
    if (engine.slidingPendingCount > 0 && (engine.slidingPendingStereo != 0) != stereo)
        engine.settleSlidingSteps();
    if (engine.slidingPendingCount >= (int) engine.slidingPendingDiff[0].size())
        engine.settleSlidingSteps();
    const auto i = (size_t) engine.slidingPendingCount++;
    engine.slidingPendingDiff[0][i] = diff[0];
    engine.slidingPendingDiff[1][i] = diff[1];
    engine.slidingPendingStereo = stereo ? 1 : 0;
}

// False while the stage is not prepared. Mono steps write channel 1's ring without advancing its
// accumulators; before they advance again they must describe that ring, or the difference would
// stay as a steady low tone.
bool startSteps (HushwardenEngine& engine, bool stereo) noexcept
{
    const auto n = (size_t) engine.slidingLength;
    if (engine.slidingTwiddle.size() != n || engine.slidingChannels[0].ring.size() != n
        || engine.slidingChannels[1].ring.size() != n)
        return false;
    if (stereo && engine.slidingLayout < 2)
        engine.resyncSlidingChannel (1);
    engine.slidingLayout = stereo ? 2 : 1;
    return true;
}

// Steps at rest (no coefficient set glides and no bin is synthesised until the next hop), each as
// deferStep keeps it: the samples go into the rings and their differences wait, in runs without
// a wrap of the ring or a full store of differences.
void deferRun (HushwardenEngine& engine, const float* a, const float* b, int count, bool stereo) noexcept
{
    if (count < 1)
        return;
    if (engine.slidingPendingCount > 0 && (engine.slidingPendingStereo != 0) != stereo)
        engine.settleSlidingSteps();
    const int n = engine.slidingLength;
    const auto capacity = (int) engine.slidingPendingDiff[0].size();
    float* __restrict ringA = engine.slidingChannels[0].ring.data();
    float* __restrict ringB = engine.slidingChannels[1].ring.data();
    double* __restrict diffA = engine.slidingPendingDiff[0].data();
    double* __restrict diffB = engine.slidingPendingDiff[1].data();
    for (int j = 0; j < count;)
    {
        if (engine.slidingPendingCount >= capacity)
            engine.settleSlidingSteps();
        const int pos = engine.slidingPos, at = engine.slidingPendingCount;
        const int run = std::min ({ count - j, n - pos, capacity - at });
        for (int t = 0; t < run; ++t)
        {
            const float x = a[j + t], y = b[j + t];
            diffA[at + t] = (double) x - (double) ringA[pos + t];
            diffB[at + t] = (double) y - (double) ringB[pos + t];
            ringA[pos + t] = x;
            ringB[pos + t] = y;
        }
        engine.slidingPendingCount = at + run;
        engine.slidingPos = pos + run < n ? pos + run : 0;
        j += run;
    }
    engine.slidingPendingStereo = stereo ? 1 : 0;
}

// Writes one sample pair into the rings and returns the differences the accumulators take.
void pushSample (HushwardenEngine& engine, float a, float b, double (&diff)[2]) noexcept
{
    auto& left = engine.slidingChannels[0];
    auto& right = engine.slidingChannels[1];
    const auto pos = (size_t) engine.slidingPos;
    diff[0] = (double) a - (double) left.ring[pos];
    diff[1] = (double) b - (double) right.ring[pos];
    left.ring[pos] = a;
    right.ring[pos] = b;
    engine.slidingPos = engine.slidingPos + 1 < engine.slidingLength ? engine.slidingPos + 1 : 0;
}
}  // namespace

void HushwardenEngine::slidingStep (float a, float b, int numChannels, float& out0, float& out1,
                                    bool synthesize) noexcept
{
    const bool stereo = numChannels >= 2;
    if (! startSteps (*this, stereo))
        return;

    double diff[1][2];
    pushSample (*this, guardedSample (a), guardedSample (b), diff[0]);
    const bool deferrable = ! slidingPendingDiff[0].empty() && ! slidingPendingDiff[1].empty();
    if (! synthesize)
    {
        if (deferrable)
        {
            deferStep (*this, diff[0], stereo);
            return;
        }
        double sums[1][2] = { { 0.0, 0.0 } };
        advanceBins<1> (*this, diff, stereo, nullptr, nullptr, sums);
        return;
    }

    const auto setup = synthesisSetup (*this, stereo);
    SampleWeights weights;
    glideWeights (*this, setup, weights);
    double sums[1][2] = { { 0.0, 0.0 } };
    if (! weights.any && deferrable)
        deferStep (*this, diff[0], stereo);
    else
    {
        settleSlidingSteps();
        advanceBins<1> (*this, diff, stereo, &setup, weights.any ? &weights : nullptr, sums);
    }
    out0 += (float) sums[0][0];
    if (stereo)
        out1 += (float) sums[0][1];
}

void HushwardenEngine::settleSlidingSteps() noexcept
{
    if (slidingPendingCount <= 0)
        return;
    if (slidingPendingStereo != 0)
        applyPendingSteps<true> (*this);
    else
        applyPendingSteps<false> (*this);
    slidingPendingCount = 0;
}

void HushwardenEngine::slidingStepPair (float a0, float b0, float a1, float b1, int numChannels, float& out0,
                                        float& out1, float& next0, float& next1) noexcept
{
    const bool stereo = numChannels >= 2;
    if (! startSteps (*this, stereo))
        return;

    double diff[2][2];
    pushSample (*this, guardedSample (a0), guardedSample (b0), diff[0]);
    pushSample (*this, guardedSample (a1), guardedSample (b1), diff[1]);

    // Both samples glide before the fused pass; each sample keeps its own copy of the weights.
    const auto setup = synthesisSetup (*this, stereo);
    SampleWeights weights[2];
    glideWeights (*this, setup, weights[0]);
    glideWeights (*this, setup, weights[1]);
    double sums[2][2] = { { 0.0, 0.0 }, { 0.0, 0.0 } };
    if (weights[0].any || weights[1].any)
    {
        settleSlidingSteps();
        advanceBins<2> (*this, diff, stereo, &setup, weights, sums);
    }
    else if (! slidingPendingDiff[0].empty() && ! slidingPendingDiff[1].empty())
    {
        deferStep (*this, diff[0], stereo);
        deferStep (*this, diff[1], stereo);
    }
    else
    {
        advanceBins<2> (*this, diff, stereo, nullptr, nullptr, sums);
    }
    out0 += (float) sums[0][0];
    next0 += (float) sums[1][0];
    if (stereo)
    {
        out1 += (float) sums[0][1];
        next1 += (float) sums[1][1];
    }
}

void HushwardenEngine::slidingSpan (const float* a, const float* b, int count, int numChannels, bool pairs, float* out0,
                                    float* out1) noexcept
{
    const bool stereo = numChannels >= 2;
    const bool deferrable = ! slidingPendingDiff[0].empty() && ! slidingPendingDiff[1].empty();
    for (int j = 0; j < count;)
    {
        // Once a step found every coefficient set at rest, the rest of the span only waits (its
        // cut signals stay +0); the samples are guarded already, which guarding again keeps.
        if (lowBinRest == 2 && deferrable)
        {
            if (startSteps (*this, stereo))
                deferRun (*this, a + j, b + j, count - j, stereo);
            return;
        }
        if (pairs && j + 1 < count)
        {
            slidingStepPair (a[j], b[j], a[j + 1], b[j + 1], numChannels, out0[j], out1[j], out0[j + 1], out1[j + 1]);
            j += 2;
        }
        else
        {
            slidingStep (a[j], b[j], numChannels, out0[j], out1[j], true);
            ++j;
        }
    }
}
}  // namespace Wembrix::DSP

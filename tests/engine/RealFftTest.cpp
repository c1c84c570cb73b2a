// The engine's real FFT: both backends against a direct DFT, the round trip, the copying path
// and freedom from allocation while transforming.
#include "engine/RealFft.h"
#include "engine/AlignedBuffer.h"
#include "engine/RecordedFftPlans.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if HUSH_HAVE_FFTW
#include <fftw3.h>
#endif

using namespace Wembrix::DSP;

namespace
{
std::vector<RealFft::Backend> backends()
{
    std::vector<RealFft::Backend> list { RealFft::Backend::juce };
    if (RealFft::fftwAvailable())
        list.push_back (RealFft::Backend::fftw);
    return list;
}

AlignedFloats testSignal (int n)
{
    // The buffer holds n + 2 floats because the in-place spectrum needs n / 2 + 1 interleaved
    // complex bins. For n = 256 that is 129 bins, or 258 floats. The two extra floats start at
    // zero.
    AlignedFloats x ((size_t) n + 2, 0.0f);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (std::sin (0.3 * i) + 0.25 * std::cos (2.1 * i + 0.4) + (i % 7 == 0 ? 0.5 : 0.0));
    return x;
}
}  // namespace

TEST (RealFft, ForwardMatchesDirectTransform)
{
    const int order = 8, n = 1 << order;
    const auto x = testSignal (n);
    for (auto backend : backends())
    {
        RealFft fft;
        fft.prepare (order, backend);
        EXPECT_EQ (fft.getBackend(), backend);
        auto spectrum = x;
        fft.forward (spectrum.data(), spectrum.data());
        // A direct DFT in double for bins 0..n/2 with the e^(-i...) sign. It checks the values,
        // the sign convention and the layout: real part at 2k, imaginary part at 2k + 1.
        for (int k = 0; k <= n / 2; ++k)
        {
            std::complex<double> sum;
            for (int i = 0; i < n; ++i)
                sum += (double) x[(size_t) i] * std::polar (1.0, -2.0 * std::numbers::pi * k * i / n);
            EXPECT_NEAR (spectrum[2 * (size_t) k], sum.real(), 1e-3) << k;
            EXPECT_NEAR (spectrum[2 * (size_t) k + 1], sum.imag(), 1e-3) << k;
        }
    }
}

TEST (RealFft, InverseUndoesForwardOnEveryPathAndSize)
{
    for (auto backend : backends())
        for (int order : { 11, 13, 15 })
        {
            SCOPED_TRACE (testing::Message() << "order " << order << " backend " << (int) backend);
            const int n = 1 << order;
            RealFft fft;
            fft.prepare (order, backend);
            const auto x = testSignal (n);

            auto inPlace = x;  // aligned, in place: no copy
            fft.forward (inPlace.data(), inPlace.data());
            std::vector<float> in (x.begin(), x.end()), out (x.size() + 1);
            fft.forward (in.data(), out.data() + 1);  // separate, unaligned: the copying path
            // The in-place and copying paths must agree. The tolerance grows with the value, 1e-3
            // * (1 + |v|), so large bins are held to a relative bound.
            for (size_t i = 0; i < inPlace.size(); ++i)
                ASSERT_NEAR (inPlace[i], out[i + 1], 1e-3f * (1.0f + std::abs (inPlace[i])));

            // Comparing straight against x shows the inverse already applies the 1/n scale. An
            // unscaled round trip would come back n times larger and fail the 1e-4 bound.
            fft.inverse (inPlace.data(), inPlace.data());
            float worst = 0.0f;
            for (int i = 0; i < n; ++i)
                worst = std::max (worst, std::abs (inPlace[(size_t) i] - x[(size_t) i]));
            EXPECT_LT (worst, 1e-4f);
        }
}

TEST (RealFft, PartialInverseWritesOnlyItsSamplesBitForBit)
{
    const int order = 11, n = 1 << order;
    for (auto backend : backends())
        for (int outputs : { 0, 1, n / 2, n - 1, n, n + 5 })
        {
            SCOPED_TRACE (testing::Message() << "outputs " << outputs << " backend " << (int) backend);
            RealFft fft;
            fft.prepare (order, backend);
            auto spectrum = testSignal (n);
            fft.forward (spectrum.data(), spectrum.data());
            auto whole = spectrum;
            fft.inverse (whole.data(), whole.data());
            std::vector<float> part ((size_t) n, -7.0f);
            // The third argument asks for only the first `outputs` samples. Here 0 writes none and
            // n + 5 is clamped to n. The -7 sentinel shows any sample written past that count.
            fft.inverse (spectrum.data(), part.data(), outputs);
            const int written = std::min (outputs, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (part[(size_t) i], i < written ? whole[(size_t) i] : -7.0f) << i;
        }
}

TEST (RealFft, TransformsAllocateNothing)
{
    for (auto backend : backends())
        for (int order = 11; order <= 15; ++order)
        {
            RealFft fft;
            fft.prepare (order, backend);
            // Both the in-place calls and the calls with a separate buffer run under the counter.
            // An allocation on either path fails the test.
            auto x = testSignal (1 << order);
            std::vector<float> copy (x.begin(), x.end());
            Wembrix::Testing::ScopedAllocationCounter counter;
            fft.forward (x.data(), x.data());
            fft.inverse (x.data(), x.data());
            fft.forward (copy.data(), x.data());
            fft.inverse (x.data(), copy.data());
            EXPECT_EQ (counter.count(), 0u) << "order " << order << " backend " << (int) backend;
        }
}

TEST (RealFft, PreparingAgainKeepsTheSamePlan)
{
    RealFft fft;
    EXPECT_FALSE (fft.isPrepared());
    auto x = testSignal (2048);
    // Forward is called on purpose before any prepare.
    fft.forward (x.data(), x.data());  // unprepared: no effect, no crash
    fft.prepare (11);
    EXPECT_EQ (fft.getSize(), 2048);
    // With no backend given, prepare picks fftw when it is available and juce otherwise.
    EXPECT_EQ (fft.getBackend(), RealFft::fftwAvailable() ? RealFft::Backend::fftw : RealFft::Backend::juce);
    // Preparing again with another order takes on that order. Release then brings the size back to
    // 0.
    fft.prepare (12);
    EXPECT_EQ (fft.getOrder(), 12);
    fft.release();
    EXPECT_EQ (fft.getSize(), 0);
}

TEST (RealFft, RecordedPlansAgreeWithEstimatedOnesAndLeaveThemAsTheyWere)
{
    if (! RealFft::fftwAvailable())
        GTEST_SKIP();
    for (int order : { 11, 13 })
    {
        const int n = 1 << order;
        const auto x = testSignal (n);
        // Each call builds a fresh RealFft with the given plan kind. The inverse reads a copy, so
        // `bins` stays as the forward wrote it, whatever the inverse does to its input. The two
        // extra floats are zeroed so that whole-buffer equality also covers them.
        const auto transform = [&] (RealFft::Plans plans, AlignedFloats& bins, AlignedFloats& back)
        {
            RealFft fft;
            fft.prepare (order, RealFft::Backend::fftw, plans);
            bins.assign ((size_t) n + 2, 0.0f);
            back.assign ((size_t) n + 2, 0.0f);
            fft.forward (x.data(), bins.data());
            auto copy = bins;
            fft.inverse (copy.data(), back.data());
        };
        AlignedFloats estimatedBins, estimatedBack;
        transform (RealFft::Plans::estimated, estimatedBins, estimatedBack);
        for (auto plans : { RealFft::Plans::recordedInverse, RealFft::Plans::recorded })
        {
            AlignedFloats bins, back, againBins, againBack;
            transform (plans, bins, back);
            transform (plans, againBins, againBack);
            EXPECT_TRUE (againBins == bins && againBack == back) << order;  // the same plan every time
            // Only the recorded direction may differ from the estimated plan, and only by rounding.
            if (plans == RealFft::Plans::recordedInverse)
            {
                EXPECT_TRUE (bins == estimatedBins) << order;
            }
            // Only the first n floats are compared. The spectrum tolerance scales with size: 2e-6
            // * 2048 is about 0.004, and for 8192 it is about 0.016. The round trip keeps a fixed
            // 1e-5.
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                ASSERT_NEAR (bins[i], estimatedBins[i], 2e-6f * (float) n) << order << " " << i;
                ASSERT_NEAR (back[i], estimatedBack[i], 1e-5f) << order << " " << i;
            }
        }
        // The recorded wisdom is forgotten: an estimated plan made afterwards is the first one.
        AlignedFloats laterBins, laterBack;
        transform (RealFft::Plans::estimated, laterBins, laterBack);
        EXPECT_TRUE (laterBins == estimatedBins && laterBack == estimatedBack) << order;
    }
}

#if HUSH_HAVE_FFTW
// FFTW keeps one store of wisdom per process, shared with the host and any other plug-in that loads
// the same library: planning leaves every entry in it as it was and nothing of ours, and makes the
// same plans whatever it held. (Its export lists entries in hash-table order, which a forget and
// re-import reshuffles; the entries themselves are compared.)
TEST (RealFft, PlanningLeavesTheProcessWisdomAsItWasAndDoesNotPlanFromIt)
{
    // This exports the process's wisdom and splits it into lines in a multiset, so entry order
    // does not matter. The exported string is released with free, as FFTW requires, and a null
    // export counts as empty.
    const auto wisdom = []
    {
        char* text = fftwf_export_wisdom_to_string();
        std::multiset<std::string> entries;
        std::istringstream lines (text != nullptr ? text : "");
        std::free (text);
        for (std::string line; std::getline (lines, line);)
            entries.insert (line);
        return entries;
    };
    const int order = 13, n = 1 << order;
    const auto x = testSignal (n);
    const auto transform = [&] (RealFft::Plans plans)
    {
        RealFft fft;
        fft.prepare (order, RealFft::Backend::fftw, plans);
        AlignedFloats bins ((size_t) n + 2, 0.0f), back ((size_t) n + 2, 0.0f);
        fft.forward (x.data(), bins.data());
        fft.inverse (bins.data(), back.data());
        return std::pair { bins, back };
    };
    const std::array allPlans { RealFft::Plans::estimated, RealFft::Plans::recordedInverse, RealFft::Plans::recorded };

    // The test starts from empty wisdom. `alone` records each plan kind's results with nothing to
    // plan from. Each planning must leave the store exactly as empty as it found it.
    fftwf_forget_wisdom();
    const auto empty = wisdom();
    std::vector<std::pair<AlignedFloats, AlignedFloats>> alone;
    for (auto plans : allPlans)
    {
        alone.push_back (transform (plans));
        EXPECT_EQ (wisdom(), empty) << (int) plans;
    }

    // Another user's wisdom: a measured plan of a size we never use, and plans for our own size.
    auto* data = fftwf_alloc_complex (100);
    const auto otherPlan = [data] (unsigned flags) { return fftwf_plan_dft_1d (100, data, data, FFTW_FORWARD, flags); };
    fftwf_destroy_plan (otherPlan (FFTW_MEASURE));
    ASSERT_EQ (fftwf_import_wisdom_from_string (recordedFftwPlans()), 1);
    const auto before = wisdom();
    // The store must now hold more than one entry beyond the empty export.
    ASSERT_GT (before.size(), empty.size() + 1);
    for (size_t i = 0; i < allPlans.size(); ++i)
    {
        // The results must equal the ones made from empty wisdom, so planning drew nothing from
        // the store. The store itself must be unchanged afterwards.
        EXPECT_TRUE (transform (allPlans[i]) == alone[i]) << i;
        EXPECT_EQ (wisdom(), before) << i;
    }
    // The other user still plans from its wisdom without measuring again.
    auto* again = otherPlan (FFTW_MEASURE | FFTW_WISDOM_ONLY);
    EXPECT_NE (again, nullptr);
    if (again != nullptr)
        fftwf_destroy_plan (again);
    fftwf_free (data);
    // Wisdom is cleared at the end, so later tests in the same process start from an empty store.
    fftwf_forget_wisdom();
}
#endif

// Row smoothing: the time-smoothed row spectrum (fast up, slow down, onset jumps and the
// controlled fall after a level drop), the detection reference derived from it per bin, and the
// running extremes and quantiles over bin windows that it and the row analysis use.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"
#include "engine/SmoothingChains.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr int pyramidLevels = 7;
constexpr int histogramSize = 400;  // 0.5 dB steps from -140 dB
constexpr int medianSamplesMax = 128;
constexpr int medianSamplesMin = 16;

// The pyramid's levels as plain pointers, so that a window costs two loads; level 0 is the source
// the pyramid was built from.
using PyramidLevels = std::array<const float*, pyramidLevels>;

PyramidLevels levelsOf (const HushwardenEngine& e) noexcept
{
    PyramidLevels levels;
    levels[0] = e.pyramidSource;
    for (size_t k = 1; k < levels.size(); ++k)
        levels[k] = e.maxTable[k].data();
    return levels;
}

// Extreme over bins lo..hi of the pyramid's source: two overlapping blocks of 2^k bins.
inline float pyramidExtreme (const HushwardenEngine& e, const PyramidLevels& levels, int lo, int hi,
                             bool wantMax) noexcept
{
    const int k = std::min<int> (e.floorLog2[(size_t) (hi - lo + 1)], pyramidLevels - 1);
    const float* level = levels[(size_t) k];
    const float a = level[lo];
    const float b = level[hi - (1 << k) + 1];
    return wantMax ? std::max (a, b) : std::min (a, b);
}

// Bins from..to (inclusive) whose windows of radius r lie whole inside 0..last: one pyramid level
// read at fixed offsets, a loop that vectorises.
HUSH_ALWAYS_INLINE void innerWindows (const PyramidLevels& levels, int r, int from, int to, float* out,
                                      bool wantMax) noexcept
{
    int k = 0;
    while (k + 1 < pyramidLevels && (2 << k) <= 2 * r + 1)
        ++k;
    const float* __restrict a = levels[(size_t) k] + (from - r);
    const float* __restrict b = levels[(size_t) k] + (from + r - (1 << k) + 1);
    float* __restrict o = out + from;
    const int count = to - from + 1;
    if (wantMax)
        for (int i = 0; i < count; ++i)
            o[i] = std::max (a[i], b[i]);
    else
        for (int i = 0; i < count; ++i)
            o[i] = std::min (a[i], b[i]);
}

// The run of bins from `start` whose radius is r, with its inner part (windows whole inside
// 0..last; empty when innerLo > innerHi).
WindowRun windowRun (int start, int end, int r, int last) noexcept
{
    return { start, end, r, std::max (start, r), std::min (end - 1, last - r) };
}

// For each bin the extreme of the pyramid's source over +-radius bins, clamped at the ends, run by
// run: the inner bins of a run take the vectorised loop, the others the general lookup. Windows
// wider than the pyramid's top level (127 bins) are not supported.
HUSH_ALWAYS_INLINE void pyramidWindows (const HushwardenEngine& e, const WindowRun* runs, int runCount,
                                        std::vector<float>& out, bool wantMax) noexcept
{
    const int last = e.analysedBins - 1;
    const auto levels = levelsOf (e);
    const auto general = [&] (int i, int r)
    { out[(size_t) i] = pyramidExtreme (e, levels, std::max (i - r, 0), std::min (i + r, last), wantMax); };
    for (int n = 0; n < runCount; ++n)
    {
        const auto& run = runs[n];
        if (run.innerLo > run.innerHi)
        {
            for (int j = run.start; j < run.end; ++j)
                general (j, run.radius);
            continue;
        }
        for (int j = run.start; j < run.innerLo; ++j)
            general (j, run.radius);
        innerWindows (levels, run.radius, run.innerLo, run.innerHi, out.data(), wantMax);
        for (int j = run.innerHi + 1; j < run.end; ++j)
            general (j, run.radius);
    }
}

// The pyramid's levels above the source, up to topLevel (at most 6): level k holds the extremes over
// blocks of 2^k bins. The source is read in place, so it must stay as it is while the pyramid is read.
HUSH_ALWAYS_INLINE void buildPyramid (HushwardenEngine& e, const std::vector<float>& source, bool wantMax,
                                      int topLevel = pyramidLevels - 1) noexcept
{
    const int bins = e.analysedBins;
    e.pyramidSource = source.data();
    for (int k = 1; k < pyramidLevels && k <= topLevel && (1 << k) <= bins; ++k)
    {
        const float* __restrict below = k == 1 ? e.pyramidSource : e.maxTable[(size_t) k - 1].data();
        float* __restrict level = e.maxTable[(size_t) k].data();
        const int half = 1 << (k - 1);
        const int starts = bins - (1 << k) + 1;
        if (wantMax)
            for (int i = 0; i < starts; ++i)
                level[i] = std::max (below[i], below[i + half]);
        else
            for (int i = 0; i < starts; ++i)
                level[i] = std::min (below[i], below[i + half]);
    }
}

// Per bin the median (hard: the 20th percentile) of source over +-radii bins on a 0.5 dB grid,
// handed to emit (bin, value, first) in ascending bin order; `first` is true for bin 0 only.
template <typename Emit>
void quantileWindows (HushwardenEngine& e, const std::vector<float>& source, const std::vector<int32_t>& radii,
                      bool hard, Emit emit)
{
    const int last = e.analysedBins - 1;
    int16_t* levelCode = e.levelCode.data();
    int32_t* histogram = e.levelHistogram.data();
    for (int i = 0; i <= last; ++i)
        levelCode[i] =  // the limited value is not negative: truncation is the floor
            (int16_t) (int) limit ((source[(size_t) i] + 140.0f) * 2.0f, 0.0f, (float) (histogramSize - 1));

    // The histogram of the window and a rank pointer both move with the window: `below` counts
    // the values under `pointer`, which ends on the smallest level whose cumulative count
    // exceeds the rank.
    e.levelHistogram.fill (0);
    int lo = 0, hi = -1;
    std::ptrdiff_t pointer = 0;
    int below = 0;
    const auto enter = [&] (int bin)
    {
        const int code = levelCode[bin];
        ++histogram[code];
        below += code < pointer ? 1 : 0;
    };
    const auto leave = [&] (int bin)
    {
        const int code = levelCode[bin];
        --histogram[code];
        below -= code < pointer ? 1 : 0;
    };
    const auto settle = [&] (int rank)
    {
        while (below > rank)
            below -= histogram[--pointer];
        while (below + histogram[pointer] <= rank)
            below += histogram[pointer++];
    };
    const auto rankOf = [hard] (int count) { return hard ? (count - 1) / 5 : (count - 1) / 2; };
    const auto level = [] (int code) { return ((float) code + 0.5f) * 0.5f - 140.0f; };

    for (int j = 0; j <= last;)
    {
        const int r = std::max (radii[(size_t) j], 0);
        const int newLo = std::max (j - r, 0);
        const int newHi = std::min (j + r, last);
        while (hi < newHi)
            enter (++hi);
        while (lo > newLo)
            enter (--lo);
        while (lo < newLo)
            leave (lo++);
        while (hi > newHi)
            leave (hi--);
        settle (rankOf (hi - lo + 1));
        emit (j, level ((int) pointer), j == 0);
        ++j;

        // Where each radius is the one before or one more (as the detail maps them), the window
        // steps without the general step's loops: inside the row it gains the bin at its top and
        // loses the one at its bottom, or gains two at its top where the radius grows; where its
        // top is the row's end it loses the bin at its bottom, or keeps its bins where the radius
        // grows. Only these steps change the rank.
        int radius = r;
        if (lo != j - 1 - radius || hi != std::min (j - 1 + radius, last))
            continue;
        const int32_t* __restrict radiusAt = radii.data();
        // The codes entering and leaving are read through pointers that step with the window,
        // and the first bin's test is the general step's: the loop keeps its state in registers.
        const int16_t* leaving = levelCode + lo;
        float value = level ((int) pointer);
        const auto check = [&] (int rank) HUSH_LAMBDA_INLINE
        {
            if (below > rank || below + histogram[pointer] <= rank) [[unlikely]]
            {
                settle (rank);
                value = level ((int) pointer);
            }
        };
        if (hi < last)
        {
            const int16_t* entering = levelCode + hi + 1;
            int rank = rankOf (2 * radius + 1);
            std::ptrdiff_t end = last - radius;
            // The state is held as slack = rank - below: it stands while 0 <= slack < histogram[pointer],
            // one unsigned comparison instead of two tests. The pointer and the loop's end are 64-bit, so
            // that neither is widened each bin. `under` is 1 for a code below the pointer (the sign of
            // their difference: both are small).
            int slack = rank - below;
            const auto under = [&pointer] (int code) HUSH_LAMBDA_INLINE
            { return (int) ((uint32_t) (code - (int) pointer) >> 31); };
            for (; j <= end; ++j)
            {
                const int next = radiusAt[j];
                if (next == radius) [[likely]]
                {
                    // enter and leave written out, so that the state takes one update a bin, not two in a row.
                    const int in = *entering++;
                    const int out = *leaving++;
                    ++histogram[in];
                    --histogram[out];
                    slack += under (out) - under (in);
                }
                else
                {
                    if (next != radius + 1 || j + next > last)
                        break;
                    const int in = *entering++;
                    const int top = *entering++;
                    ++histogram[in];
                    ++histogram[top];
                    radius = next;
                    end = last - radius;
                    const int grown = rankOf (2 * radius + 1);
                    slack += grown - rank - under (in) - under (top);
                    rank = grown;
                }
                if ((uint32_t) slack >= (uint32_t) histogram[pointer]) [[unlikely]]
                {
                    below = rank - slack;
                    settle (rank);
                    slack = rank - below;
                    value = level ((int) pointer);
                }
                emit (j, value, false);
            }
            below = rank - slack;
        }
        if (j - 1 + radius >= last)
            for (; j <= last; ++j)
            {
                const int next = radiusAt[j];
                if (next == radius) [[likely]]
                {
                    const int out = *leaving++;
                    --histogram[out];
                    below -= out < pointer ? 1 : 0;
                }
                else if (next == radius + 1)
                {
                    radius = next;
                }
                else
                {
                    break;
                }
                check (rankOf (last - (j - radius) + 1));
                emit (j, value, false);
            }
        lo = j - 1 - radius;
        hi = std::min (j - 1 + radius, last);
    }
}

// The level-track fall: how far the sampled median level dropped since the last hop while the
// level falls after an onset, at most 3 dB.
float medianFall (HushwardenEngine& e, HushwardenEngine::Detector& d, bool onset)
{
    if (e.analysedBins <= 32)
        return 0.0f;
    std::array<float, medianSamplesMax> samples;
    int n = 0;
    const int step = 8 * e.resolutionFactor;
    for (int k = 32; k < e.analysedBins && n < medianSamplesMax; k += step)
        if (e.rowLevelDb[(size_t) k] > -120.0f)
            samples[(size_t) n++] = e.rowLevelDb[(size_t) k];
    if (n < medianSamplesMin)
    {
        d.medianValid = 0;
        return 0.0f;
    }
    const float median = upperMedianOfLevels (samples.data(), n);
    float fall = 0.0f;
    if (d.medianValid != 0 && ! onset && d.onsetHoldHops > 0 && d.levelTrackDb > e.frameLevelDb)
        fall = limit (d.lastMedianDb - median, 0.0f, 3.0f);
    d.lastMedianDb = median;
    d.medianValid = 1;
    return fall;
}
}  // namespace

template <bool wide>
HUSH_ALWAYS_INLINE void HushwardenEngine::smoothRowWith (Detector& d, bool hard)
{
    const int bins = analysedBins;
    const int last = bins - 1;

    if (d.smoothingStarted == 0)
    {
        std::copy_n (rowLevelDb.begin(), bins, d.levelDb.begin());
        d.onsetHoldHops = 0;
        d.medianValid = 0;
        d.smoothingStarted = 1;
    }

    const bool silent = maxLevelDb <= -120.0f;
    bool onset = false;
    if (! silent)
    {
        if (d.levelTrackValid != 0 && frameLevelDb - d.levelTrackDb > 6.0f)
        {
            onset = true;
            d.levelTrackDb = frameLevelDb;
        }
        else if (d.levelTrackValid == 0)
        {
            d.levelTrackDb = frameLevelDb;
        }
        else
        {
            const float c = frameLevelDb > d.levelTrackDb ? onsetFastCoeff : onsetSlowCoeff;
            d.levelTrackDb = frameLevelDb + (d.levelTrackDb - frameLevelDb) * c;
        }
        d.levelTrackValid = 1;
    }

    const bool levelTrackOn = switches.isOn (EngineSwitches::levelTrack);
    const bool fastFallOn = switches.isOn (EngineSwitches::fastFall);
    float fall = 0.0f;
    if (! silent && (levelTrackOn || fastFallOn))
    {
        if (onset)
            d.onsetHoldHops = (int32_t) std::ceil (0.25 * sampleRate / hopSize);
        if (levelTrackOn)
            fall = medianFall (*this, d, onset);
    }
    const float release = fastFallOn && d.onsetHoldHops > 0 ? onsetFastCoeff : onsetSlowCoeff;

    if (! silent)
    {
        // Selects instead of branches, so that the loop vectorises.
        const float* __restrict levels = rowLevelDb.data();
        float* __restrict memories = d.levelDb.data();
        const float rise = onsetFastCoeff;
        for (int i = 0; i <= last; ++i)
        {
            const float level = levels[i];
            float memory = memories[i];
            if (fall > 0.0f)
                memory = std::max (memory - fall, -140.0f);
            const bool louder = level > memory;
            const bool jump = louder && (onset || level - memory > 18.0f);
            const float followed = level + (memory - level) * (louder ? rise : release);
            memories[i] = jump ? level : followed;
        }
        if (d.onsetHoldHops > 0 && ! onset)
            --d.onsetHoldHops;
    }

    // Local maximum, then the local minimum of that (a closing), over the same windows.
    buildPyramid (*this, d.levelDb, true);
    pyramidWindows (*this, maxWidthRuns.data(), maxWidthRunCount, referenceEnvelope, true);
    buildPyramid (*this, referenceEnvelope, false);
    pyramidWindows (*this, maxWidthRuns.data(), maxWidthRunCount, referenceClosed, false);

    // The reference, smoothed across bins up (with the offset) and back down. Without the HARD
    // blend the upward pass takes each median as it is found, so that its serial chain overlaps the
    // median search; with it, the pass runs on its own, in chains side by side.
    const float w = std::exp (-1.0f / referenceSmoothBins);
    const float offset = referenceOffsetDb;
    if (hard && amountTopBlend > 0.0f)
    {
        slidingQuantile (referenceClosed, wideMedianHalfWidth, referenceDb, true);
        if (amountTopBlend < 1.0f)
        {
            slidingQuantile (referenceClosed, medianHalfWidth, referenceAlt, false);
            for (int i = 0; i <= last; ++i)
                referenceDb[(size_t) i] =
                    referenceAlt[(size_t) i] + (referenceDb[(size_t) i] - referenceAlt[(size_t) i]) * amountTopBlend;
        }
        std::copy_n (referenceDb.begin(), bins, referenceAlt.begin());
        smoothUp (referenceAlt.data(), referenceDb.data(), bins, w, offset);
    }
    else
    {
        float* v = referenceDb.data();
        float a = 0.0f;
        quantileWindows (*this, referenceClosed, medianHalfWidth, false,
                         [v, w, offset, &a] (int bin, float value, bool first)
                         {
                             if (first)
                                 a = value;
                             a = value + (a - value) * w;
                             v[bin] = a - offset;
                         });
    }
    smoothDown (referenceDb.data(), referenceAlt.data(), bins, w);
}

#if HUSH_WIDE_VARIANT
namespace
{
// The row smoothing's vectorised passes in AVX2 (without FMA: the same roundings) where the
// machine has it.
HUSH_WIDE void smoothRowWide (HushwardenEngine& engine, HushwardenEngine::Detector& d, bool hard)
{
    engine.smoothRowWith<true> (d, hard);
}
}  // namespace
#endif

void HushwardenEngine::smoothRow (Detector& d, bool hard)
{
#if HUSH_WIDE_VARIANT
    if (wideCpu())
    {
        smoothRowWide (*this, d, hard);
        return;
    }
#endif
    smoothRowWith<false> (d, hard);
}

void HushwardenEngine::runningExtreme (const std::vector<float>& source, int radius, std::vector<float>& out,
                                       bool wantMax)
{
    // Only the levels up to the window's own are needed.
    const int r = limit (radius, 0, 63);
    const int width = std::min (2 * r + 1, analysedBins);
    const int k = std::min<int> (floorLog2[(size_t) width], pyramidLevels - 1);
    const auto run = windowRun (0, analysedBins, r, analysedBins - 1);
    widePass (
        [&]() HUSH_LAMBDA_INLINE
        {
            buildPyramid (*this, source, wantMax, k);
            pyramidWindows (*this, &run, 1, out, wantMax);
        });
}

void HushwardenEngine::updateWindowRuns()
{
    const int bins = analysedBins;
    maxWidthRunCount = 0;
    if ((int) maxHalfWidth.size() < bins || (int) maxWidthRuns.size() < bins)
        return;
    for (int i = 0; i < bins;)
    {
        const int r = limit (maxHalfWidth[(size_t) i], 0, 63);
        int end = i + 1;
        while (end < bins && limit (maxHalfWidth[(size_t) end], 0, 63) == r)
            ++end;
        maxWidthRuns[(size_t) maxWidthRunCount++] = windowRun (i, end, r, bins - 1);
        i = end;
    }
}

void HushwardenEngine::slidingQuantile (const std::vector<float>& source, const std::vector<int32_t>& radii,
                                        std::vector<float>& out, bool hard)
{
    quantileWindows (*this, source, radii, hard, [&out] (int bin, float value, bool) { out[(size_t) bin] = value; });
}
}  // namespace Wembrix::DSP

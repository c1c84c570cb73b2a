// Row analysis: prominent peaks of the row spectrum, harmonic series fitted to them (with
// stiff-string inharmonicity) and, for series that persist from one hop to the next, the per-bin
// protection that keeps the partials of a sustained pitch from being cut like resonances.
#include "engine/EngineMath.h"
#include "engine/HarmonicFit.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace Wembrix::DSP
{
namespace
{
constexpr int maxScanCandidates = 12;
constexpr int maxAnchorCandidates = 3;
constexpr int maxPitchesPerHop = 6;

struct PitchCandidate
{
    double f0 = 0.0;  // bins
    double score = 0.0;
    int present = 0;  // harmonics 1..6 near a peak
    bool anchor = false;
};

// Candidate pitches of one hop: anchors first, then the scan in score order.
struct CandidateList
{
    std::array<PitchCandidate, maxAnchorCandidates + maxScanCandidates> items;
    int anchors = 0;
    int count = 0;
};

// A least-squares line of level over log2 frequency through the found partials, weighted.
struct LevelLine
{
    double slope = 0.0, offset = 0.0;
    double at (double x) const noexcept { return slope * x + offset; }
};

template <typename Weight>
LevelLine fitLevelLine (const int32_t* bins, const float* levels, const double* x, int count, Weight weight)
{
    double sw = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int i = 0; i < count; ++i)
        if (bins[i] >= 0)
        {
            const double w = weight (i);
            sw += w;
            sx += w * x[i];
            sy += w * levels[i];
            sxx += w * x[i] * x[i];
            sxy += w * x[i] * levels[i];
        }
    LevelLine line;
    const double det = sw * sxx - sx * sx;
    if (det > 1e-12)
    {
        line.slope = (sw * sxy - sx * sy) / det;
        line.offset = (sy - line.slope * sx) / sw;
    }
    else if (sw > 0.0)
    {
        line.offset = sy / sw;
    }
    return line;
}

// Bit j set where p[j] is above 0 (a peak), for j = 0..15.
inline uint32_t peakMask16 (const float* p) noexcept
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128 zero = _mm_setzero_ps();
    const auto bits = [p, zero] (int j)
    { return (uint32_t) _mm_movemask_ps (_mm_cmpgt_ps (_mm_loadu_ps (p + j), zero)); };
    return bits (0) | bits (4) << 4 | bits (8) << 8 | bits (12) << 12;
#else
    uint32_t mask = 0;
    for (int j = 0; j < 16; ++j)
        mask |= (uint32_t) (p[j] > 0.0f) << j;
    return mask;
#endif
}

// Marks the peaks of the row with their prominence and returns how many there are.
int markPeaks (HushwardenEngine& e, float top, bool anchors)
{
    const int last = e.analysedBins - 1;
    float* prominence = e.peakProminence.data();
    prominence[0] = 0.0f;
    prominence[last] = 0.0f;
    e.peakPosition[0] = 0.0;  // bin 0 stands for "no peak" in the pitch refinement's sums
    // The test of every bin without branches (it vectorises); a peak's prominence is at least 12.
    widePass (
        [&e, top, last]() HUSH_LAMBDA_INLINE
        {
            const float* __restrict level = e.rowLevelDb.data();
            const float* __restrict valley = e.valleyDb.data();
            const float* __restrict envelope = e.envelopeDb.data();
            float* __restrict out = e.peakProminence.data();
            for (int i = 1; i < last; ++i)
            {
                const float l = level[i];
                const float rise = l - valley[i];
                const bool peak = (l >= top - 60.0f) & (l >= envelope[i] - 20.0f) & (l >= level[i - 1])
                    & (l >= level[i + 1]) & (rise >= 12.0f);
                out[i] = peak ? std::min (rise, 40.0f) : 0.0f;
            }
        });
    // The candidate fits look for the first strongest peak near a harmonic and read its refined
    // position many times: both are settled once here, walking the sparse peaks in ascending order.
    int32_t* near2 = e.strongestNear2.data();
    int32_t* near4 = e.strongestNear4.data();
    std::fill_n (near2, last + 1, -1);
    std::fill_n (near4, last + 1, -1);
    const auto claim = [prominence, last] (int32_t* nearest, int peak, int reach)
    {
        for (int c = std::max (peak - reach, 0); c <= std::min (peak + reach, last); ++c)
            if (nearest[c] < 0 || prominence[peak] > prominence[nearest[c]])
                nearest[c] = peak;
    };
    int peaks = 0;
    const auto visit = [&] (int i)
    {
        if (prominence[i] <= 0.0f)
            return;
        ++peaks;
        e.peakPosition[(size_t) i] = e.refinePeak (i);
        if (anchors)
            e.refinedPeakPos[(size_t) i] = e.peakPosition[(size_t) i];
        claim (near2, i, 2);
        claim (near4, i, 4);
    };
    // Most bins are no peak: sixteen at a time give a mask of their peaks, and only its set bits
    // are visited, in ascending order. A test per bin would be a branch the row's peaks make hard
    // to predict.
    int i = 1;
    for (; i + 16 <= last; i += 16)
        for (uint32_t mask = peakMask16 (prominence + i); mask != 0; mask &= mask - 1)
            visit (i + std::countr_zero (mask));
    for (; i < last; ++i)
        visit (i);
    return peaks;
}

// Harmonics 1..6 of f that lie near a peak.
int harmonicsPresent (const HushwardenEngine& e, double f)
{
    const int last = e.analysedBins - 1;
    int present = 0;
    for (int h = 1; h <= 6; ++h)
    {
        const auto b = (int) (h * f + 0.5);  // f > 0: truncation is the floor
        if (b > last)
            break;
        present += e.nearPeak[(size_t) b];
    }
    return present;
}

// Fundamentals in quarter-bin steps with two or more harmonics near peaks, at most 12,
// ordered by score (stable). The steps and their harmonics' bins are the prepared scan table.
void scanCandidates (const HushwardenEngine& e, double lo, CandidateList& list)
{
    PitchCandidate* scan = list.items.data() + list.anchors;
    int stored = 0;
    int latest = -1;
    int lowest = -1;  // the first of the lowest scores once all places are taken; -1 when not known
    const auto& steps = e.scanHarmonicBins;
    const double* hs = e.harmonicScore.data();
    for (int step = 0; step < e.scanStepCount; ++step)
    {
        const double f = lo + 0.25 * step;
        const auto& bins = steps[(size_t) step];
        double score = 0.0;
        int present = 0;
        if (bins[5] >= 0)
        {
            // All six harmonics in range (most steps): the same additions in the same order, and
            // the count of near harmonics read from the score, whose hundreds are that count (a
            // near bin adds 100 and at most 0.4 more).
            score = hs[bins[0]] + hs[bins[1]] + hs[bins[2]] + hs[bins[3]] + hs[bins[4]] + hs[bins[5]];
            present = (int) (score * 0.01);
        }
        else
        {
            for (int32_t b : bins)
            {
                if (b < 0)
                    break;
                present += e.nearPeak[(size_t) b];
                score += hs[b];
            }
        }
        if (present < 2)
            continue;
        const PitchCandidate c { f, score, present, false };
        if (latest >= 0 && std::abs (scan[latest].f0 - f) <= std::max (0.015 * f, 0.75))
        {
            if (score > scan[latest].score)
            {
                scan[latest] = c;
                lowest = -1;
            }
        }
        else if (stored < maxScanCandidates)
        {
            scan[stored] = c;
            latest = stored++;
        }
        else
        {
            if (lowest < 0)
            {
                lowest = 0;
                for (int i = 1; i < stored; ++i)
                    if (scan[i].score < scan[lowest].score)
                        lowest = i;
            }
            if (score > scan[lowest].score)
            {
                scan[lowest] = c;
                latest = lowest;
                lowest = -1;
            }
        }
    }
    // Insertion by shifting, the order of swaps: a swapped candidate would be stored and read back
    // in overlapping pieces at every step.
    for (int i = 1; i < stored; ++i)
    {
        const PitchCandidate moved = scan[i];
        int j = i;
        for (; j > 0 && moved.score > scan[j - 1].score; --j)
            scan[j] = scan[j - 1];
        scan[j] = moved;
    }
    list.count = list.anchors + stored;
}

// Harmonic anchors: low peaks that carry at least four of their first six harmonics.
void findAnchors (const HushwardenEngine& e, float top, double lo, double hi, CandidateList& list)
{
    const int last = e.analysedBins - 1;
    const int end = std::min (last, 18);
    for (int k = 1; k < end && list.anchors < maxAnchorCandidates; ++k)
    {
        if (e.peakProminence[(size_t) k] <= 0.0f || e.rowLevelDb[(size_t) k] < top - 30.0f)
            continue;
        const double w = e.peakPosition[(size_t) k];
        if (w < lo || w > hi)
            continue;
        const int present = harmonicsPresent (e, w);
        if (present >= 4)
            list.items[(size_t) list.anchors++] = { w, 0.0, present, true };
    }
}

// A scanned f0 moved to the prominence-weighted centre of its harmonics.
double refineScanPitch (const HushwardenEngine& e, double f0)
{
    const int last = e.analysedBins - 1;
    for (int count : { 4, 8, 16, 24 })
    {
        double num = 0.0, den = 0.0;
        for (int n = 1; n <= count && n * f0 <= last - 1; ++n)
        {
            const int centre = limit ((int) (n * f0 + 0.5), 1, last - 1);  // f0 > 0
            // The first strongest peak within 4 bins (bins 0 and last are never peaks).
            // Where there is none, bin 0 (prominence 0, position 0) adds +0 to both sums, which
            // leaves them as they are: no branch that the peaks make hard to predict.
            const int best = std::max (e.strongestNear4[(size_t) centre], 0);
            const float bestProminence = e.peakProminence[(size_t) best];
            num += bestProminence * n * e.peakPosition[(size_t) best];
            den += bestProminence * (double) n * n;
        }
        if (den > 0.0)
            f0 = num / den;
    }
    return f0;
}

// Harmonic anchors refine a fit: in the first pass the partial whose omission fits the rest best
// is left out when it misses that fit by more than 0.25 bin; later passes refit without the
// partials that miss the current model by more than 0.5 bin.
SeriesFit refineFitWithoutOutliers (const PartialSet& set, const SeriesFit& fit, int pass)
{
    const auto sumsWithout = [&set] (auto skip)
    {
        SeriesSums sums;
        int kept = 0;
        for (int i = 0; i <= set.highest; ++i)
            if (set.bin[(size_t) i] >= 0 && ! skip (i))
            {
                sums.add (set.weight[(size_t) i], i + 1, set.position[(size_t) i]);
                ++kept;
            }
        return std::pair { sums, kept };
    };
    const auto miss = [&set] (const SeriesFit& f, int i)
    { return std::abs (set.position[(size_t) i] - seriesPosition (f, i + 1)); };

    if (pass == 0)
    {
        if (set.found <= 3)
            return fit;
        SeriesFit best;
        int left = -1;
        double bestError = 0.0;
        for (int out = 0; out <= set.highest; ++out)
        {
            if (set.bin[(size_t) out] < 0)
                continue;
            const SeriesFit f = fitSeries (sumsWithout ([out] (int i) { return i == out; }).first);
            if (! f.valid || f.intercept <= 0.0)
                continue;
            double error = 0.0;
            for (int i = 0; i <= set.highest; ++i)
                if (i != out && set.bin[(size_t) i] >= 0)
                    error += set.weight[(size_t) i] * std::pow (miss (f, i), 2.0);
            if (left < 0 || error < bestError)
            {
                best = f;
                left = out;
                bestError = error;
            }
        }
        return left >= 0 && miss (best, left) > 0.25 ? best : fit;
    }

    const auto [sums, kept] = sumsWithout ([&] (int i) { return miss (fit, i) > 0.5; });
    const SeriesFit f = fitSeries (sums);
    return kept >= 2 && f.valid && f.intercept > 0.0 ? f : fit;
}

struct SeriesResult
{
    double f0 = 0.0;
    double coverage = 0.0;
    int span = 0;
};

// One candidate: the fit passes, the choice between the harmonic and the
// inharmonic partial set, and the acceptance tests. Returns false when the candidate fails.
bool fitCandidate (const HushwardenEngine& e, double f0, bool anchor, bool anchors, PartialSet& chosen,
                   PartialSet& scratch, SeriesResult& result)
{
    // The first fit pass takes the first harmonics of the baseline: they are collected once, and
    // the baseline carries on from them.
    const int firstCount = firstPassCount (2000.0 / f0);
    e.collectPartials (f0, 0.0, firstCount, scratch);
    PartialSet& baseline = chosen;
    baseline = scratch;
    e.collectPartials (f0, 0.0, PartialSet::capacity, baseline, true);
    const double baselineDeviation = baseline.medianDeviation();

    // A collection depends only on (f0, inharmonicity, count), and a fit pass after the first only
    // on its collection: a collection already made is copied or kept, and once a pass hands its
    // own inputs on, the passes left would repeat it.
    const double baselineF0 = f0;
    double inharmonicity = 0.0;
    double collectedF0 = 0.0, collectedInharmonicity = 0.0;
    int collectedCount = 0;
    for (int pass = 0; pass < 4; ++pass)
    {
        const int count = pass == 0 ? firstCount : PartialSet::capacity;
        if (pass > 0 && f0 == baselineF0 && inharmonicity == 0.0)
            scratch = baseline;
        else if (pass > 0)
            e.collectPartials (f0, inharmonicity, count, scratch);
        collectedF0 = f0;
        collectedInharmonicity = inharmonicity;
        collectedCount = count;
        if (anchor && pass == 0 && 10 * scratch.found < 7 * scratch.tried)
            return false;
        if (scratch.found < 2)
            break;
        SeriesFit fit = fitSeries (scratch.sums);
        if (! fit.valid || fit.intercept <= 0.0)
            break;
        if (anchors)
            fit = refineFitWithoutOutliers (scratch, fit, pass);
        const double root = std::sqrt (fit.intercept);
        if (std::abs (root - f0) < 0.03 * f0)
            f0 = root;
        inharmonicity = limit (fit.slope / fit.intercept, 0.0, 0.002);
        if (pass > 0 && f0 == collectedF0 && inharmonicity == collectedInharmonicity)
            break;
    }

    if (inharmonicity > 1e-7)
    {
        if (collectedCount != PartialSet::capacity || collectedF0 != f0 || collectedInharmonicity != inharmonicity)
            e.collectPartials (f0, inharmonicity, PartialSet::capacity, scratch);
        if (inharmonicSetWins (scratch, baseline, baselineDeviation))
            chosen = scratch;
    }

    // Coverage of at least 0.45, 0.7 for an anchor.
    if (! (anchor ? acceptsSeries (chosen, 0.5, 7, 10) : acceptsSeries (chosen, 0.5, 9, 20)))
        return false;
    const int span = chosen.highest + 1;
    result = { f0, (double) chosen.found / span, span };
    return true;
}
}  // namespace

double HushwardenEngine::refinePeak (int i) const
{
    if (i <= 0 || i >= analysedBins - 1)
        return i;
    const float* l = rowLevelDb.data();
    const float c = l[i - 1] - 2.0f * l[i] + l[i + 1];
    if (! (c < -1e-9f))
        return i;
    return i + limit ((double) ((l[i - 1] - l[i + 1]) * 0.5f / c), -0.5, 0.5);
}

std::pair<double, double> HushwardenEngine::pitchRange() const noexcept
{
    const double binHz = sampleRate / fftSize;
    return { std::max (55.0 / binHz, 1.0), std::min (0.5 * (analysedBins - 1), 2000.0 / binHz) };
}

void HushwardenEngine::prepareHarmonicScan()
{
    const int last = analysedBins - 1;
    const auto [lo, hi] = pitchRange();
    scanHarmonicBins.clear();
    for (int step = 0;; ++step)
    {
        const double f = lo + 0.25 * step;
        if (f > hi)
            break;
        std::array<int32_t, 6> bins;
        bins.fill (-1);
        for (int h = 1; h <= 6; ++h)
        {
            const auto b = (int) (h * f + 0.5);  // f > 0: truncation is the floor
            if (b > last)
                break;
            bins[(size_t) h - 1] = b;
        }
        scanHarmonicBins.push_back (bins);
    }
    scanStepCount = (int32_t) scanHarmonicBins.size();
}

void HushwardenEngine::analyseRow (Detector& d, int row, int channelCount, bool midSide)
{
    const int bins = analysedBins;
    const int last = bins - 1;
    std::fill_n (detectionOffsetUpdate.begin(), bins, 0.0f);  // only the analysed bins are read
    runningExtreme (rowLevelDb, 8, valleyDb, false);
    runningExtreme (rowLevelDb, 12, envelopeDb, true);
    const float top = maxLevelDb;  // the hop measured the row's loudest bin

    const bool anchors = switches.isOn (EngineSwitches::harmAnchors) && ! refinedPeakPos.empty();
    if (markPeaks (*this, top, anchors) < 3)
    {
        d.recentPitches = {};
    }
    else
    {
        // The largest prominence within 4 bins: a bin that is no peak has prominence 0 and a peak
        // at least 12, so the largest of the nine values is the one the strongest peak there has,
        // found without looking the peak up (a loop that vectorises).
        // Only the bins of harmonics 1 to 6 of a pitch in range are read.
        const auto [lo, hi] = pitchRange();
        const int reach = std::min (last, (int) (6.0 * hi + 0.5));
        widePass (
            [this, last, reach]() HUSH_LAMBDA_INLINE
            {
                // Plain pointers: byte stores through the vectors would make every pointer reload.
                const float* __restrict prominence = peakProminence.data();
                uint8_t* __restrict near = nearPeak.data();
                double* __restrict score = harmonicScore.data();
                const auto put = [near, score] (int k, float spread) HUSH_LAMBDA_INLINE
                {
                    const int isNear = spread > 0.0f ? 1 : 0;
                    near[k] = (uint8_t) isNear;
                    // A bin's share of a candidate's scan score, the same for every candidate.
                    score[k] = spread * 0.01 + isNear * 100.0;
                };
                const auto spreadAt = [prominence, last] (int k) HUSH_LAMBDA_INLINE
                {
                    float spread = 0.0f;
                    for (int j = std::max (k - 4, 0); j <= std::min (k + 4, last); ++j)
                        spread = std::max (spread, prominence[j]);
                    return spread;
                };
                int k = 0;
                for (; k <= std::min (reach, 3); ++k)
                    put (k, spreadAt (k));
                for (const int inner = std::min (reach, last - 4); k <= inner; ++k)
                {
                    const float* p = prominence + k;
                    const float spread =
                        std::max (std::max (std::max (std::max (p[-4], p[-3]), std::max (p[-2], p[-1])),
                                            std::max (std::max (p[0], p[1]), std::max (p[2], p[3]))),
                                  p[4]);
                    put (k, spread);
                }
                for (; k <= reach; ++k)
                    put (k, spreadAt (k));
            });

        CandidateList list;
        if (anchors)
            findAnchors (*this, top, lo, hi, list);
        scanCandidates (*this, lo, list);

        std::array<double, maxPitchesPerHop> pitches {};
        int pitchCount = 0;
        PartialSet chosen, scratch;
        // Scan candidates often refine to the same fundamental. A fundamental fitted once in this
        // hop gives the same result again: rejected once, rejected again; accepted once, it now
        // lies within 3 % of an accepted pitch. Either way it changes nothing a second time.
        std::array<double, maxAnchorCandidates + maxScanCandidates> fitted {};
        int fittedCount = 0;
        for (int c = 0; c < list.count && pitchCount < maxPitchesPerHop; ++c)
        {
            const PitchCandidate& candidate = list.items[(size_t) c];
            if (! candidate.anchor && candidate.present < 4)
                break;
            double f0 = candidate.f0;
            if (! candidate.anchor)
            {
                f0 = refineScanPitch (*this, f0);
                if (f0 < lo / 2.0 || f0 > 2.0 * hi)
                    continue;
                if (std::find (fitted.begin(), fitted.begin() + fittedCount, f0) != fitted.begin() + fittedCount)
                    continue;
                fitted[(size_t) fittedCount++] = f0;
            }
            SeriesResult series;
            if (! fitCandidate (*this, f0, candidate.anchor, anchors, chosen, scratch, series))
                continue;
            const auto near = [&series] (double pitch, double within)
            { return pitch > 0.0 && std::abs (series.f0 - pitch) <= within * series.f0; };
            if (std::any_of (pitches.begin(), pitches.begin() + pitchCount, [&] (double p) { return near (p, 0.03); }))
                continue;

            pitches[(size_t) std::min (pitchCount, maxPitchesPerHop - 1)] = series.f0;
            ++pitchCount;
            if (std::any_of (d.recentPitches.begin(), d.recentPitches.end(), [&] (double p) { return near (p, 0.02); }))
            {
                const auto strength = (float) limit ((series.coverage - 0.45) / 0.25, 0.0, 1.0);
                fitHarmonicLevels (chosen.bin.data(), chosen.levelDb.data(), chosen.log2Freq.data(), series.span,
                                   strength, anchors, nullptr);
            }
        }
        if (anchors)
            processAnchorGroups();
        d.recentPitches = pitches;
    }

    if (switches.isOn (EngineSwitches::bassSeries) && bassRingLength > 0 && rebuildPass == 0 && row >= 0 && row < 2)
    {
        if (row == 0)
            bassPhase ^= 1;
        if (bassPhase == 1)
        {
            for (int s = 0; s < bassSeriesCount[(size_t) row]; ++s)
            {
                const BassSeries& series = bassSeries[(size_t) row][(size_t) s];
                fitHarmonicLevels (series.bins.data(), series.levels.data(), series.log2Freq.data(), series.count,
                                   series.strength, false, series.precise.data());
            }
        }
        else
        {
            analyseBassSeries (row, channelCount, midSide);
        }
    }

    widePass (
        [&]() HUSH_LAMBDA_INLINE
        {
            const float* __restrict update = detectionOffsetUpdate.data();
            float* __restrict offset = d.detectionOffsetDb.data();
            const float fall = detectionOffsetFall;
            for (int k = 0; k <= last; ++k)
                offset[k] = std::max (update[k], offset[k] * fall);
        });
}

void HushwardenEngine::collectPartials (double f0, double inharmonicity, int maxPartials, PartialSet& out,
                                        bool extend) const
{
    // A set that stopped short of its count ran past the analysed bins: the expected positions
    // only grow with n, so there is nothing left to extend.
    int start = 1;
    if (! extend)
        out.clear();
    else if (out.tried < out.triedLimit)
        return;
    else
        start = out.tried + 1;
    out.triedLimit = std::min (maxPartials, PartialSet::capacity);
    const int last = analysedBins - 1;
    const bool anchors = switches.isOn (EngineSwitches::harmAnchors) && ! refinedPeakPos.empty();
    int previous = out.highest >= 0 ? out.bin[(size_t) out.highest] : -1;
    for (int n = start; n <= out.triedLimit; ++n)
    {
        // sqrt (1) is 1 exactly: a harmonic series needs no root.
        const double expected = inharmonicity == 0.0 ? n * f0 : n * f0 * std::sqrt (1.0 + inharmonicity * n * n);
        if (expected > last - 1)
            break;
        ++out.tried;
        const int centre = roundNonNegative (expected);
        int chosen = -1;
        double nearest = 0.0;
        const int from = std::max (centre - 2, 1), to = std::min (centre + 2, last - 1);
        if (! anchors)
        {
            // The first strongest peak within 2 bins (bins 0 and last are never peaks).
            chosen = strongestNear2[(size_t) centre];
        }
        else
        {
            for (int b = from; b <= to; ++b)
            {
                const float p = peakProminence[(size_t) b];
                if (p <= 0.0f || b == previous)
                    continue;
                const double distance = std::abs (refinedPeakPos[(size_t) b] - expected);
                if (chosen < 0 || distance < nearest || (distance == nearest && p > peakProminence[(size_t) chosen]))
                {
                    chosen = b;
                    nearest = distance;
                }
            }
        }
        if (chosen < 0)
            continue;
        out.add (n - 1, chosen, rowLevelDb[(size_t) chosen], binLog2[(size_t) chosen] + partialLog2Offset,
                 peakPosition[(size_t) chosen], expected, peakProminence[(size_t) chosen]);
        previous = chosen;
    }
}

void HushwardenEngine::fitHarmonicLevels (const int32_t* bins, const float* levels, const double* log2Freq, int count,
                                          float strength, bool anchorMode, const double* precisePositions)
{
    count = std::min (count, PartialSet::capacity);
    const int last = analysedBins - 1;
    const LevelLine first = fitLevelLine (bins, levels, log2Freq, count, [] (int) { return 1.0; });
    const LevelLine line = fitLevelLine (bins, levels, log2Freq, count,
                                         [&] (int i) { return levels[i] > first.at (log2Freq[i]) + 6.0 ? 0.15 : 1.0; });

    AnchorGroup* group =
        anchorMode && anchorGroupCount < (int) anchorGroups.size() ? &anchorGroups[(size_t) anchorGroupCount] : nullptr;
    for (int n = 0; n < count; ++n)
    {
        const int g = bins[n];
        if (g < 0)
            continue;
        std::array<float, 7> residuals;
        int k = 0;
        for (int j = std::max (n - 3, 0); j <= std::min (n + 3, count - 1); ++j)
            if (bins[j] >= 0)
                residuals[(size_t) k++] = (float) (levels[j] - line.at (log2Freq[j]));
        const auto expected = (float) (line.at (log2Freq[n]) + lowerMedian (residuals.data(), k));
        if (! (expected > referenceDb[(size_t) g]))
            continue;

        if (precisePositions != nullptr)
        {
            float neighbour = -1e30f;
            if (n > 0 && bins[n - 1] >= 0)
                neighbour = levels[n - 1];
            if (n + 1 < count && bins[n + 1] >= 0)
                neighbour = std::max (neighbour, levels[n + 1]);
            protectBassPartial (precisePositions[n], expected, levels[n], neighbour, strength);
        }
        else if (anchorMode)
        {
            if (group != nullptr && group->count < (int) group->bin.size())
            {
                const auto i = (size_t) group->count++;
                group->bin[i] = g;
                group->expectedDb[i] = expected;
                group->refinedPosition[i] = refinePeak (g);
                group->isNew[i] = isPartial[(size_t) g] == 0 ? 1 : 0;
                isPartial[(size_t) g] = 1;
            }
        }
        else
        {
            for (int j = std::max (g - 6, 0); j <= std::min (g + 6, last); ++j)
            {
                const float protection =
                    std::max (std::min (rowLevelDb[(size_t) j], expected) - referenceDb[(size_t) j], 0.0f) * strength
                    * partialTaper (std::abs (j - g));
                detectionOffsetUpdate[(size_t) j] = std::max (detectionOffsetUpdate[(size_t) j], protection);
            }
        }
    }

    if (group != nullptr && precisePositions == nullptr)
    {
        group->strength = strength;
        if (group->count > 0)
            ++anchorGroupCount;
    }
}
}  // namespace Wembrix::DSP

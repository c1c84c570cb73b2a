// Bass series: persistent low harmonic series found at four times the frame's frequency
// resolution in a long transform of the bass ring, whose partials are protected in the lowest
// analysis bins, where the frame transform cannot resolve them.
#include "engine/EngineMath.h"
#include "engine/HarmonicFit.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr int bassLength = 8192;
constexpr int maxBassPeaks = 160;
constexpr int maxBassCandidates = 3;
constexpr int maxBassSeries = 2;

// bassPower of the row's source: left or the louder channel per bin for a linked row, mid and
// side or left and right for two rows.
void measureBassPower (HushwardenEngine& e, int row, int channelCount, bool midSide)
{
    const bool twoRows = e.stereoMode != 0 && channelCount == 2;
    const bool both = ! twoRows && channelCount == 2 && e.bassRingDiffers != 0;
    const int source = twoRows ? (midSide ? 2 + row : row) : 0;
    e.computeBassSpectrum (e.bassSpectrum[0].data(), source);
    if (both)
        e.computeBassSpectrum (e.bassSpectrum[1].data(), 1);
    widePass (
        [&e, both]() HUSH_LAMBDA_INLINE
        {
            const float* __restrict first = e.bassSpectrum[0].data();
            const float* __restrict second = e.bassSpectrum[1].data();
            float* __restrict power = e.bassPower.data();
            const int end = e.bassTopBin + 1;
            if (both)
                for (int k = 0; k <= end; ++k)
                    power[k] = std::max (std::max (powerAt (first, k), powerAt (second, k)), 1e-14f);
            else
                for (int k = 0; k <= end; ++k)
                    power[k] = std::max (powerAt (first, k), 1e-14f);
        });
}

// Peaks that stand 12 dB above the lowest and within 20 dB of the highest power around them,
// with parabolic positions; returns the largest power over bins 1..bassTopBin.
float findBassPeaks (HushwardenEngine& e)
{
    const int top = e.bassTopBin;
    const float* p = e.bassPower.data();
    float highest = 0.0f;
    widePass (
        [&e, p, top, &highest]() HUSH_LAMBDA_INLINE
        {
            float* __restrict lowestNear = e.bassLowest.data();
            float* __restrict loudestNear = e.bassLoudest.data();
            // The largest in four lanes: the powers are finite, so it is the same value in any order.
            std::array<float, 4> lanes {};
            int first = 1;
            for (; first + 4 <= top + 1; first += 4)
                for (size_t lane = 0; lane < 4; ++lane)
                    lanes[lane] = std::max (lanes[lane], p[first + (int) lane]);
            highest = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
            for (; first <= top; ++first)
                highest = std::max (highest, p[first]);

            // The lowest and the loudest power within 6 bins of every bin, in passes that vectorise.
            // The powers are finite and positive, so the order they are compared in does not matter.
            const auto extremes = [&] (int k) HUSH_LAMBDA_INLINE
            {
                float lowest = p[k], loudest = p[k];
                for (int j = std::max (k - 6, 0); j <= std::min (k + 6, top + 1); ++j)
                {
                    lowest = std::min (lowest, p[j]);
                    loudest = std::max (loudest, p[j]);
                }
                lowestNear[k] = lowest;
                loudestNear[k] = loudest;
            };
            const int innerLo = 6, innerHi = top - 5;  // windows whole inside 0..top + 1
            for (int k = 2; k < std::min (innerLo, top); ++k)
                extremes (k);
            for (int k = innerLo; k <= innerHi; ++k)
            {
                float lowest = p[k - 6], loudest = p[k - 6];
                for (int j = -5; j <= 6; ++j)
                {
                    lowest = std::min (lowest, p[k + j]);
                    loudest = std::max (loudest, p[k + j]);
                }
                lowestNear[k] = lowest;
                loudestNear[k] = loudest;
            }
            for (int k = std::max (innerHi + 1, 2); k <= top - 1; ++k)
                extremes (k);
        });

    const float* lowestNear = e.bassLowest.data();
    const float* loudestNear = e.bassLoudest.data();
    e.bassPeakCount = 0;
    // The prominence waits for the first collection that takes the peak: most peaks are never taken.
    const auto addPeak = [&] (int k)
    {
        const float below = 10.0f * std::log10 (p[k - 1]);
        const float centre = 10.0f * std::log10 (p[k]);
        const float above = 10.0f * std::log10 (p[k + 1]);
        const float c = below - 2.0f * centre + above;
        const float delta = c < -1e-9f ? limit ((below - above) * 0.5f / c, -0.5f, 0.5f) : 0.0f;
        e.bassPeaks[(size_t) e.bassPeakCount++] = { k + (double) delta, centre - (below - above) * 0.25f * delta,
                                                    centre, k };
    };
    // The peak test of a bin without branches. Most bins are no peak: four at a time pass one
    // test, and only a group that holds a peak is looked at bin by bin.
    const float least = 1e-6f * highest;
    const auto isPeak = [p, lowestNear, loudestNear, least] (int k)
    {
        return ! (p[k] < least) & ! (p[k] < p[k - 1]) & ! (p[k] < p[k + 1]) & ! (p[k] < 15.848932f * lowestNear[k])
            & ! (p[k] < 0.01f * loudestNear[k]);
    };
    for (int k = 2; k <= top - 1 && e.bassPeakCount < maxBassPeaks;)
    {
        if (k + 3 <= top - 1 && ! (isPeak (k) | isPeak (k + 1) | isPeak (k + 2) | isPeak (k + 3)))
        {
            k += 4;
            continue;
        }
        for (const int end = std::min (k + 3, top - 1); k <= end && e.bassPeakCount < maxBassPeaks; ++k)
            if (isPeak (k))
                addPeak (k);
    }
    return highest;
}

// The prominence-weighted fundamental of a partial set, or f0 when nothing was found.
double weightedFundamental (const PartialSet& set, double f0)
{
    double num = 0.0, den = 0.0;
    for (int i = 0; i <= set.highest; ++i)
        if (set.bin[(size_t) i] >= 0)
        {
            const int n = i + 1;
            num += set.weight[(size_t) i] * n * set.position[(size_t) i];
            den += set.weight[(size_t) i] * (double) n * n;
        }
    return den > 0.0 ? num / den : f0;
}

struct BassFit
{
    double f0 = 0.0;  // bass bins
    double coverage = 0.0;
};

// Refinement, fit passes, set choice and acceptance of one candidate.
bool fitBassCandidate (HushwardenEngine& e, double f0, PartialSet& chosen, PartialSet& scratch, BassFit& result)
{
    const double tolerance = limit (0.3 * f0, 0.5, 2.0);
    for (int count : { 4, 8, PartialSet::capacity })
    {
        e.collectBassPartials (f0, 0.0, count, tolerance, scratch);
        f0 = weightedFundamental (scratch, f0);
    }

    PartialSet& baseline = chosen;
    e.collectBassPartials (f0, 0.0, PartialSet::capacity, tolerance, baseline);
    const double baselineDeviation = baseline.medianDeviation();

    double inharmonicity = 0.0;
    for (int pass = 0; pass < 3; ++pass)
    {
        const int count =
            pass == 0 ? firstPassCount (1000.0 * tolerance / f0) : PartialSet::capacity;
        e.collectBassPartials (f0, inharmonicity, count, tolerance, scratch);
        if (scratch.found < 3)
            break;
        const SeriesFit fit = fitSeries (scratch.sums);
        if (! fit.valid || fit.intercept <= 0.0)
            break;
        const double root = std::sqrt (fit.intercept);
        if (std::abs (root - f0) < 0.03 * f0)
            f0 = root;
        inharmonicity = limit (fit.slope / fit.intercept, 0.0, 0.002);
    }

    if (inharmonicity > 1e-7)
    {
        e.collectBassPartials (f0, inharmonicity, PartialSet::capacity, tolerance, scratch);
        if (inharmonicSetWins (scratch, baseline, baselineDeviation))
            chosen = scratch;
    }

    // Within 0.15 bass bin and a coverage of at least 0.7.
    if (! acceptsSeries (chosen, 0.15, 7, 10))
        return false;
    result = { f0, (double) chosen.found / (chosen.highest + 1) };
    return true;
}

// True when hz lies within 3 % of a whole multiple of one of the fundamentals.
bool isMultipleOfAny (double hz, const double* fundamentals, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const double r = hz / fundamentals[i];
        const double m = std::round (r);
        if (m >= 1.0 && std::abs (r - m) < 0.03 * r)
            return true;
    }
    return false;
}
}  // namespace

void HushwardenEngine::analyseBassSeries (int row, int channelCount, bool midSide)
{
    const auto r = (size_t) row;
    bassSeriesCount[r] = 0;
    measureBassPower (*this, row, channelCount, midSide);
    const float highest = findBassPeaks (*this);
    if (bassPeakCount < 3)
    {
        previousBassPitches[r] = {};
        return;
    }

    const double bassHz = sampleRate / ((double) bassLength * bassDecimation);
    const double binHz = sampleRate / fftSize;
    const float candidateFloorDb = 10.0f * std::log10 (highest) - 30.0f;
    std::array<double, maxBassCandidates> candidates {};
    int candidateCount = 0;
    for (int i = 0; i < bassPeakCount && candidateCount < maxBassCandidates; ++i)
    {
        const BassPeak& peak = bassPeaks[(size_t) i];
        const double hz = peak.position * bassHz;
        if (hz > 200.0)
            break;
        if (hz >= 30.0 && peak.levelDb >= candidateFloorDb)
            candidates[(size_t) candidateCount++] = peak.position;
    }

    std::array<double, maxBassSeries> passed {};
    int passedCount = 0;
    std::array<double, maxBassSeries> stored {};
    PartialSet chosen, scratch;
    for (int c = 0; c < candidateCount && bassSeriesCount[r] < maxBassSeries; ++c)
    {
        BassFit fit;
        if (! fitBassCandidate (*this, candidates[(size_t) c], chosen, scratch, fit))
            continue;
        const double hz = fit.f0 * bassHz;
        if (isMultipleOfAny (hz, stored.data(), bassSeriesCount[r]))
            continue;
        if (passedCount < maxBassSeries)
            passed[(size_t) passedCount++] = hz;

        const auto& previous = previousBassPitches[r];
        if (std::none_of (previous.begin(), previous.end(),
                          [hz] (double p) { return p > 0.0 && std::abs (hz - p) <= 0.02 * hz; }))
            continue;

        BassSeries& series = bassSeries[r][(size_t) bassSeriesCount[r]];
        stored[(size_t) bassSeriesCount[r]++] = hz;
        for (int i = 0; i < PartialSet::capacity; ++i)
        {
            const auto index = (size_t) i;
            if (chosen.bin[index] < 0)
            {
                series.bins[index] = -1;
                continue;
            }
            const double partialHz = chosen.position[index] * bassHz;
            series.bins[index] = limit ((int32_t) std::lround (partialHz / binHz), 1, analysedBins - 2);
            series.levels[index] = chosen.levelDb[index];
            series.log2Freq[index] = std::log2 (partialHz / 1000.0);
            series.precise[index] = partialHz / binHz;
        }
        series.count = chosen.tried;
        series.strength = (float) limit ((fit.coverage - 0.45) / 0.25, 0.0, 1.0);
        fitHarmonicLevels (series.bins.data(), series.levels.data(), series.log2Freq.data(), series.count,
                           series.strength, false, series.precise.data());
    }
    previousBassPitches[r] = passed;
}

void HushwardenEngine::windowBassRing (int source)
{
    // One loop per source and per side of the ring's wrap, so that each vectorises.
    widePass (
        [this, source]() HUSH_LAMBDA_INLINE
        {
            const float* __restrict left = bassRing[0].data();
            const float* __restrict right = bassRing[1].data();
            const float* __restrict window = bassWindow.data();
            float* __restrict out = bassFftWork.data();
            const int start = bassRingPos & (bassLength - 1);
            const auto windowed = [&] (auto sampleAt) HUSH_LAMBDA_INLINE
            {
                for (int i = 0; i < bassLength - start; ++i)
                    out[i] = sampleAt (start + i) * window[i];
                for (int i = bassLength - start; i < bassLength; ++i)
                    out[i] = sampleAt (i - (bassLength - start)) * window[i];
            };
            if (source == 1)
                windowed ([right] (int j) HUSH_LAMBDA_INLINE { return right[j]; });
            else if (source == 2)
                windowed ([left, right] (int j) HUSH_LAMBDA_INLINE { return (left[j] + right[j]) * sqrtHalf; });
            else if (source == 3)
                windowed ([left, right] (int j) HUSH_LAMBDA_INLINE { return (left[j] - right[j]) * sqrtHalf; });
            else
                windowed ([left] (int j) HUSH_LAMBDA_INLINE { return left[j]; });
        });
}

void HushwardenEngine::computeBassSpectrum (float* out, int source)
{
    windowBassRing (source);
    bassFft.forward (bassFftWork.data(), out);
}

void HushwardenEngine::collectBassPartials (double f0, double inharmonicity, int maxPartials, double tolerance,
                                            PartialSet& out)
{
    out.clear();
    int cursor = 0;
    for (int n = 1; n <= std::min (maxPartials, PartialSet::capacity); ++n)
    {
        const double expected = n * f0 * std::sqrt (1.0 + inharmonicity * n * n);
        if (expected > bassTopBin - 1)
            break;
        ++out.tried;
        while (cursor < bassPeakCount && bassPeaks[(size_t) cursor].position < expected - tolerance)
            ++cursor;
        int best = -1;
        double nearest = 0.0;
        for (int j = cursor; j < bassPeakCount && bassPeaks[(size_t) j].position <= expected + tolerance; ++j)
        {
            const double distance = std::abs (bassPeaks[(size_t) j].position - expected);
            if (best < 0 || distance < nearest)
            {
                best = j;
                nearest = distance;
            }
        }
        if (best < 0)
            continue;
        BassPeak& peak = bassPeaks[(size_t) best];
        if (peak.prominenceDb < 0.0f)
            peak.prominenceDb = std::min (peak.centreDb - 10.0f * std::log10 (bassLowest[(size_t) peak.bin]), 40.0f);
        // No level fit reads a bass set's log2 frequencies: a stored series takes its own from the
        // partials' frequencies.
        out.add (n - 1, best, peak.levelDb, 0.0, peak.position, expected, peak.prominenceDb);
        cursor = best + 1;
    }
}

void HushwardenEngine::protectBassPartial (double x, float expectedDb, float levelDb, float neighbourDb, float strength)
{
    const float standing = std::min (levelDb - neighbourDb, levelDb - expectedDb);
    const float g = limit ((9.0f - standing) / 6.0f, 0.0f, 1.0f);

    const double hz = x * sampleRate / fftSize;
    float h = 1.0f;
    if (hz >= 250.0)
        h = 0.0f;
    else if (hz > 150.0)
        h = (float) (std::log (250.0 / hz) / std::log (250.0 / 150.0));
    h *= g;
    if (h <= 0.0f)
        return;
    h *= strength;

    const int first = std::max ((int) std::ceil (x - 2.0), 0);
    const int end = std::min ({ (int) std::floor (x + 2.0), slidingTopBin, analysedBins - 1 });
    for (int i = first; i <= end; ++i)
    {
        const double distance = std::abs (i - x);
        if (distance >= 1.25)
            continue;
        const auto k = distance <= 0.75 ? 1.0f : (float) ((1.25 - distance) * 2.0);
        const float lift =
            std::min (rowLevelDb[(size_t) i], expectedDb) - referenceDb[(size_t) i] - bassTiltDb[(size_t) i];
        detectionOffsetUpdate[(size_t) i] = std::max (detectionOffsetUpdate[(size_t) i], h * std::max (lift, 0.0f) * k);
    }
}
}  // namespace Wembrix::DSP

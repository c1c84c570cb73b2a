// The partials collected for one candidate pitch and the weighted fit of a stiff-string series
// u_n = n f0 sqrt(1 + B n^2) to them, shared by the row analysis and the bass series.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Wembrix::DSP
{
// Weighted sums of the regression y = Z + Y n^2 with y = (u / n)^2, so that Z = f0^2 and B = Y / Z.
struct SeriesSums
{
    double w = 0.0, wn2 = 0.0, wy = 0.0, wn4 = 0.0, wn2y = 0.0, wy2 = 0.0;

    // Inline: the collections add a partial at a time, many times a hop.
    void add (double weight, int harmonic, double position) noexcept
    {
        const double n2 = (double) harmonic * harmonic;
        const double ratio = position / harmonic;
        const double y = ratio * ratio;
        w += weight;
        wn2 += weight * n2;
        wy += weight * y;
        wn4 += weight * n2 * n2;
        wn2y += weight * n2 * y;
        wy2 += weight * y * y;
    }
};

struct SeriesFit
{
    bool valid = false;  // the determinant was above 1e-9 and the weights above 0
    double intercept = 0.0;  // Z
    double slope = 0.0;  // Y
};

SeriesFit fitSeries (const SeriesSums& sums) noexcept;
// The model position of harmonic n; 0 where the fit gives no real position.
double seriesPosition (const SeriesFit& fit, int harmonic) noexcept;
// Weighted R^2 of a fit over the sums it was made from; 0 when the positions do not vary.
double seriesRSquared (const SeriesSums& sums, const SeriesFit& fit) noexcept;

// Partials by index n - 1 for harmonics n = 1..24. Positions are in the bins of the transform
// the partials were found in; the row analysis stores FFT bins, the bass series peak indices.
struct PartialSet
{
    static constexpr int capacity = 24;

    std::array<int32_t, capacity> bin {};  // -1 when the harmonic was not found
    std::array<float, capacity> levelDb {};
    std::array<double, capacity> log2Freq {};  // log2 (frequency / 1000 Hz)
    std::array<double, capacity> position {};  // refined position u
    std::array<float, capacity> weight {};  // prominence, dB
    std::array<double, capacity> deviation {};  // |u - expected| in the order found
    int32_t tried = 0;
    int32_t found = 0;
    int32_t highest = -1;  // highest index found
    int32_t triedLimit = 0;  // the count the collection was asked for
    SeriesSums sums;

    PartialSet() noexcept { clear(); }
    void clear() noexcept;
    void add (int index, int32_t chosenBin, float level, double log2f, double u, double expected, float w) noexcept
    {
        bin[(size_t) index] = chosenBin;
        levelDb[(size_t) index] = level;
        log2Freq[(size_t) index] = log2f;
        position[(size_t) index] = u;
        weight[(size_t) index] = w;
        deviation[(size_t) found] = std::abs (u - expected);
        ++found;
        highest = std::max (highest, index);
        sums.add (w, index + 1, u);
        medianKnown = false;
    }

    // Lower median of the deviations (rank (k - 1) / 2), 1e9 when nothing was found. Several
    // tests read it from one set, so it is sorted out once per set.
    double medianDeviation() const noexcept;
    int deviationsWithin (double limit) const noexcept;

private:
    mutable double median = 0.0;
    mutable bool medianKnown = false;
};

// The set collected with the fitted inharmonicity replaces the harmonic baseline only when it has
// more than 5 partials, no fewer than the baseline, no larger median deviation and an R^2 of 0.9.
bool inharmonicSetWins (const PartialSet& inharmonic, const PartialSet& baseline, double baselineDeviation) noexcept;
// A pitched series: a span of 6 or more harmonics with 3 found, the median deviation and at least
// 60 % of the deviations within deviationLimit, and found / span at least coverageNum / coverageDen.
bool acceptsSeries (const PartialSet& set, double deviationLimit, int coverageNum, int coverageDen) noexcept;

// Share of a partial's protection at a distance of d bins: full up to 4, 2/3 at 5, 1/3 at 6.
inline float partialTaper (int distance) noexcept { return distance < 5 ? 1.0f : 1.0f - (float) (distance - 4) / 3.0f; }

// The partial count of a first fit pass: floor (cbrt (x)) limited to 3..8, for finite x, the same
// value as from std::cbrt, which it takes only within a hair of the cubes 64 .. 512.
int firstPassCount (double x) noexcept;

// Lower median (rank (k - 1) / 2) of up to 24 values; the values are sorted in place.
template <typename T>
T lowerMedian (T* values, int count) noexcept
{
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && values[j] < values[j - 1]; --j)
        {
            const T t = values[j];
            values[j] = values[j - 1];
            values[j - 1] = t;
        }
    return values[(count - 1) / 2];
}
}  // namespace Wembrix::DSP

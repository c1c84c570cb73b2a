// Weighted stiff-string fit of a collected partial series.
#include "engine/HarmonicFit.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Far from a cube, cbrt's error of a few ulps cannot move its floor, so the count is the number of
// cubes 64 .. 512 that x reaches. Near a cube the library's cbrt is not monotonic, so there the
// root itself is taken, as before.
constexpr double cubeBand = 1e-12;
}  // namespace

int firstPassCount (double x) noexcept
{
    // A root costs more than these comparisons, and the fits ask for this many times a hop.
    int count = 3;
    for (int k = 4; k <= 8; ++k)
    {
        const double cube = (double) k * k * k;
        if (std::abs (x - cube) <= cubeBand * cube)
            return std::clamp ((int) std::floor (std::cbrt (x)), 3, 8);
        count += x >= cube ? 1 : 0;
    }
    return count;
}

SeriesFit fitSeries (const SeriesSums& s) noexcept
{
    SeriesFit fit;
    const double det = s.wn4 * s.w - s.wn2 * s.wn2;
    if (! (det > 1e-9) || ! (s.w > 0.0))
        return fit;
    fit.slope = (s.wn2y * s.w - s.wy * s.wn2) / det;
    fit.intercept = (s.wy - fit.slope * s.wn2) / s.w;
    fit.valid = true;
    return fit;
}

double seriesPosition (const SeriesFit& fit, int harmonic) noexcept
{
    // A negative slope can take Z + Y n^2 below 0 for high harmonics: no real position there.
    const double n2 = (double) harmonic * harmonic;
    return harmonic * std::sqrt (std::max (fit.intercept + fit.slope * n2, 0.0));
}

double seriesRSquared (const SeriesSums& s, const SeriesFit& fit) noexcept
{
    if (! fit.valid || ! (s.w > 0.0))
        return 0.0;
    const double total = s.wy2 - s.wy * s.wy / s.w;
    if (! (total > 1e-12))
        return 0.0;
    const double residual = s.wy2 - fit.intercept * s.wy - fit.slope * s.wn2y;
    return 1.0 - std::max (residual, 0.0) / total;
}

void PartialSet::clear() noexcept
{
    bin.fill (-1);
    tried = found = triedLimit = 0;
    highest = -1;
    sums = {};
    medianKnown = false;
}

double PartialSet::medianDeviation() const noexcept
{
    if (found == 0)
        return 1e9;
    if (! medianKnown)
    {
        std::array<double, capacity> sorted = deviation;
        median = lowerMedian (sorted.data(), found);
        medianKnown = true;
    }
    return median;
}

int PartialSet::deviationsWithin (double limit) const noexcept
{
    int n = 0;
    for (int i = 0; i < found; ++i)
        if (deviation[(size_t) i] <= limit)
            ++n;
    return n;
}

bool inharmonicSetWins (const PartialSet& inharmonic, const PartialSet& baseline, double baselineDeviation) noexcept
{
    return inharmonic.found >= 3 && inharmonic.found >= baseline.found && inharmonic.found > 5
        && inharmonic.medianDeviation() <= baselineDeviation
        && seriesRSquared (inharmonic.sums, fitSeries (inharmonic.sums)) >= 0.9;
}

bool acceptsSeries (const PartialSet& set, double deviationLimit, int coverageNum, int coverageDen) noexcept
{
    const int span = set.highest + 1;
    return span >= 6 && set.found >= 3 && set.medianDeviation() <= deviationLimit
        && 5 * set.deviationsWithin (deviationLimit) >= 3 * set.found && coverageDen * set.found >= coverageNum * span;
}
}  // namespace Wembrix::DSP

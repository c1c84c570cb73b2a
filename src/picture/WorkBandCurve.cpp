// The work-band curve: one frequency, and the incremental evaluation over the picture's grid.
#include "picture/WorkBandCurve.h"

#include "engine/BandResponse.h"
#include "picture/PictureAxes.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
using DSP::WorkBand;

// Comparing bits makes -0 differ from 0 and an unchanged NaN equal to itself, so a NaN is not
// reported as a change on every call.
bool sameBits (float a, float b) { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }
bool sameBits (double a, double b) { return std::bit_cast<uint64_t> (a) == std::bit_cast<uint64_t> (b); }

// Pairs target 1 with 2 and 3 with 4; any other value maps to 3.
int partnerOf (int target) { return target == 1 ? 2 : target == 2 ? 1 : target == 3 ? 4 : 3; }

template <typename T>
void track (PictureCurve::Tracked<T>& tracked, size_t i, T value)
{
    // Writes the value and raises its flags only when the value differs.
    if (! sameBits (tracked.values[i], value))
    {
        tracked.values[i] = value;
        tracked.changed[i] = 1;
        tracked.anyChanged = true;
    }
}

template <>
void track (PictureCurve::Tracked<int32_t>& tracked, size_t i, int32_t value)
{
    if (tracked.values[i] != value)
    {
        tracked.values[i] = value;
        tracked.changed[i] = 1;
        tracked.anyChanged = true;
    }
}

template <typename T>
void reset (PictureCurve::Tracked<T>& tracked, size_t n, T fill, bool rebuild)
{
    // A rebuild resizes both arrays and flags every point; otherwise only the flags are cleared
    // and the values are kept for the next comparison.
    if (rebuild)
    {
        tracked.values.assign (n, fill);
        tracked.changed.assign (n, 1);
        tracked.anyChanged = n > 0;
        return;
    }
    std::fill (tracked.changed.begin(), tracked.changed.end(), 0);
    tracked.anyChanged = false;
}
}  // namespace

float curveDb (float product)
{
    // 12 x log2: a product of 0.5 gives -12 and 2 gives +12; 0 or below gives the floor.
    return product > 0.0f ? std::max (amountFloorDb, 12.0f * std::log2 (product)) : amountFloorDb;
}

int dominantTarget (const float response[5])
{
    int best = 0, zero = 0;
    float deviation = 0.0f;
    // Picks the target whose product lies furthest from 1 in octaves, and an earlier target wins
    // ties; e.g. products 0.5, 1, 4, 1 pick target 3.
    for (int t = 1; t <= 4; ++t)
    {
        const float p = response[t];
        if (p == 1.0f)
            continue;
        if (p <= 0.0f)
        {
            if (zero == 0)
                zero = t;
            continue;
        }
        const float d = std::abs (std::log2 (p));
        if (d > deviation)
        {
            deviation = d;
            best = t;
        }
    }
    if (best != 0)
        return best;
    // Only zero products and exact 1s are left: the first zeroed target is picked, unless its
    // partner is positive, which then means 1.
    if (zero != 0)
        return response[partnerOf (zero)] > 0.0f ? 0 : zero;
    return 0;
}

float bandSetCurveDb (const WorkBand* bands, double hz, uint8_t law)
{
    float a = DSP::workBandWeightAt (bands, hz, law);
    float response[5] = { 1.0f };
    for (int t = 1; t <= 4; ++t)
        response[t] = DSP::cutProductAt (bands, t, hz);
    const int t = dominantTarget (response);
    // The weight is scaled by the product of the dominant target only.
    if (t != 0)
        a *= response[t];
    return curveDb (a);
}

float bandSetCurveDb (const WorkBand* bands, double hz)
{
    return bandSetCurveDb (bands, hz, DSP::bandLawSetting.load (std::memory_order_relaxed));
}

void PictureCurve::compute (const WorkBand* bands, const std::vector<double>& grid, float editorWidth)
{
    compute (bands, grid, editorWidth, DSP::bandLawSetting.load (std::memory_order_relaxed));
}

void PictureCurve::compute (const WorkBand* bands, const std::vector<double>& grid, float editorWidth, uint8_t law)
{
    const float c = pictureUnitC (editorWidth);
    const auto plot = pictureBounds (editorWidth);
    // The vertical range is derived from the unit c, so it changes with the editor width.
    const float top = plot.getY() + 3.0f * c + 18.5f * c + c;
    const float height = std::max (1.0f, plot.getBottom() - 2.2f * c - top);
    const size_t n = grid.size();

    // Any change in geometry, scale, law or grid invalidates every band cache and marks all
    // points.
    bool rebuild = ! valid || builtGrid.size() != n || ! sameBits (builtX, plot.getX()) || ! sameBits (builtTop, top)
        || ! sameBits (builtWidth, plot.getWidth()) || ! sameBits (builtHeight, height)
        || ! sameBits (builtScale, amountCeilingDb) || builtLaw != law;
    for (size_t i = 0; ! rebuild && i < n; ++i)
        rebuild = ! sameBits (builtGrid[i], grid[i]);

    if (rebuild)
    {
        builtGrid = grid;
        builtX = plot.getX();
        builtTop = top;
        builtWidth = plot.getWidth();
        builtHeight = height;
        builtScale = amountCeilingDb;
        builtLaw = law;
        for (auto& cache : bandCache)
            cache.valid = false;
        marked.assign (n, 1);
    }
    else
        std::fill (marked.begin(), marked.end(), 0);
    reset (stereoWeight, n, 1.0f, rebuild);
    for (auto& products : targetProducts)
        reset (products, n, 1.0f, rebuild);
    reset (levelDb, n, 0.0f, rebuild);
    reset (y, n, 0.0f, rebuild);
    reset (target, n, 0, rebuild);
    reset (kind, n, 0, rebuild);

    bandsEvaluated = 0;
    // The band count is bandCache.size(), so bands must hold at least that many entries.
    for (size_t b = 0; b < bandCache.size(); ++b)
    {
        auto& cache = bandCache[b];
        const auto& band = bands[b];
        if (cache.valid && cache.band == band)
            continue;
        ++bandsEvaluated;
        const bool fresh = ! cache.valid || cache.boost.size() != n;
        if (fresh)
        {
            cache.boost.assign (n, 0.0f);
            cache.cut.assign (n, 1.0f);
        }
        // A change of target or liveness changes how the values combine, so every point is marked
        // even when the values are the same.
        const bool everyPoint = fresh || cache.band.target != band.target || cache.band.isLive() != band.isLive();
        for (size_t i = 0; i < n; ++i)
        {
            const float u = band.boostAt (grid[i]);
            // At 0 Hz, and below, the cut is taken as 1.
            const float k = grid[i] > 0.0 ? band.cutAt (grid[i]) : 1.0f;
            if (everyPoint || ! sameBits (u, cache.boost[i]) || ! sameBits (k, cache.cut[i]))
                marked[i] = 1;
            cache.boost[i] = u;
            cache.cut[i] = k;
        }
        cache.band = band;
        cache.valid = true;
    }

    pointsCombined = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (marked[i] == 0)
            continue;
        ++pointsCombined;
        float response[5] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
        float stereoCut = 1.0f;
        DSP::BoostTerm term;
        for (size_t b = 0; b < bandCache.size(); ++b)
        {
            const auto& band = bandCache[b].band;
            if (! band.isLive())
                continue;
            const float u = bandCache[b].boost[i], k = bandCache[b].cut[i];
            if (band.target == WorkBand::stereo)
            {
                stereoCut *= k;
                term.add (u, law);
            }
            else
                response[band.target] *= k * (1.0f + 1.5f * u);
        }
        const float a = stereoCut * term.value();

        // Compared before track overwrites the values: when every product is unchanged, the
        // derived level, y, target and kind are left as they are.
        bool same = ! rebuild && sameBits (stereoWeight.values[i], a);
        for (int t = 0; t < 4; ++t)
            same = same && sameBits (targetProducts[(size_t) t].values[i], response[t + 1]);
        track (stereoWeight, i, a);
        for (int t = 0; t < 4; ++t)
            track (targetProducts[(size_t) t], i, response[t + 1]);
        if (same)
            continue;

        const int t = dominantTarget (response);
        const float level = curveDb (t != 0 ? a * response[t] : a);
        // Label class 0 means none, 1 covers targets 1 and 2, 2 covers 3 and 4; a dominant product
        // within 0.5 dB of 0 also gets 0.
        int32_t labelClass = t == 0 ? 0 : (t <= 2 ? 1 : 2);
        if (t != 0 && response[t] > 0.0f && std::abs (curveDb (response[t])) < 0.5f)
            labelClass = 0;
        track (levelDb, i, level);
        // y is measured down from top: a level whose amountToUnit is 0 sits at top + height, and
        // one whose amountToUnit is 1 sits at top.
        track (y, i, top + height - amountToUnit (level) * height);
        track (target, i, (int32_t) t);
        track (kind, i, labelClass);
    }
    // Scans every point, including those that were skipped, since their kind values were kept.
    anyKind = std::any_of (kind.values.begin(), kind.values.end(), [] (int32_t k) { return k != 0; });
    valid = true;
}
}  // namespace Wembrix::UI

// The picture field's measuring and its level curves.
#include "picture/PictureField.h"

#include "picture/CutScale.h"
#include "picture/FieldTexts.h"
#include "picture/PictureAxes.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
// The column curves span 10 Hz .. 24 kHz, wider than the 40 Hz .. 16 kHz picture axis.
constexpr double columnsLowHz = 10.0, columnsHighHz = 24000.0;
// ln 2400 ≈ 7.783.
const double columnsLogSpan = std::log (columnsHighHz / columnsLowHz);
constexpr int lastDisplayBin = displayBins - 1;

// When a and b have opposite signs, or either is zero, the product is not positive and the slope
// is 0. This flattens the cubic at peaks and troughs so it cannot overshoot. Otherwise the slope
// is their harmonic mean, for example a = 1, b = 3 gives 1.5.
float harmonicSlope (float a, float b) { return a * b > 0.0f ? 2.0f * a * b / (a + b) : 0.0f; }

// The 1680-column index a frequency falls in.
int cutColumnOf (double hz)
{
    const double f = std::clamp (hz, columnsLowHz, columnsHighHz);
    // 10 Hz gives 0. 24 kHz gives 1680, one past the last index, which placeColumns limits with
    // cutColumns - 1.
    return (int) std::floor (std::log (f / columnsLowHz) / columnsLogSpan * cutColumns);
}

// Reallocates only when the size differs, and then refills every element with fill. A vector of
// the right size keeps its contents and is not touched.
template <typename T>
void resizeKeeping (std::vector<T>& v, size_t n, T fill)
{
    if (v.size() != n)
        v.assign (n, fill);
}
}  // namespace

CurvePoint curvePoint (int count, double hz)
{
    // For example, count 420 and 1 kHz: ln 100 / ln 2400 × 420 ≈ 248.5, giving index 248 with
    // fraction ≈ 0.5.
    const double f = std::clamp (hz, columnsLowHz, columnsHighHz);
    const double position = std::log (f / columnsLowHz) / columnsLogSpan * count;
    // At 24 kHz the position equals count. The index clamps to count - 1 and the fraction to 1, so
    // the sample is the last value.
    const int i = std::clamp ((int) std::floor (position), 0, count - 1);
    return { i, (float) std::clamp (position - i, 0.0, 1.0) };
}

float sampleLogCurve (const float* values, int count, CurvePoint at, bool needle)
{
    const int i = at.index;
    const float t = at.fraction;
    // At the last column, q repeats p.
    const float p = values[i], q = values[std::min (i + 1, count - 1)];
    if (! needle)
        return p + t * (q - p);
    const float d = q - p;
    // Slopes at p and q from the neighbouring differences. At the ends the missing neighbour
    // repeats the edge value, so that difference is 0 and the slope is 0.
    const float sp = harmonicSlope (d, p - values[std::max (i - 1, 0)]);
    const float sq = harmonicSlope (d, values[std::min (i + 2, count - 1)] - q);
    const float t2 = t * t, t3 = t2 * t;
    // Cubic Hermite basis: t = 0 returns p and t = 1 returns q, so columns are passed through
    // exactly.
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * p + (t3 - 2.0f * t2 + t) * sp + (3.0f * t2 - 2.0f * t3) * q
        + (t3 - t2) * sq;
}

float sampleLogCurve (const float* values, int count, double hz, bool needle)
{
    return sampleLogCurve (values, count, curvePoint (count, hz), needle);
}

float cutAfterMix (float gainDb, float mix)
{
    // Only cuts count: a positive gain is taken as 0 dB, a linear gain of 1, and yields no cut.
    const float gain = std::pow (10.0f, std::min (gainDb, 0.0f) / 20.0f);
    // The wet signal plus the dry share, in linear amplitude. For example, -20 dB (0.1) at mix 0.5
    // gives 0.55, a remaining cut of ≈ 5.19 dB. The 1e-6 floor caps the result at 120 dB.
    const float wet = mix * gain + 1.0f - mix;
    return -20.0f * std::log10 (std::max (1e-6f, wet));
}

void PictureField::sizeColumns (int columns)
{
    const auto n = (size_t) columns;
    // The trails are zeroed only when the column count changes, so same-size paints keep them
    // falling.
    if (columnHold.size() != n)
    {
        // A new grid: the trails start over.
        columnHold.assign (n, 0.0f);
        columnGhost.assign (n, 0.0f);
    }
    resizeKeeping (columnBinCut, n, 0.0f);
    resizeKeeping (columnCut, n, 0.0f);
    resizeKeeping (columnLevel, n, levelFloorDb);
    resizeKeeping (columnInY, n, 0.0f);
    resizeKeeping (columnOutY, n, 0.0f);
    resizeKeeping (columnRow, n, 0);
    resizeKeeping (scratch, n, 0.0f);
}

void PictureField::measure (const FieldInputs& in)
{
    // The grid is rebuilt every paint from the plot, pitch and scale.
    grid = FieldGeometry::make (in.plot, in.levelArea, in.dotPitch, in.physicalScale, in.editorWidth);
    const float engineRange = std::abs (in.engineMaxCutDb);
    // Without an engine, or with a non-finite maximum cut, the scale spans 71 dB.
    cutScaleRange() = in.hasEngine && std::isfinite (engineRange) ? engineRange : 71.0f;
    sizeColumns (grid.columns);

    // Clamps mix to 0..1; a NaN fails the comparison and becomes 0.
    mix = in.mix > 0.0f ? std::min (in.mix, 1.0f) : 0.0f;
    // While dry, scanBins reports no cut for any bin.
    dry = in.bypassed || mix <= 0.0f || ! in.fresh;

    // Stays -1 when the gains are missing or no bin cuts above 0 dB.
    int deepestBin = -1;
    scanBins (in, deepestBin);
    sampleColumns (in);
    // Smoothing runs only in NEEDLE and needs more than four columns.
    if (in.needle && grid.columns > 4)
        smoothNeedleColumns();
    // The trails follow the cut after sampling and smoothing, so they fall towards what is drawn.
    moveTrails (in);

    if (in.needle)
        for (int k = 0; k < grid.columns; ++k)
        {
            const auto i = (size_t) k;
            // y of the input level, never below the floor line.
            columnInY[i] = std::min (grid.levelY (columnLevel[i]), grid.floorY);
            // From here on, columnLevel holds the processed level: the input level less the
            // column's cut.
            columnLevel[i] -= columnCut[i];
            columnOutY[i] = std::min (grid.levelY (columnLevel[i]), grid.floorY);
            // This replaces the row set from the input level in sampleColumns.
            columnRow[i] = grid.rowOf (columnOutY[i]);
        }

    makeReadouts (in, deepestBin);
    // spectrumSeen was set by sampleColumns earlier in this paint.
    statusText = statusLineText (in.bypassed, in.deltaOn, mix, in.audioArrived, spectrumSeen);
    if (in.needle && in.skin16Active)
        publishNeedleColumns (in);
}

void PictureField::scanBins (const FieldInputs& in, int& deepestBin)
{
    // Cleared each paint, so columns without a shown bin show no cut.
    std::fill (columnBinCut.begin(), columnBinCut.end(), 0.0f);
    deepestCutDb = 0.0f;
    if (in.binGainDb == nullptr)
        return;
    // Bin 0 is skipped. first lies in 1..1024, and last lies between first and 1024.
    const int first = std::clamp (in.firstBin, 1, lastDisplayBin);
    const int last = std::clamp (in.lastBin, first, lastDisplayBin);
    // The scan runs to bin 1024, past last, so the deepest cut covers bins beyond the shown range.
    // Only bins up to last fill columns.
    for (int b = first; b <= lastDisplayBin; ++b)
    {
        const float cut = dry ? 0.0f : cutAfterMix (in.binGainDb[b], mix);
        if (b <= last)
        {
            // Several bins can share a column; the column keeps the deepest.
            auto& column = columnBinCut[(size_t) grid.columnOf ((double) b * in.binHz)];
            column = std::max (column, cut);
        }
        // Ties keep the lower bin.
        if (cut > deepestCutDb + 1e-6f)
        {
            deepestCutDb = cut;
            deepestBin = b;
        }
    }
}

void PictureField::placeColumns()
{
    // Where each column's edges fall on the two curves depends on the grid alone: worked out once
    // per grid, with the same arithmetic as sampling at the edges' frequencies.
    if (placedFor.columns == grid.columns && placedFor.pitch == grid.pitch && placedFor.plot == grid.plot
        && placement.size() == (size_t) grid.columns)
        return;
    // Runs only when the grid's column count, pitch or plot differ from the cached ones (see
    // placedFor).
    placement.resize ((size_t) grid.columns);
    for (int k = 0; k < grid.columns; ++k)
    {
        // The column's edge frequencies.
        const double f0 = grid.columnLowHz (k), f1 = grid.columnHighHz (k);
        auto& at = placement[(size_t) k];
        at.level = { curvePoint (levelColumns, f0), curvePoint (levelColumns, f1) };
        at.cut = { curvePoint (cutColumns, f0), curvePoint (cutColumns, f1) };
        // The edges themselves are sampled by interpolation. firstCut and lastCut cover the whole
        // cut columns between them, and the range is empty when both edges fall in one cut column.
        at.firstCut = cutColumnOf (f0) + 1;
        at.lastCut = std::min (cutColumnOf (f1), cutColumns - 1);
    }
    // The cache key the early return compares.
    placedFor = { grid.columns, grid.pitch, grid.plot };
}

void PictureField::sampleColumns (const FieldInputs& in)
{
    placeColumns();
    spectrumSeen = false;
    for (int k = 0; k < grid.columns; ++k)
    {
        const auto i = (size_t) k;
        const auto& at = placement[i];
        // Without a level curve, every column sits at the floor.
        float level = levelFloorDb;
        if (in.levelCurve420 != nullptr)
            level = std::min (sampleLogCurve (in.levelCurve420, levelColumns, at.level[1], in.needle),
                              sampleLogCurve (in.levelCurve420, levelColumns, at.level[0], in.needle));
        // The threshold is 1 dB above the -66 dB floor.
        spectrumSeen = spectrumSeen || level > -65.0f;
        // In NEEDLE, smoothing and measure later overwrite this row.
        columnRow[i] = grid.rowOf (grid.levelY (level));
        if (in.needle)
            columnLevel[i] = level;

        float cut = 0.0f;
        if (in.cutCurve1680 != nullptr)
        {
            cut = std::max (sampleLogCurve (in.cutCurve1680, cutColumns, at.cut[1], in.needle),
                            sampleLogCurve (in.cutCurve1680, cutColumns, at.cut[0], in.needle));
            // Narrow cut peaks between the two edges are never lost.
            for (int j = at.firstCut; j <= at.lastCut; ++j)
                cut = std::max (cut, in.cutCurve1680[j]);
        }
        columnCut[i] = cut;
    }
}

void PictureField::smoothNeedleColumns()
{
    const int n = grid.columns;
    // Out-of-range indices repeat the outermost column.
    const auto at = [n] (const std::vector<float>& v, int k) { return v[(size_t) std::clamp (k, 0, n - 1)]; };

    // A five-column running maximum, followed by a 1-4-6-4-1 average over 16. For example, a lone
    // 0 dB column among -60 dB columns widens to five 0 dB columns; the average then gives 0 dB at
    // the centre and (4 × -60 - 60) / 16 = -18.75 dB two columns out.
    for (int k = 0; k < n; ++k)
        scratch[(size_t) k] = std::max ({ at (columnLevel, k - 2), at (columnLevel, k - 1), at (columnLevel, k),
                                          at (columnLevel, k + 1), at (columnLevel, k + 2) });
    for (int k = 0; k < n; ++k)
    {
        const float smoothed = (at (scratch, k - 2) + 4.0f * at (scratch, k - 1) + 6.0f * at (scratch, k)
                                + 4.0f * at (scratch, k + 1) + at (scratch, k + 2))
            / 16.0f;
        columnLevel[(size_t) k] = smoothed;
        columnRow[(size_t) k] = grid.rowOf (grid.levelY (smoothed));
    }

    // Peak spreading: a local peak of at least 0.25 dB lifts both neighbours to its depth.
    std::copy (columnCut.begin(), columnCut.end(), scratch.begin());
    // The spreading reads columnCut and writes scratch, so one spread peak cannot trigger another.
    for (int k = 0; k < n; ++k)
    {
        const float v = columnCut[(size_t) k];
        // Strictly above the left neighbour and at least the right one, so on a flat plateau only
        // its leftmost column counts.
        if (v >= 0.25f && v > at (columnCut, k - 1) && v >= at (columnCut, k + 1))
        {
            if (k > 0)
                scratch[(size_t) k - 1] = std::max (scratch[(size_t) k - 1], v);
            if (k + 1 < n)
                scratch[(size_t) k + 1] = std::max (scratch[(size_t) k + 1], v);
        }
    }
    // A 1-2-1 average over 4. For example, a lone 4 dB peak spread to [0, 4, 4, 4, 0] becomes 4 at
    // its centre, 3 next to it and 1 two columns out.
    for (int k = 0; k < n; ++k)
        columnCut[(size_t) k] = (at (scratch, k - 1) + 2.0f * at (scratch, k) + at (scratch, k + 1)) / 4.0f;
}

void PictureField::moveTrails (const FieldInputs& in)
{
    // Seconds since the last paint, capped at 0.5. It is 0 on the first paint and while frozen.
    double dt = 0.0;
    if (fieldPaintedAt > 0.0 && ! in.frozen)
        dt = std::clamp ((in.now - fieldPaintedAt) * 0.001, 0.0, 0.5);
    // Stamped even while frozen, so the first paint after freezing does not jump.
    fieldPaintedAt = in.now;
    cutMoving = false;
    // While frozen the trails stand still, and nothing of them moves.
    if (in.frozen)
        return;
    // Trails are wiped only once the picture is dry and its fade has ended.
    const bool cleared = dry && in.dryFade <= 0.0f;
    // The hold falls 6 dB per second and the ghost 1.5 dB per second. For example, dt = 0.1 s
    // drops them 0.6 and 0.15 dB.
    const auto fast = (float) (6.0 * dt), slow = (float) (1.5 * dt);
    for (int k = 0; k < grid.columns; ++k)
    {
        const auto i = (size_t) k;
        const float target = columnCut[i];
        if (cleared)
            columnHold[i] = columnGhost[i] = 0.0f;
        else
        {
            // The trails rise at once to a deeper cut and never fall below the current one.
            columnHold[i] = std::max (columnHold[i] - fast, target);
            columnGhost[i] = std::max (columnGhost[i] - slow, target);
        }
        cutMoving = cutMoving || columnGhost[i] > target + 0.02f;
    }
}

void PictureField::makeReadouts (const FieldInputs& in, int deepestBin)
{
    // The deepest bin lies above the last shown bin, outside the axis.
    const bool beyond = deepestBin > in.lastBin;
    // A deepestBin of -1 gives 0 Hz.
    float hz = deepestBin >= 0 ? (float) deepestBin * in.binHz : 0.0f;
    // The readout holds its frequency while that column still cuts within 1 dB of the deepest.
    if (deepestBin >= 0 && ! beyond && lastCutHz > 0.0f && lastCutHz <= 16000.0f
        && columnBinCut[(size_t) grid.columnOf (lastCutHz)] >= deepestCutDb - 1.0f)
        hz = lastCutHz;
    // Below 0.5 dB there is no readout frequency. lastCutHz then becomes 0, which also ends the
    // holding.
    cutHz = deepestCutDb >= 0.5f ? hz : 0.0f;
    lastCutHz = cutHz;
    cutText = cutReadoutText (deepestCutDb, cutFrequencyText (hz, beyond));
}

void PictureField::publishNeedleColumns (const FieldInputs& in)
{
    const auto n = (size_t) grid.columns;
    // Each vector is reallocated only when the column count changes.
    for (auto* v : { &needle.cutLength, &needle.cutDb, &needle.ghostLength, &needle.levelY, &needle.peakY })
        resizeKeeping (*v, n, 0.0f);
    for (size_t k = 0; k < n; ++k)
    {
        // Bar rows for the cut depth times the pitch, in editor pixels.
        needle.cutLength[k] = (float) grid.barRows (columnCut[k]) * grid.pitch;
        needle.cutDb[k] = columnCut[k];
        needle.ghostLength[k] = (float) grid.barRows (columnGhost[k]) * grid.pitch;
        needle.levelY[k] = columnInY[k];
        // peakY is set to the floor line in every column.
        needle.peakY[k] = grid.floorY;
    }
    needle.plot = grid.plot;
    needle.pitch = grid.pitch;
    needle.columns = grid.columns;
    // The top cut row's index converted to y within the plot.
    needle.cutTopY = (float) grid.cutTopRow * grid.pitch + grid.plot.getY();
    needle.floorY = grid.floorY;
    needle.dryFade = in.dryFade;
}

void PictureField::strokeCurves (juce::Graphics& g, const FieldInputs& in, const Palette& palette)
{
    const float u = grid.unit;
    // The curves are clipped to the level area, starting 36 units below the plot top.
    const float top = grid.plot.getY() + 36.0f * u;
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (juce::Rectangle<float> (in.levelArea.getX(), top, in.levelArea.getWidth(),
                                                std::max (0.0f, in.levelArea.getBottom() - top))
                            .getSmallestIntegerContainer());
    // Line width is at least 1 pixel.
    const float w = std::max (1.0f, 1.02f * u);

    curve.clear();
    if (in.needle)
    {
        for (int k = 0; k < grid.columns; ++k)
        {
            const juce::Point<float> p { grid.columnX (k) + 0.5f * grid.pitch, columnOutY[(size_t) k] };
            // In NEEDLE the curve joins the processed level at the centre of each column.
            k == 0 ? curve.startNewSubPath (p) : curve.lineTo (p);
        }
    }
    else if (in.levelCurve420 != nullptr)
    {
        const auto& plot = grid.plot;
        bool started = false;
        for (int i = 0; i < levelColumns; ++i)
        {
            // The frequency of curve column i. Only columns inside the 40 Hz .. 16 kHz axis are
            // drawn.
            const double f = columnsLowHz * std::pow (columnsHighHz / columnsLowHz, (double) i / levelColumns);
            if (f < axisLowHz || f > axisHighHz)
                continue;
            const juce::Point<float> p { frequencyToX (plot, f), grid.levelY (in.levelCurve420[i]) };
            started ? curve.lineTo (p) : curve.startNewSubPath (p);
            started = true;
        }
    }
    strokeLevelCurve (g, curve, w, palette.text.withAlpha (0.8f));

    if (! in.needle)
        return;
    // The input level over the columns where the engine cut it.
    cutPath.clear();
    bool open = false;
    for (int k = 0; k < grid.columns; ++k)
    {
        const auto i = (size_t) k;
        // Only where the processed level lies at least 0.75 pixels below the input level. Other
        // columns end the current subpath, so each cut region is a separate stroke.
        if (columnOutY[i] - columnInY[i] < 0.75f)
        {
            open = false;
            continue;
        }
        const juce::Point<float> p { grid.columnX (k) + 0.5f * grid.pitch, columnInY[i] };
        open ? cutPath.lineTo (p) : cutPath.startNewSubPath (p);
        open = true;
    }
    strokeLevelCurve (g, cutPath, std::max (1.0f, 0.8f * w), palette.accentDeep.withAlpha (0.85f));
}

void PictureField::strokeLevelCurve (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour)
{
    // JUCE's stroke is used when the own stroke is switched off or returns false.
    if (ownStroke && curveStroke.stroke (g, path, width, colour))
        return;
    // What Graphics::strokePath does, into an outline kept from paint to paint.
    g.setColour (colour);
    juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.fillPath (outline);
}

void PictureField::rewind (double clock)
{
    // A zero stamp means never painted and must stay zero, so the first paint's dt stays 0.
    if (fieldPaintedAt > 0.0)
        fieldPaintedAt = clock;
}

void PictureField::snapTrails()
{
    // The trails take the current column cuts, so nothing falls until the cut changes.
    columnHold = columnCut;
    columnGhost = columnCut;
    cutMoving = false;
}
}  // namespace Wembrix::UI

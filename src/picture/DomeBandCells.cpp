// DOME band cells: the band row table and the cells of every grid column.
#include "picture/DomeBandCells.h"

#include "engine/BandResponse.h"
#include "picture/BandLevels.h"
#include "picture/PictureAxes.h"
#include "picture/WorkBandCurve.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
using DSP::WorkBand;

constexpr int tableSpans = DomeBandCells::tablePoints - 1;

// The brightest of a colour's red, green and blue, 0..1.
float brightest (juce::Colour c) { return (float) std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) / 255.0f; }

struct Run
{
    int from, to;  // rows from..to, both included
};

// The rows of a run kept within lowest..highest (both included).
Run within (int from, int to, int lowest, int highest) { return { std::max (from, lowest), std::min (to, highest) }; }
}  // namespace

// Each source adds at most one bit to the mask: a band drag of kind 2 adds bit dragIndex, and a
// wheel change adds bit wheelBand while now − wheelTime is under 250. Indices outside
// 0..workBandCount−1 and a negative wheelTime add nothing. Example: mask 0b0001, drag kind 2 on
// band 3 gives 0b1001.
uint8_t domeSelectedBands (uint8_t selectionMask, int dragKind, int dragIndex, int wheelBand, double wheelTime,
                           double now)
{
    constexpr int bandDrag = 2;
    uint8_t selected = selectionMask;
    if (dragKind == bandDrag && dragIndex >= 0 && dragIndex < DSP::workBandCount)
        selected |= (uint8_t) (1u << dragIndex);
    if (wheelBand >= 0 && wheelBand < DSP::workBandCount && wheelTime >= 0.0 && now - wheelTime < 250.0)
        selected |= (uint8_t) (1u << wheelBand);
    return selected;
}

// The table is filled in three tiers: the frequencies once, each band's boost and cut again only
// when that band differs from valuesFor, and the rows only for the lines marked in changed.
void DomeBandCells::buildTable (const DomeBands& shown, const Layout& layout, uint8_t law,
                                const std::array<bool, lines>& changed)
{
    ++builds;
    const auto* bands = shown.bands.data();
    const auto& area = layout.area;
    const float plotTop = layout.plotTop, pitch = layout.pitch;
    // Row of a dB value as a fractional grid row counted from the plot's top: the unit that
    // amountToUnit gives is measured up from the area's bottom, so higher amounts give smaller
    // rows.
    const auto rowOf = [&] (float dB)
    { return (area.getBottom() - amountToUnit (dB) * area.getHeight() - plotTop) / pitch; };

    // A zero second frequency means the table is still as it was zero-initialised; the points run
    // from 10 Hz (j = 0) to 24000 Hz (j = 420), with j = 210 near 490 Hz.
    if (frequencies[1] == 0.0)
        for (int j = 0; j < tablePoints; ++j)
            frequencies[(size_t) j] = 10.0 * std::pow (2400.0, (double) j / tableSpans);
    // A band's values at the points change only with the band.
    for (int i = 0; i < DSP::workBandCount; ++i)
        if (valuesFor[(size_t) i] != bands[i])
        {
            // An empty optional never equals a band, so the first build fills every band's values.
            valuesFor[(size_t) i] = bands[i];
            for (int j = 0; j < tablePoints; ++j)
            {
                boosts[(size_t) i][(size_t) j] = bands[i].boostAt (frequencies[(size_t) j]);
                cuts[(size_t) i][(size_t) j] = bands[i].cutAt (frequencies[(size_t) j]);
            }
        }

    for (int j = 0; j < tablePoints; ++j)
    {
        // Each band once per frequency; the curve of all bands is combined from the same values.
        float boost[DSP::workBandCount], cut[DSP::workBandCount];
        // Only live bands that target stereo add their boost to the shared term, under the band
        // law read this paint.
        DSP::BoostTerm term;
        for (int i = 0; i < DSP::workBandCount; ++i)
        {
            boost[i] = boosts[(size_t) i][(size_t) j];
            cut[i] = cuts[(size_t) i][(size_t) j];
            if (bands[i].isLive() && bands[i].target == WorkBand::stereo)
                term.add (boost[i], law);
            // Rows of unchanged bands keep their last values; an inactive band's row is −1.
            if (changed[(size_t) i])
                rows[(size_t) i][(size_t) j] =
                    active[(size_t) i] ? rowOf (curveDb ((1.0f + 1.5f * boost[i]) * cut[i])) : -1.0f;
        }
        // The curve's cut products are worked out only when the curve line itself changed.
        if (! changed[curveLine])
            continue;
        // Index 0 stays 1, and the per-target products for targets 1..4 fill the rest; when
        // dominantTarget returns 0, g keeps only the stereo product and the boost term.
        float products[5] = { 1.0f };
        for (int t = 1; t <= 4; ++t)
            products[t] = cutProductFromValues (bands, t, boost, cut);
        const int dominant = dominantTarget (products);
        float g = cutProductFromValues (bands, WorkBand::stereo, boost, cut) * term.value();
        if (dominant != 0)
            g *= products[dominant];
        rows[curveLine][(size_t) j] = rowOf (curveDb (g));
    }
}

// The column mapping depends on the layout alone, so a paint with the same layout reuses it.
void DomeBandCells::makeColumns (const Layout& layout)
{
    if (columnsFor == layout)
        return;
    columnsFor = layout;
    columnPoints.resize ((size_t) std::max (0, layout.columns));
    const float p = layout.pitch;
    const float plotWidth = std::max (1.0f, layout.plotWidth);
    for (int o = 0; o < layout.columns; ++o)
    {
        // Each column's centre is placed on the log axis from axisLowHz to axisHighHz, then turned
        // into a position on the table's log scale: a column at 490 Hz lands near pos 210.
        const double u = std::clamp ((o + 0.5) * p / plotWidth, 0.0, 1.0);
        const double f = axisLowHz * std::pow (axisHighHz / axisLowHz, u);
        const double pos = std::log (f / 10.0) / std::log (2400.0) * tableSpans;
        // j is kept to 0..419 so that rowAt can always read point j + 1; with t clamped to 0..1,
        // columns outside 10..24000 Hz take the edge values.
        const int j = std::clamp ((int) pos, 0, tableSpans - 1);
        columnPoints[(size_t) o] = { j, (float) std::clamp (pos - j, 0.0, 1.0) };
    }
}

void DomeBandCells::paint (DotImage& dots, const FieldGeometry& grid, float editorWidth, const DomeBands& shown,
                           const Palette& palette)
{
    // active is set here for every band, before any early return, and buildTable and makeLine both
    // read it.
    bool any = false;
    for (int i = 0; i < DSP::workBandCount; ++i)
        any |= active[(size_t) i] = shown.bands[(size_t) i].isLive();
    if (! any)
        return;

    const Layout layout { bandArea (editorWidth), grid.plot.getY(), grid.pitch,   grid.plot.getWidth(),
                          grid.columns,           grid.rows,        grid.floorRow };
    const uint8_t law = DSP::bandLawSetting.load (std::memory_order_relaxed);
    const auto accent = palette.accent.withAlpha ((juce::uint8) 255);
    // Each line's cells follow its own inputs: a dragged band makes its own line and the curve
    // anew, the other lines are written again. Each cell ends in the colour of the last line that
    // writes it, whether the lines go column by column or one after another.
    std::array<LineInputs, lines> inputs;
    std::array<bool, lines> changed {};
    bool anyChanged = false;
    for (int line = 0; line < lines; ++line)
    {
        auto& in = inputs[(size_t) line];
        in.layout = layout;
        if (line == curveLine)
        {
            in.bands = shown.bands;
            in.law = law;
            in.accent = accent.getARGB();
            in.active = true;
        }
        else
        {
            // A band line's inputs hold only its own band in slot 0 and leave the other slots at
            // their defaults, so a change to another band leaves this line unchanged.
            in.bands[0] = shown.bands[(size_t) line];
            in.selected = (uint8_t) ((shown.selected >> line) & 1);
            in.active = active[(size_t) line];
        }
        // An empty recordedFor never equals the inputs, so such a line is always made again.
        changed[(size_t) line] = recordedFor[(size_t) line] != in;
        anyChanged |= changed[(size_t) line];
    }
    // With nothing changed, the recorded cells are written from the merged list, which is built at
    // most once until a line is made anew.
    if (! anyChanged)
    {
        if (! mergedCurrent)
            mergeLines (grid.columns);
        for (const auto& cell : merged)
            dots.put (cell.column, cell.row, cell.pixel);
        return;
    }
    mergedCurrent = false;
    buildTable (shown, layout, law, changed);
    makeColumns (layout);
    ++cellMakes;
    // Cells written outside an open paint are not kept.
    const bool keep = dots.isOpen() && dots.columns() == grid.columns && dots.rows() == grid.rows;
    for (int line = 0; line < lines; ++line)
    {
        if (! changed[(size_t) line])
        {
            for (const auto& cell : recorded[(size_t) line])
                dots.put (cell.column, cell.row, cell.pixel);
            continue;
        }
        auto& cells = recorded[(size_t) line];
        cells.clear();
        // The cells that makeLine writes are recorded into this line's list while it runs;
        // recording stops before the next line.
        dots.recordInto (&cells);
        makeLine (line, dots, layout, shown, accent);
        dots.recordInto (nullptr);
        recordedFor[(size_t) line] = keep ? std::optional<LineInputs> (inputs[(size_t) line]) : std::nullopt;
    }
}

void DomeBandCells::mergeLines (int columns)
{
    // Each line's cells go column after column; a cell keeps the colour of the last line that
    // writes it, so the order within a column is that of the lines.
    merged.clear();
    // One read position per line; each line's cells must lie in ascending column order, as
    // makeLine writes them, or the while loop stops early for that line.
    std::array<size_t, lines> next {};
    for (int o = 0; o < columns; ++o)
        for (int line = 0; line < lines; ++line)
        {
            const auto& cells = recorded[(size_t) line];
            auto& i = next[(size_t) line];
            while (i < cells.size() && cells[i].column == o)
                merged.push_back (cells[i++]);
        }
    mergedCurrent = true;
}

void DomeBandCells::makeLine (int line, DotImage& dots, const Layout& layout, const DomeBands& shown,
                              juce::Colour accent)
{
    if (line != curveLine && ! active[(size_t) line])
        return;
    const auto& area = layout.area;
    const float p = layout.pitch, plotTop = layout.plotTop;
    // The band area's rows are clipped to the grid top and to floorRow, and runs below are cut to
    // bandTop..bandBottom − 1.
    const int bandTop = std::max (0, nearestEven ((area.getY() - plotTop) / p));
    const int bandBottom = std::min (nearestEven ((area.getBottom() - plotTop) / p), layout.floorRow);
    // The row of 0 dB, the edge that fills and areas reach towards.
    const int zeroRow = nearestEven ((area.getBottom() - amountToUnit (0.0f) * area.getHeight() - plotTop) / p);
    const auto& r = rows[(size_t) line];
    // Linear interpolation between table points j and j + 1 by the column's fraction t.
    const auto rowAt = [&r] (ColumnPoint at)
    {
        const auto j = (size_t) at.j;
        return nearestEven (r[j] + at.t * (r[j + 1] - r[j]));
    };

    if (line == curveLine)
    {
        const auto accentInk = DotImage::ink (accent);
        // Both densities scale with the accent's brightest channel, so a darker accent gives
        // sparser dots.
        const int curveFill = ditherLevel (0.262f * brightest (accent)),
                  curveEdge = ditherLevel (0.3537f * brightest (accent));
        for (int o = 0; o < layout.columns; ++o)
        {
            const int row = rowAt (columnPoints[(size_t) o]);
            // The run covers rows from the curve to the zero row, without the zero row itself.
            // Example: row 10, zeroRow 20 gives run 10..19, edge at 10, fill 11..19; row 30 gives
            // run 20..29, fill 20..28, edge 29.
            const auto run = within (std::min (row, zeroRow), std::max (row, zeroRow) - 1, bandTop, bandBottom - 1);
            // The row next to the curve is its edge.
            const int nextToCurve = row < zeroRow ? row : row - 1;
            dots.ditherColumn (o, run.from, std::min (run.to, nextToCurve - 1), curveFill, accentInk);
            if (nextToCurve >= run.from && nextToCurve <= run.to)
                dots.ditherColumn (o, nextToCurve, nextToCurve, curveEdge, accentInk);
            dots.ditherColumn (o, std::max (run.from, nextToCurve + 1), run.to, curveFill, accentInk);
        }
        return;
    }

    const auto& band = shown.bands[(size_t) line];
    const bool selected = ((shown.selected >> line) & 1) != 0;
    const auto colour = bandLevelColour (band.target);
    const float m = brightest (colour);
    const auto pixel = DotImage::ink (colour);
    // A selected band gets a denser fill and a denser edge than an unselected one.
    const int fill = ditherLevel (m * (selected ? 0.34f : 0.24f)), edge = ditherLevel (m * (selected ? 0.42f : 0.18f));
    // Stereo bands draw only their line; other targets also fill down or up to 0 dB.
    const bool hasTarget = band.target != WorkBand::stereo;
    int previous = 0;
    for (int o = 0; o < layout.columns; ++o)
    {
        const int row = rowAt (columnPoints[(size_t) o]);
        if (hasTarget)
        {
            const auto run = within (std::min (row, zeroRow), std::max (row, zeroRow) - 1, bandTop, bandBottom - 1);
            dots.ditherColumn (o, run.from, run.to, fill, pixel);
        }
        // The line joins the previous column's row, so a steep curve has no gaps.
        const int from = o > 0 ? previous : row;
        const auto joined = within (std::min (from, row), std::max (from, row), bandTop, bandBottom - 1);
        dots.ditherColumn (o, joined.from, joined.to, edge, pixel);
        previous = row;
    }
}
}  // namespace Wembrix::UI

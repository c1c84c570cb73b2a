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

void DomeBandCells::buildTable (const DomeBands& shown, juce::Rectangle<float> area, float plotTop, float pitch,
                                uint8_t law)
{
    // The same inputs give the same rows: most paints change nothing of them.
    const TableInputs inputs { shown.bands, area, plotTop, pitch, law, active };
    if (built == inputs)
        return;
    built = inputs;
    ++builds;

    const auto* bands = shown.bands.data();
    const auto rowOf = [&] (float dB)
    { return (area.getBottom() - amountToUnit (dB) * area.getHeight() - plotTop) / pitch; };

    for (int j = 0; j < tablePoints; ++j)
    {
        const double f = 10.0 * std::pow (2400.0, (double) j / tableSpans);
        // Each band once per frequency; the curve of all bands is combined from the same values.
        float boost[DSP::workBandCount], cut[DSP::workBandCount];
        DSP::BoostTerm term;
        for (int i = 0; i < DSP::workBandCount; ++i)
        {
            boost[i] = bands[i].boostAt (f);
            cut[i] = bands[i].cutAt (f);
            if (bands[i].isLive() && bands[i].target == WorkBand::stereo)
                term.add (boost[i], law);
            rows[(size_t) i][(size_t) j] =
                active[(size_t) i] ? rowOf (curveDb ((1.0f + 1.5f * boost[i]) * cut[i])) : -1.0f;
        }
        float products[5] = { 1.0f };
        for (int t = 1; t <= 4; ++t)
            products[t] = cutProductFromValues (bands, t, boost, cut);
        const int dominant = dominantTarget (products);
        float g = cutProductFromValues (bands, WorkBand::stereo, boost, cut) * term.value();
        if (dominant != 0)
            g *= products[dominant];
        rows[DSP::workBandCount][(size_t) j] = rowOf (curveDb (g));
    }
}

void DomeBandCells::paint (DotImage& dots, const FieldGeometry& grid, float editorWidth, const DomeBands& shown,
                           const Palette& palette)
{
    bool any = false;
    for (int i = 0; i < DSP::workBandCount; ++i)
        any |= active[(size_t) i] = shown.bands[(size_t) i].isLive();
    if (! any)
        return;

    const auto area = bandArea (editorWidth);
    const uint8_t law = DSP::bandLawSetting.load (std::memory_order_relaxed);
    const auto accent = palette.accent.withAlpha ((juce::uint8) 255);
    const CellInputs inputs { { shown.bands, area, grid.plot.getY(), grid.pitch, law, active },
                              shown.selected,
                              grid.columns,
                              grid.rows,
                              grid.floorRow,
                              grid.plot.getWidth(),
                              accent.getARGB() };
    if (recordedFor != inputs)
    {
        buildTable (shown, area, grid.plot.getY(), grid.pitch, law);
        recorded.clear();
        dots.recordInto (&recorded);
        makeCells (dots, grid, area, shown, accent);
        dots.recordInto (nullptr);
        // Cells written outside an open paint were not kept.
        recordedFor = dots.isOpen() && dots.columns() == grid.columns && dots.rows() == grid.rows
            ? std::optional<CellInputs> (inputs)
            : std::nullopt;
        ++cellMakes;
        return;
    }
    for (const auto& cell : recorded)
        dots.put (cell.column, cell.row, cell.pixel);
}

void DomeBandCells::makeCells (DotImage& dots, const FieldGeometry& grid, juce::Rectangle<float> area,
                               const DomeBands& shown, juce::Colour accent)
{
    const float p = grid.pitch, plotTop = grid.plot.getY();
    const int bandTop = std::max (0, nearestEven ((area.getY() - plotTop) / p));
    const int bandBottom = std::min (nearestEven ((area.getBottom() - plotTop) / p), grid.floorRow);
    const int zeroRow = nearestEven ((area.getBottom() - amountToUnit (0.0f) * area.getHeight() - plotTop) / p);
    struct Cell
    {
        juce::PixelARGB pixel;
        int fill, edge;  // dither levels
        bool hasTarget;
    };
    std::array<Cell, DSP::workBandCount> cells {};
    for (int i = 0; i < DSP::workBandCount; ++i)
    {
        const auto& band = shown.bands[(size_t) i];
        const bool selected = ((shown.selected >> i) & 1) != 0;
        const auto colour = bandLevelColour (band.target);
        const float m = brightest (colour);
        cells[(size_t) i] = { DotImage::ink (colour), ditherLevel (m * (selected ? 0.34f : 0.24f)),
                              ditherLevel (m * (selected ? 0.42f : 0.18f)), band.target != WorkBand::stereo };
    }
    const auto accentInk = DotImage::ink (accent);
    const int curveFill = ditherLevel (0.262f * brightest (accent)),
              curveEdge = ditherLevel (0.3537f * brightest (accent));

    std::array<int, DSP::workBandCount> previous {};
    const float plotWidth = std::max (1.0f, grid.plot.getWidth());
    for (int o = 0; o < grid.columns; ++o)
    {
        const double u = std::clamp ((o + 0.5) * p / plotWidth, 0.0, 1.0);
        const double f = axisLowHz * std::pow (axisHighHz / axisLowHz, u);
        const double pos = std::log (f / 10.0) / std::log (2400.0) * tableSpans;
        const int j = std::clamp ((int) pos, 0, tableSpans - 1);
        const float t = (float) std::clamp (pos - j, 0.0, 1.0);
        const auto rowAt = [&] (size_t line)
        {
            const auto& r = rows[line];
            return nearestEven (r[(size_t) j] + t * (r[(size_t) j + 1] - r[(size_t) j]));
        };

        for (int i = 0; i < DSP::workBandCount; ++i)
        {
            if (! active[(size_t) i])
                continue;
            const auto& cell = cells[(size_t) i];
            const int r = rowAt ((size_t) i);
            if (cell.hasTarget)
            {
                const auto run = within (std::min (r, zeroRow), std::max (r, zeroRow) - 1, bandTop, bandBottom - 1);
                dots.ditherColumn (o, run.from, run.to, cell.fill, cell.pixel);
            }
            // The line joins the previous column's row, so a steep curve has no gaps.
            const int from = o > 0 ? previous[(size_t) i] : r;
            const auto line = within (std::min (from, r), std::max (from, r), bandTop, bandBottom - 1);
            dots.ditherColumn (o, line.from, line.to, cell.edge, cell.pixel);
            previous[(size_t) i] = r;
        }

        const int r = rowAt (DSP::workBandCount);
        const auto run = within (std::min (r, zeroRow), std::max (r, zeroRow) - 1, bandTop, bandBottom - 1);
        // The row next to the curve is its edge.
        const int nextToCurve = r < zeroRow ? r : r - 1;
        dots.ditherColumn (o, run.from, std::min (run.to, nextToCurve - 1), curveFill, accentInk);
        if (nextToCurve >= run.from && nextToCurve <= run.to)
            dots.ditherColumn (o, nextToCurve, nextToCurve, curveEdge, accentInk);
        dots.ditherColumn (o, std::max (run.from, nextToCurve + 1), run.to, curveFill, accentInk);
    }
}
}  // namespace Wembrix::UI

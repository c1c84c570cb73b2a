// The DOME dot field: level fill, cut trails and bars, band cells, and the one blit.
#include "picture/DomeDotField.h"

#include "picture/CutScale.h"
#include "picture/SpectrumCurves.h"

#include <algorithm>

namespace Wembrix::UI
{
namespace
{
juce::Colour opaque (juce::Colour c) { return c.withAlpha ((juce::uint8) 255); }
}  // namespace

bool paintSkipNamesBandCells (const juce::String& value) { return value.contains ("bandcells"); }

bool bandCellsSkippedByEnvironment()
{
    static const bool skipped =
        paintSkipNamesBandCells (juce::SystemStats::getEnvironmentVariable ("WEM_HUSH_PAINT_SKIP", {}));
    return skipped;
}

DomeDotField::DomeDotField (std::function<DomeBands()> bands) : shownBands (std::move (bands)) {}

void DomeDotField::paint (juce::Graphics& g, PictureFrame& frame)
{
    if (! drawBandCells.has_value())
        drawBandCells = ! bandCellsSkippedByEnvironment();
    if (frame.needle)
    {
        dots.skip();
        return;
    }
    static const Palette fallback = makePalette();
    const auto& palette = frame.look != nullptr ? frame.look->palette : fallback;
    const auto& grid = frame.field.geometry();
    dots.begin (grid.columns, grid.rows, grid.cellPixels);
    paintLevel (frame, palette);
    paintCuts (frame, palette);
    if (*drawBandCells && shownBands)
        bandCells.paint (dots, grid, frame.width, shownBands(), palette);
    dots.end (g, grid.plot.getTopLeft(), grid.scale);
}

void DomeDotField::paintLevel (const PictureFrame& frame, const Palette& palette)
{
    const auto& field = frame.field;
    const auto& grid = field.geometry();
    const auto colour = opaque (palette.text);
    const int top = nearestEven ((grid.levelArea.getY() - grid.plot.getY()) / grid.pitch);
    const float span = (float) std::max (1, grid.floorRow - top);
    const int columns = std::min (grid.columns, (int) field.columnRow.size());
    for (int k = 0; k < columns; ++k)
        for (int r = std::max (0, field.columnRow[(size_t) k]); r < grid.floorRow; ++r)
        {
            // Thins from the top of the level area down to -66 dB.
            const float density = 0.12f - 0.093f * std::clamp ((float) (r - top) / span, 0.0f, 1.0f);
            dots.dither (k, r, density, colour);
        }
}

void DomeDotField::paintCuts (const PictureFrame& frame, const Palette& palette)
{
    const auto& field = frame.field;
    const auto& grid = field.geometry();
    const auto accent = opaque (palette.accent);
    const auto light = accent.interpolatedWith (juce::Colours::white, 0.45f);
    const auto tip = light.interpolatedWith (juce::Colours::white, 0.5f);
    const auto trailNear = opaque (palette.accentDeep), trailFar = opaque (palette.dim);
    const float fade = field.dry ? frame.cut.fade : 1.0f;
    const float range = std::max (1.0f, cutScaleRange());
    const int columns = std::min (
        { grid.columns, (int) field.columnCut.size(), (int) field.columnHold.size(), (int) field.columnGhost.size() });

    for (int k = 0; k < columns; ++k)
    {
        const float cut = field.columnCut[(size_t) k], ghost = field.columnGhost[(size_t) k];
        const int n = grid.barRows (cut), h = grid.barRows (field.columnHold[(size_t) k]), trail = grid.barRows (ghost);

        // The trails lie below the bar; both cover the level fill.
        for (int i = n; i < trail; ++i)
        {
            const int row = grid.cutTopRow + i;
            if (row < 0 || row >= grid.rows)
                continue;
            const float density = ((i < h ? 0.3f : 0.15f) + shimmer (ghost)) * fade;
            dots.dither (k, row, density, i < h ? trailNear : trailFar);
        }

        const int tipRows = cut > range ? 2 : (cut >= 0.5f ? 1 : 0);
        const float lightRows = (float) n * (0.45f * cutToUnit (cut) + 0.25f);
        for (int i = 0; i < n; ++i)
        {
            const int row = grid.cutTopRow + i;
            if (i >= n - tipRows)
                dots.write (k, row, tip);
            else
                dots.dither (k, row, 1.0f - 0.7f * (float) i / (float) std::max (1, grid.cutRows) + shimmer (cut),
                             (float) i < lightRows ? light : accent);
        }
    }
}
}  // namespace Wembrix::UI

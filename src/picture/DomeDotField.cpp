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
    dots.begin (g, grid.plot.getTopLeft(), grid.scale, grid.columns, grid.rows, grid.cellPixels);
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
    const auto pixel = DotImage::ink (palette.text);
    const int top = nearestEven ((grid.levelArea.getY() - grid.plot.getY()) / grid.pitch);
    const float span = (float) std::max (1, grid.floorRow - top);
    const int columns = std::min (grid.columns, (int) field.columnRow.size());
    // Row by row: a row has one density, so its lit columns repeat every 16 columns; a column is
    // filled from its level's row down to -66 dB.
    for (int r = 0; r < grid.floorRow; ++r)
    {
        // Thins from the top of the level area down to -66 dB.
        const float density = 0.12f - 0.093f * std::clamp ((float) (r - top) / span, 0.0f, 1.0f);
        dots.ditherRowUnder (r, field.columnRow.data(), columns, ditherLevel (density), pixel);
    }
}

void DomeDotField::paintCuts (const PictureFrame& frame, const Palette& palette)
{
    const auto& field = frame.field;
    const auto& grid = field.geometry();
    const auto accent = opaque (palette.accent);
    const auto light = accent.interpolatedWith (juce::Colours::white, 0.45f);
    const auto tip = light.interpolatedWith (juce::Colours::white, 0.5f);
    const auto accentInk = DotImage::ink (accent), lightInk = DotImage::ink (light), tipInk = DotImage::ink (tip);
    const auto trailNear = DotImage::ink (palette.accentDeep), trailFar = DotImage::ink (palette.dim);
    const float fade = field.dry ? frame.cut.fade : 1.0f;
    const float range = std::max (1.0f, cutScaleRange());
    const int columns = std::min (
        { grid.columns, (int) field.columnCut.size(), (int) field.columnHold.size(), (int) field.columnGhost.size() });

    const auto& masks = ditherMasks();
    // A bar thins from its top: its rows' densities before the shimmer.
    barDensity.resize ((size_t) std::max (1, grid.cutRows));
    for (int i = 0; i < (int) barDensity.size(); ++i)
        barDensity[(size_t) i] = 1.0f - 0.7f * (float) i / (float) std::max (1, grid.cutRows);
    // Each depth's unit once: the logarithms are most of the mapping's cost.
    const CutUnits toUnit;
    const auto rowsOf = [&grid, &toUnit] (float cutDb)
    { return cutDb >= 0.25f ? grid.barRows (cutDb, toUnit (cutDb)) : 0; };
    for (int k = 0; k < columns; ++k)
    {
        const float cut = field.columnCut[(size_t) k], ghost = field.columnGhost[(size_t) k];
        const float cutUnit = toUnit (cut);
        const int n = grid.barRows (cut, cutUnit), h = rowsOf (field.columnHold[(size_t) k]), trail = rowsOf (ghost);

        // The trails lie below the bar; both cover the level fill. Near the bar while above the
        // held depth, fainter below it.
        const int top = grid.cutTopRow;
        if (n < trail)
        {
            dots.ditherColumn (k, top + n, top + std::min (h, trail) - 1, ditherLevel ((0.3f + shimmer (ghost)) * fade),
                               trailNear);
            dots.ditherColumn (k, top + std::max (n, h), top + trail - 1,
                               ditherLevel ((0.15f + shimmer (ghost)) * fade), trailFar);
        }

        const int tipRows = cut > range ? 2 : (cut >= 0.5f ? 1 : 0);
        const float lightRows = (float) n * (0.45f * cutUnit + 0.25f);
        const float sparkle = shimmer (cut);
        const unsigned bit = 1u << (k & 15);
        for (int i = 0; i < n - tipRows; ++i)
        {
            const int row = top + i;
            const float density = barDensity[(size_t) i] + sparkle;
            dots.putWhen ((masks[(size_t) ditherLevel (density)][(size_t) (row & 15)] & bit) != 0, k, row,
                          (float) i < lightRows ? lightInk : accentInk);
        }
        for (int i = std::max (0, n - tipRows); i < n; ++i)
            dots.put (k, top + i, tipInk);
    }
}
}  // namespace Wembrix::UI

// Meter bar placement in design units and its snapping to the pixel grid.
#include "picture/MeterBarGeometry.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
juce::Rectangle<float> meterBarRect (juce::Rectangle<float> column, float c, bool right)
{
    // At an editor width of 1200, c is 12 and one unit is one logical pixel, giving an 18 px bar
    // centred 26 or 70 px right of the column's left edge.
    const float unit = c / 12.0f;
    const float width = 18.0f * unit;
    const float top = column.getY() + 20.0f * unit;
    const float left = column.getX() + (right ? 70.0f : 26.0f) * unit - width / 2.0f;
    // At least 1 high, so a column too short for the 20-unit top and 62-unit bottom margins still
    // yields a non-empty bar.
    const float height = std::max (1.0f, column.getBottom() - 62.0f * unit - top);
    return { left, top, width, height };
}

void splitMeterBar (juce::Rectangle<float> bar, float physicalScale, float c, juce::Rectangle<float>& first,
                    juce::Rectangle<float>& second)
{
    // std::nearbyint rounds halves to even in the default rounding mode.
    const double scale = std::max ((double) physicalScale, 1.0);
    // Whole physical pixels per cell: scale 1.5 rounds to 2, so cellsPerUnit is 0.75 and a cell
    // spans 1.333 logical pixels.
    const double pixelsPerCell = std::max (1.0, std::nearbyint (scale));
    const double cellsPerUnit = scale / pixelsPerCell;
    const double cell = pixelsPerCell / scale;

    const auto gap = (long) std::max (1.0, std::nearbyint (std::max (0.078 * c, 1.0) * cellsPerUnit));
    const auto left = (long) std::nearbyint (bar.getX() * cellsPerUnit);
    const auto right = (long) std::nearbyint (bar.getRight() * cellsPerUnit);
    // Integer halving drops an odd leftover cell: 11 cells minus a 2-cell gap give two 4-cell
    // columns.
    const long width = std::max (1L, (right - left - gap) / 2);

    first = { (float) (left * cell), bar.getY(), (float) (width * cell), bar.getHeight() };
    second = { (float) ((left + width + gap) * cell), bar.getY(), (float) (width * cell), bar.getHeight() };
}
}  // namespace Wembrix::UI

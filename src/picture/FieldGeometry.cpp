// The picture field's cell grid.
#include "picture/FieldGeometry.h"

#include "picture/CutScale.h"
#include "picture/PictureAxes.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
int nearestEven (double x) { return (int) std::nearbyint (x); }

FieldGeometry FieldGeometry::make (juce::Rectangle<float> plot, juce::Rectangle<float> levelArea, float dotPitch,
                                   float physicalScale, float editorWidth)
{
    FieldGeometry g;
    g.editorWidth = editorWidth;
    g.unit = editorWidth / 1200.0f;
    g.scale = std::isfinite (physicalScale) ? std::clamp (physicalScale, 1.0f, 4.0f) : 1.0f;
    // Cells are whole physical pixels, so the editor-pixel pitch is derived back from them: at
    // scale 1.5 and dotPitch 3, 4.5 rounds to 4 cells' pixels and the pitch becomes 2.667.
    g.cellPixels = std::max (1, nearestEven ((double) g.scale * dotPitch));
    g.pitch = (float) g.cellPixels / g.scale;
    // Rounding up lets the last column and row reach past the plot's edge, so the grid always
    // covers it.
    g.columns = std::max (1, (int) std::ceil (plot.getWidth() / g.pitch));
    g.rows = std::max (1, (int) std::ceil (plot.getHeight() / g.pitch));
    g.plot = plot;
    g.levelArea = levelArea;
    g.cut = cutArea (plot, pictureUnitC (editorWidth));
    g.cutTopRow = nearestEven (36.0f * g.unit / g.pitch);
    g.cutRows = std::max (1, nearestEven (g.cut.getHeight() / g.pitch));
    g.levelTopY = levelArea.getY();
    g.floorY = levelArea.getBottom() - 26.4f * g.unit;
    g.ceilingY = plot.getY() + 36.0f * g.unit;
    g.floorRow = std::clamp (g.rowOf (g.floorY), 0, g.rows);
    return g;
}

float FieldGeometry::levelY (float dB) const
{
    // Clamping the ratio at 0 keeps levels below the floor on floorY.
    const float ratio = std::max (0.0f, (dB - levelFloorDb) / (levelTopDb - levelFloorDb));
    const float y = floorY - (floorY - levelTopY) * ratio;
    // NaN and levels far above the top stop at the cut area's top.
    return y >= ceilingY ? y : ceilingY;
}

int FieldGeometry::rowOf (float y) const { return nearestEven ((y - plot.getY()) / pitch); }

int FieldGeometry::columnOf (double hz) const
{
    // The negated test also sends NaN to the low end of the axis.
    const double f = hz > axisLowHz ? std::min (hz, axisHighHz) : axisLowHz;
    const double position = std::log (f / axisLowHz) / std::log (axisHighHz / axisLowHz) * plot.getWidth() / pitch;
    // At the top frequency the position equals width / pitch, which can be one past the last
    // column, hence the clamp.
    return std::clamp ((int) position, 0, columns - 1);
}

double FieldGeometry::columnLowHz (int k) const
{
    // std::max (1, width) keeps an empty plot from dividing by zero.
    const double u = std::clamp ((double) k * pitch / std::max (1.0f, plot.getWidth()), 0.0, 1.0);
    return std::clamp (axisLowHz * std::pow (axisHighHz / axisLowHz, u), axisLowHz, axisHighHz);
}

double FieldGeometry::columnHighHz (int k) const { return columnLowHz (k + 1); }

int FieldGeometry::barRows (float cutDb) const { return cutDb >= 0.25f ? barRows (cutDb, cutToUnit (cutDb)) : 0; }

int FieldGeometry::barRows (float cutDb, float unit) const
{
    // Written negated so NaN depths also give no bar.
    if (! (cutDb >= 0.25f))
        return 0;
    float a = unit;
    if (cutDb < 0.5f)
    {
        // Smoothstep fade: at 0.375 dB, x = 0.5 and a halves; with 20 cut rows and unit 0.5, floor
        // (20 × 0.25 + 0.25) = 5 rows.
        const float x = (cutDb - 0.25f) * 4.0f;
        a *= x * x * (3.0f - 2.0f * x);
    }
    const int n = (int) std::floor ((float) cutRows * a + 0.25f);
    return n < 3 ? 0 : std::min (n, cutRows);
}
}  // namespace Wembrix::UI

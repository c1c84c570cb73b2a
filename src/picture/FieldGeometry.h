// The cell grid of the picture field, worked out on every paint: square cells of a whole number
// of physical pixels laid over the plot rectangle, the cut area's rows, the level mapping of the
// field (which, unlike levelToY, keeps rising above -12 dB up to the cut area's top), the column of
// a frequency and the bar rows of a cut depth. Shared by the NEEDLE and DOME drawings of the field.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
struct FieldGeometry
{
    float editorWidth = 1200.0f;
    float unit = 1.0f;  // one design unit, editorWidth / 1200
    float scale = 1.0f;  // physical pixels per editor pixel, 1..4
    int cellPixels = 1;  // cu: a cell's side in physical pixels
    float pitch = 1.0f;  // p: a cell's side in editor pixels, cu / s
    int columns = 1, rows = 1;
    juce::Rectangle<float> plot, levelArea, cut;  // cut: the cut area (cutArea)
    int cutTopRow = 0;  // nearest (36 units / p)
    int cutRows = 1;  // max (1, nearest (cut area height / p))
    int floorRow = 0;  // the row of -66 dB, 0..rows
    float levelTopY = 0.0f;  // T: y of -12 dB, the level area's top
    float floorY = 0.0f;  // B: y of -66 dB, 26.4 units above the level area's bottom
    float ceilingY = 0.0f;  // no level is placed above plot top + 36 units

    // The grid over plot with cells of max (1, nearest (scale x dotPitch)) physical pixels.
    static FieldGeometry make (juce::Rectangle<float> plot, juce::Rectangle<float> levelArea, float dotPitch,
                               float physicalScale, float editorWidth);

    // y of a level in dB: B - (B - T) max (0, (L + 66) / 54), never above ceilingY.
    float levelY (float dB) const;
    // The row (from the plot top, in cells) of a y, taken to the nearest whole row.
    int rowOf (float y) const;
    // The grid column holding a frequency (clamped to 40 Hz .. 16 kHz): trunc (ln (f / 40) / ln 400 x
    // plot width / p), clamped to the grid.
    int columnOf (double hz) const;
    // The frequencies at the left and right edge of column k, clamped to 40 Hz .. 16 kHz.
    double columnLowHz (int k) const;
    double columnHighHz (int k) const;
    // x of the left edge of column k and y of the top of row r.
    float columnX (int k) const { return plot.getX() + (float) k * pitch; }
    float rowY (int r) const { return plot.getY() + (float) r * pitch; }

    // The rows a cut bar of cutDb covers: 0 below 0.25 dB; cutToUnit faded in below 0.5 dB;
    // floor (cutRows x a + 0.25); bars under 3 rows are dropped; at most cutRows.
    int barRows (float cutDb) const;
    // The same with the depth's cutToUnit (or CutUnits) value given.
    int barRows (float cutDb, float unit) const;
};

// nearest(x): x taken to the nearest integer, ties to the even one.
int nearestEven (double x);
}  // namespace Wembrix::UI

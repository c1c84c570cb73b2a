// The picture field: the grid of square cells over the plot rectangle that shows, column by
// column, the level of the incoming spectrum and how deep the engine cuts. Each paint it reduces
// the per-bin gains to column cut depths and the deepest cut, samples the two column curves at the
// edges of every grid column (so that a cut narrower than a column keeps its full depth), smooths
// them in NEEDLE, moves the falling cut trails, derives the processed level, builds the cut readout
// and the status line, publishes the per-column data of the NEEDLE analysis layer and strokes the
// level curves. The DOME cells and the cut scale are drawn by their own painters between measure()
// and strokeCurves(). Message thread only; nothing is reallocated while the column count stays.
#pragma once

#include "look/CurveStroke.h"
#include "look/Palette.h"
#include "picture/FieldGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace Wembrix::UI
{
constexpr int displayBins = 1025;
constexpr int levelColumns = 420, cutColumns = 1680;

// What the NEEDLE analysis layer draws, per grid column k (x from plot.x + k pitch).
struct NeedleColumns
{
    std::vector<float> cutLength;  // cut bar length in editor pixels: bar rows x pitch
    std::vector<float> cutDb;  // the column's cut depth
    std::vector<float> ghostLength;  // bar rows of the slow trail x pitch
    std::vector<float> levelY;  // y of the input level
    std::vector<float> peakY;  // y of -66 dB in every column
    juce::Rectangle<float> plot;
    float pitch = 0.0f;
    int columns = 0;  // 0: nothing to draw this paint (DOME, or before the field ran)
    float cutTopY = 0.0f;  // the cut top row's y
    float floorY = 0.0f;  // y of -66 dB
    float dryFade = 1.0f;
};

// Everything one field paint reads.
struct FieldInputs
{
    juce::Rectangle<float> plot, levelArea;  // levelArea: the plot with its top 270 units lower
    float dotPitch = 1.0f;  // max (1 pixel, 0.936 units)
    const float* binGainDb = nullptr;  // 1025 per-bin gains in dB (negative where the engine cuts)
    int firstBin = 1, lastBin = 2;
    float binHz = 0.0f;
    bool bypassed = false;
    bool fresh = false;  // the display data are live this paint
    bool audioArrived = false;  // slot 0's history has received samples
    float mix = 1.0f;  // 0..1
    bool deltaOn = false;
    bool frozen = false;
    double now = 0.0;  // the frame clock, ms
    float editorWidth = 1200.0f;
    float physicalScale = 1.0f;
    bool needle = true;
    bool skin16Active = true;  // NEEDLE column data are wanted
    bool hasEngine = false;
    float engineMaxCutDb = -71.0f;  // the engine's current maximum cut (negative)
    const float* levelCurve420 = nullptr;  // displayed spectrum level, 420 columns
    const float* cutCurve1680 = nullptr;  // displayed cut depth, 1680 columns
    float dryFade = 1.0f;  // the cut's fade after the picture went dry
};

// Where a frequency falls on a curve of count columns spanning 10 Hz .. 24 kHz: the column and the
// fraction towards the next.
struct CurvePoint
{
    int index = 0;
    float fraction = 0.0f;
};
CurvePoint curvePoint (int count, double hz);

// The value of a 420- or 1680-column curve (columns spanning 10 Hz .. 24 kHz) at hz: linear in DOME,
// monotone cubic (flat at extrema) in NEEDLE.
float sampleLogCurve (const float* values, int count, double hz, bool needle);
float sampleLogCurve (const float* values, int count, CurvePoint at, bool needle);

// The cut that remains of a gain in dB after the dry part of mix is added back, in dB (>= 0).
float cutAfterMix (float gainDb, float mix);

class PictureField
{
public:
    // Steps 1-6 and 8-12 of a paint: grid, cut range, bin scan, column sampling, smoothing, trails,
    // processed level, readouts, status line and the NEEDLE column data.
    void measure (const FieldInputs& in);
    // The level curves (the processed level in NEEDLE, with the input level where it was cut).
    void strokeCurves (juce::Graphics& g, const FieldInputs& in, const Palette& palette);

    const FieldGeometry& geometry() const noexcept { return grid; }
    const NeedleColumns& needleColumns() const noexcept { return needle; }
    // The analysis layer's point count: the NEEDLE column count of this paint, 0 before.
    int analysisPointCount() const noexcept { return needle.columns; }
    void clearNeedleColumns() noexcept { needle.columns = 0; }

    // Whether the level curves take the own stroke where they can (JUCE's stroke otherwise).
    bool ownStroke = true;

    // Readouts left for the picture texts.
    float deepestCutDb = 0.0f;  // over the bins from firstBin to 1024, after mix; 0 while dry
    float cutHz = 0.0f;  // the frequency of the readout, 0 below 0.5 dB
    juce::String cutText;  // "CUT 4.2 DB  1.25K"
    juce::String statusText;  // empty while the picture is live
    bool cutMoving = false;  // a slow trail still falls
    bool spectrumSeen = false;  // a column level above -65 dB this paint
    bool dry = false;

    // Carried from paint to paint.
    double fieldPaintedAt = 0.0;
    float lastCutHz = 0.0f;

    // Per grid column (see the field's description of each).
    std::vector<float> columnBinCut, columnCut, columnLevel, columnHold, columnGhost, columnInY, columnOutY;
    std::vector<int> columnRow;

    // After a hidden period: the trails step from clock at the next paint.
    void rewind (double clock);
    // The trails stand on their columns' cut at once.
    void snapTrails();

private:
    void sizeColumns (int columns);
    void scanBins (const FieldInputs& in, int& deepestBin);
    void placeColumns();
    void sampleColumns (const FieldInputs& in);
    void smoothNeedleColumns();
    void moveTrails (const FieldInputs& in);
    void makeReadouts (const FieldInputs& in, int deepestBin);
    void publishNeedleColumns (const FieldInputs& in);

    FieldGeometry grid;
    NeedleColumns needle;
    // Per grid column: its edges on the level and cut curves and the cut columns between them.
    struct ColumnPlace
    {
        std::array<CurvePoint, 2> level, cut;
        int firstCut = 0, lastCut = -1;
    };
    std::vector<ColumnPlace> placement;
    struct
    {
        int columns = -1;
        float pitch = 0.0f;
        juce::Rectangle<float> plot;
    } placedFor;
    std::vector<float> scratch;
    // Strokes a level curve with round joints and ends: with the own stroke straight into the frame
    // where it can, else as Graphics::strokePath does, its outline made in storage kept between
    // paints.
    void strokeLevelCurve (juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour);

    juce::Path curve, cutPath, outline;
    CurveStroke curveStroke;
    float mix = 1.0f;
};
}  // namespace Wembrix::UI

// One DOME level layer's coarse cells, lit exactly as renderMeterLayerPixelated lights them, worked
// out without a drawing context: the layer's rectangles go through the same transform, the
// renderer's own rectangle rasteriser and pixel blends into a scratch of their own. A part's
// segments below the one at its level are the same at any level, so the cells under it are taken
// from the layer drawn once at full level; only the rectangles that reach above are drawn and read.
// Message thread only.
#pragma once

#include "picture/DomeMeters.h"

#include <array>
#include <vector>

namespace Wembrix::UI
{
class MeterLayerCells
{
public:
    // Works out the layer's cells. False, leaving them unlit, where the layer would be drawn
    // through something this does not follow (a non-finite or huge area or pitch, a flipped
    // transform): draw it with renderMeterLayerPixelated then.
    bool render (const DomeLevels& levels, MeterFade fade);

    int columns() const noexcept { return columnCount; }
    int rows() const noexcept { return rowCount; }
    // The cells that may be lit; every cell outside is unlit.
    juce::Rectangle<int> litBox() const noexcept { return lit; }
    bool isLit (int column, int row) const noexcept { return cells[(size_t) (row * columnCount + column)] != 0; }
    // A row's cells, 1 where lit.
    const uint8_t* litRow (int row) const noexcept { return cells.data() + (size_t) (row * columnCount); }
    // The layer as renderMeterLayerPixelated makes it: every cell, opaque colour where lit, else
    // transparent.
    void toImage (juce::Image& target, juce::Colour colour) const;

private:
    // Unlights every cell that may be lit.
    void clearLit() noexcept;
    struct Span
    {
        int from = 0, to = 0;  // scratch columns a part's rectangles touch
    };
    bool sameGeometry (const DomeLevels& levels, MeterFade fade) const noexcept;
    void renderFull (const DomeLevels& levels, MeterFade fade, const juce::RenderingHelpers::TranslationOrTransform& t);
    // Draws the layer's rectangles, skipping a part's whose rows all lie at or below its
    // copyFrom row; returns the scratch pixels drawn into.
    template <typename Rows>
    juce::Rectangle<int> draw (const DomeLevels& levels, MeterFade fade,
                               const juce::RenderingHelpers::TranslationOrTransform& t, Rows copyFrom,
                               std::array<Span, 4>* spans);
    void scan (juce::Rectangle<int> box, uint8_t* out, const int* copyFromOfColumn) const;

    juce::Image scratch;
    std::vector<uint8_t> cells, fullCells;
    std::vector<int> copyFromOfColumn;
    juce::Rectangle<int> touched, lit;  // scratch pixels drawn into; cells that may be lit
    int columnCount = 0, rowCount = 0;
    // The full layer: its geometry and fade, and the columns of each part.
    DomeLevels fullGeometry;
    MeterFade fullFade = MeterFade::falling;
    bool fullValid = false, partsApart = false;
    std::array<Span, 4> spans {};
};
}  // namespace Wembrix::UI

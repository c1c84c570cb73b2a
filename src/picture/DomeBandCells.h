// The work bands as the DOME dot image shows them: per band its response as a dotted line of cells
// in the band's target colour, the area between that line and 0 dB for bands that act on one
// channel or on mid or side, and the area of all bands together in the accent colour. Each band's
// response is worked out at 421 fixed frequencies, again only when the bands or the grid change;
// the grid columns interpolate between them. Message thread only.
#pragma once

#include "engine/WorkBand.h"
#include "look/Palette.h"
#include "picture/DotImage.h"
#include "picture/FieldGeometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Wembrix::UI
{
// The bands as the picture shows them this paint, and which of them are selected (bit i: band i).
struct DomeBands
{
    std::array<DSP::WorkBand, DSP::workBandCount> bands {};
    uint8_t selected = 0;
};

// The selected bands of the band cells: the selection, the band being dragged (drag kind 2) and
// the band whose width the wheel changed less than 250 ms ago.
uint8_t domeSelectedBands (uint8_t selectionMask, int dragKind, int dragIndex, int wheelBand, double wheelTime,
                           double now);

class DomeBandCells
{
public:
    static constexpr int tablePoints = 421;  // f_j = 10 x 2400^(j / 420) Hz

    // Writes the band cells of this paint into dots over the field's grid; nothing when no band is
    // active. editorWidth places the band area.
    void paint (DotImage& dots, const FieldGeometry& grid, float editorWidth, const DomeBands& shown,
                const Palette& palette);

    // The rows of the last paint's table: one per band (-1 where a band is not active) and the
    // curve of all bands last.
    const std::array<std::array<float, tablePoints>, DSP::workBandCount + 1>& table() const noexcept { return rows; }
    // How often the table was worked out, and the cells.
    int tableBuilds() const noexcept { return builds; }
    int cellBuilds() const noexcept { return cellMakes; }

private:
    static constexpr int lines = DSP::workBandCount + 1;  // each band's, then the curve of all bands
    static constexpr int curveLine = DSP::workBandCount;

    // Where the table's rows and the cells lie.
    struct Layout
    {
        juce::Rectangle<float> area;
        float plotTop = 0.0f, pitch = 0.0f, plotWidth = 0.0f;
        int columns = 0, rows = 0, floorRow = 0;

        bool operator== (const Layout&) const = default;
    };

    // Everything a line's cells are made from: with the same inputs a paint writes the last one's
    // cells of that line again. A band's line follows its own band only; the curve all of them.
    struct LineInputs
    {
        Layout layout;
        std::array<DSP::WorkBand, DSP::workBandCount> bands {};  // the band's own alone, or all
        uint8_t law = 0, selected = 0;
        bool active = false;
        juce::uint32 accent = 0;

        bool operator== (const LineInputs&) const = default;
    };

    void buildTable (const DomeBands& shown, const Layout& layout, uint8_t law, const std::array<bool, lines>& changed);
    void makeColumns (const Layout& layout);
    void mergeLines (int columns);
    void makeLine (int line, DotImage& dots, const Layout& layout, const DomeBands& shown, juce::Colour accent);

    std::array<std::optional<LineInputs>, lines> recordedFor;
    std::array<std::vector<DotImage::Cell>, lines> recorded;
    // All lines' cells column by column, each column's in line order: a paint that makes nothing
    // anew writes these, sweeping the frame once.
    std::vector<DotImage::Cell> merged;
    bool mergedCurrent = false;
    int builds = 0, cellMakes = 0;
    std::array<std::array<float, tablePoints>, lines> rows {};
    std::array<bool, DSP::workBandCount> active {};
    // Per table point its frequency, and each band's boost and cut there, for the bands as they
    // were when worked out.
    std::array<double, tablePoints> frequencies {};
    std::array<std::array<float, tablePoints>, DSP::workBandCount> boosts {}, cuts {};
    std::array<std::optional<DSP::WorkBand>, DSP::workBandCount> valuesFor;
    // Per grid column: the table point below it and how far towards the next.
    struct ColumnPoint
    {
        int j;
        float t;
    };
    std::vector<ColumnPoint> columnPoints;
    std::optional<Layout> columnsFor;
};
}  // namespace Wembrix::UI

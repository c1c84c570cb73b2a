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
    // Everything the table is worked out from.
    struct TableInputs
    {
        std::array<DSP::WorkBand, DSP::workBandCount> bands {};
        juce::Rectangle<float> area;
        float plotTop = 0.0f, pitch = 0.0f;
        uint8_t law = 0;
        std::array<bool, DSP::workBandCount> active {};

        bool operator== (const TableInputs&) const = default;
    };

    // Everything the cells are made from: with the same inputs a paint writes the last one's cells
    // again, in the same order.
    struct CellInputs
    {
        TableInputs table;
        uint8_t selected = 0;
        int columns = 0, rows = 0, floorRow = 0;
        float plotWidth = 0.0f;
        juce::uint32 accent = 0;

        bool operator== (const CellInputs&) const = default;
    };

    void buildTable (const DomeBands& shown, juce::Rectangle<float> area, float plotTop, float pitch, uint8_t law);
    void makeCells (DotImage& dots, const FieldGeometry& grid, juce::Rectangle<float> area, const DomeBands& shown,
                    juce::Colour accent);

    std::optional<TableInputs> built;
    std::optional<CellInputs> recordedFor;
    std::vector<DotImage::Cell> recorded;
    int builds = 0, cellMakes = 0;
    std::array<std::array<float, tablePoints>, DSP::workBandCount + 1> rows {};
    std::array<bool, DSP::workBandCount> active {};
};
}  // namespace Wembrix::UI

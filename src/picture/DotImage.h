// The DOME picture's dot image: one square block of physical pixels per grid cell, each lit cell
// written opaque, the others left as they are. Where the frame's software renderer would blit the
// image without resampling, fully inside its clip, the cells go straight into the frame's pixels
// (an opaque pixel blended is the pixel itself); else they go into an image of their own, of which
// only the cells of the last paint are cleared and only the parts that hold cells are drawn.
// Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace Wembrix::UI
{
// A cell of density d (clamped to 0..1) is lit by the 16 x 16 ordered dither at its column and
// row; a cell at the same place and density is lit on every paint.
bool ditherLit (int column, int row, float density);
// The dither's level of a density, 0..255: equal levels light equal cells.
inline int ditherLevel (float density)
{
    const float d = density == density ? juce::jlimit (0.0f, 1.0f, density) : 0.0f;
    return (int) (d * 255.0f + 0.5f);
}
// Per level, per row of the dither (row & 15), the columns (bit column & 15) it lights.
using DitherMasks = std::array<std::array<uint16_t, 16>, 256>;
const DitherMasks& ditherMasks();
inline const std::array<uint16_t, 16>& ditherRowMasks (int level)
{
    return ditherMasks()[(size_t) std::clamp (level, 0, 255)];
}

// Clears the pixels of an ARGB image inside box, row by row (Image::clear would make a graphics
// context on every paint).
void clearImageBox (juce::Image& image, juce::Rectangle<int> box);

// -0.06 .. +0.06 following the value in quarter dB steps, so a bar's density moves visibly with
// its depth.
float shimmer (float dB);

class DotImage
{
public:
    // Opens a paint of columns x rows cells of cellPixels physical pixels into the image: a new
    // cleared image when the size changed, else the last paint's cells cleared.
    void begin (int columns, int rows, int cellPixels);
    // Opens a paint that end (g, origin, scale) closes: straight into g's pixels where that draws
    // the same pixels, else into the image as above.
    void begin (juce::Graphics& g, juce::Point<float> origin, float scale, int columns, int rows, int cellPixels);

    struct Cell
    {
        int column, row;
        juce::PixelARGB pixel;
    };
    // While set, every cell written inside the grid is also appended to cells (nullptr: none).
    void recordInto (std::vector<Cell>* cells) noexcept
    {
        recording = cells;
        updateSinglePixels();
    }

    // An opaque colour as the cells hold it.
    static juce::PixelARGB ink (juce::Colour colour) noexcept
    {
        return colour.withAlpha ((juce::uint8) 255).getPixelARGB();
    }
    // Writes a cell; cells outside the grid are skipped.
    void put (int column, int row, juce::PixelARGB pixel) noexcept
    {
        if ((unsigned) column < (unsigned) openColumns && (unsigned) row < (unsigned) openRows)
            putInside (column, row, pixel);
    }
    // Writes the cell when lit. Where a cell is one pixel of the frame this is one store whatever
    // lit is (the pixel or the one already there), so a dither that lights cells at random costs no
    // mispredicted branch.
    void putWhen (bool lit, int column, int row, juce::PixelARGB pixel) noexcept
    {
        if ((unsigned) column >= (unsigned) openColumns || (unsigned) row >= (unsigned) openRows)
            return;
        if (singlePixels)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (cells + (ptrdiff_t) row * rowStep
                                                          + (ptrdiff_t) column * columnStep);
            const auto there = *p;
            *p = lit ? pixel : there;
        }
        else if (lit)
            putInside (column, row, pixel);
    }
    void write (int column, int row, juce::Colour colour) { put (column, row, ink (colour)); }
    // Writes the cell when the dither lights it at density.
    void dither (int column, int row, float density, juce::Colour colour);
    // Writes the cells of rows from..to (both included) of a column that the dither lights at a
    // level (ditherLevel).
    void ditherColumn (int column, int fromRow, int toRow, int level, juce::PixelARGB pixel) noexcept;
    // Writes the cells of a row that the dither lights at a level, in the columns k < count whose
    // top (tops[k]) is at or above the row.
    void ditherRowUnder (int row, const int* tops, int count, int level, juce::PixelARGB pixel) noexcept;

    // Closes the paint. From the image: draws the written parts (runs of columns in bands of rows;
    // nothing when empty) as the image with its top-left pixel at origin, scaled by 1 / scale,
    // would show them.
    void end (juce::Graphics& g, juce::Point<float> origin, float scale);
    // A paint that writes no cells and draws nothing (the NEEDLE look).
    void skip();

    // Whether a paint is open (between begin and end).
    bool isOpen() const noexcept { return openColumns > 0; }
    // Whether the paint went straight into the frame's pixels (the image then holds no cells).
    bool wroteStraight() const noexcept { return straight; }
    const juce::Image& image() const noexcept { return pixels; }
    // The bounding box of the last paint's cells in the image, in image pixels (empty when the
    // paint went straight into the frame).
    juce::Rectangle<int> dirty() const noexcept;
    int rows() const noexcept { return rowCount; }
    int columns() const noexcept { return columnCount; }

private:
    static constexpr int bandRows = 8;
    // Each band's columns that hold a written cell, as whole-cell pixel areas of the image.
    template <typename Visit>
    void forEachWrittenArea (Visit&& visit) const;
    void clearWritten();
    void open (int columns, int rows, int cellPixels);
    void close();
    // Points the cell writes at the open bitmap data and opens the grid.
    void aimAtData();
    bool openStraight (juce::Graphics& g, juce::Point<float> origin, float scale);

    void updateSinglePixels() noexcept { singlePixels = cell == 1 && ! rgb && ! marking && recording == nullptr; }
    void putInside (int column, int row, juce::PixelARGB pixel) noexcept
    {
        auto* p = cells + (ptrdiff_t) row * rowStep + (ptrdiff_t) column * columnStep;
        if (cell == 1)
            store (p, pixel);
        else
            for (int j = 0; j < cell; ++j, p += lineStride)
                for (int i = 0; i < cell; ++i)
                    store (p + i * pixelStride, pixel);
        if (marking)
            mark (column, row);
        if (recording != nullptr)
            recording->push_back ({ column, row, pixel });
    }
    void store (uint8_t* p, juce::PixelARGB pixel) const noexcept
    {
        if (rgb)
            reinterpret_cast<juce::PixelRGB*> (p)->set (pixel);
        else
            *reinterpret_cast<juce::PixelARGB*> (p) = pixel;
    }
    void mark (int column, int row) noexcept
    {
        written[(size_t) ((row / bandRows) * columnCount + column)] = 1;
        lowColumn = std::min (lowColumn, column);
        highColumn = std::max (highColumn, column);
        lowRow = std::min (lowRow, row);
        highRow = std::max (highRow, row);
    }

    juce::Image pixels;
    std::vector<uint8_t> written;  // per band of rows, per column: a cell was written (image paints)
    std::optional<juce::Image::BitmapData> data;
    std::vector<Cell>* recording = nullptr;
    // Where the cells go: the top-left pixel of cell (0, 0) and the steps to the next pixel, line,
    // cell column and cell row.
    uint8_t* cells = nullptr;
    ptrdiff_t lineStride = 0, rowStep = 0;
    int pixelStride = 4, columnStep = 0;
    bool rgb = false, marking = false, straight = false;
    bool singlePixels = false;  // a cell is one ARGB pixel, written with nothing else to do
    int lowColumn = std::numeric_limits<int>::max(), highColumn = -1, lowRow = std::numeric_limits<int>::max(),
        highRow = -1;
    int columnCount = 0, rowCount = 0, cell = 1;
    int openColumns = 0, openRows = 0;  // the grid while a paint is open, else 0 x 0
};
}  // namespace Wembrix::UI

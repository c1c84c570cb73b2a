// The DOME picture's dot image: one square block of physical pixels per grid cell, each lit cell
// written opaque straight into the image's pixels, the others transparent. Only the cells of the
// last paint are cleared and only the parts of the image that hold cells are drawn. Message
// thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace Wembrix::UI
{
// A cell of density d (clamped to 0..1) is lit by the 16 x 16 ordered dither at its column and
// row; a cell at the same place and density is lit on every paint.
bool ditherLit (int column, int row, float density);

// -0.06 .. +0.06 following the value in quarter dB steps, so a bar's density moves visibly with
// its depth.
float shimmer (float dB);

class DotImage
{
public:
    // Opens a paint of columns x rows cells of cellPixels physical pixels: a new cleared image when
    // the size changed, else the last paint's cells cleared.
    void begin (int columns, int rows, int cellPixels);
    // Writes a cell in an opaque colour; cells outside the grid are skipped.
    void write (int column, int row, juce::Colour colour);
    // Writes the cell when the dither lights it at density.
    void dither (int column, int row, float density, juce::Colour colour);
    // Closes the paint and draws the written parts (runs of columns in bands of rows; nothing when
    // empty) as the image with its top-left pixel at origin, scaled by 1 / scale, would show them.
    void end (juce::Graphics& g, juce::Point<float> origin, float scale);
    // A paint that writes no cells and draws nothing (the NEEDLE look).
    void skip();

    const juce::Image& image() const noexcept { return pixels; }
    // The bounding box of the last paint's cells, in image pixels.
    juce::Rectangle<int> dirty() const noexcept { return box; }
    int rows() const noexcept { return rowCount; }
    int columns() const noexcept { return columnCount; }

private:
    static constexpr int bandRows = 8;
    // Each band's columns that hold a written cell, as whole-cell pixel areas of the image.
    template <typename Visit>
    void forEachWrittenArea (Visit&& visit) const;
    void clearWritten();

    juce::Image pixels;
    std::vector<uint8_t> written;  // per band of rows, per column: a cell was written
    juce::Colour lastColour;
    juce::PixelARGB lastPixel;
    bool lastPixelValid = false;
    std::optional<juce::Image::BitmapData> data;
    juce::Rectangle<int> box;
    int columnCount = 0, rowCount = 0, cell = 1;
};
}  // namespace Wembrix::UI

// The dot-matrix drawing surface of the pixel look: painters raise cell intensities on up to 12
// coloured layers; the grid dithers them into lit squares with a dim gap and a soft glow.
// One grid per painter, reused every frame; only what the last and current frame touched is redone.
#pragma once

#include "look/RendererTarget.h"
#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Wembrix::UI
{
class PixelGrid
{
public:
    static constexpr int maxLayers = 12;
    static constexpr int maxSpans = 8;

    // The ordered-dither threshold of the cell at absolute column x and row y: (B + 0.5) / 64 with
    // B the 8 x 8 Bayer index.
    static float threshold (int x, int y);

    // Starts a frame: the grid covers area (logical pixels) with cells of unit / 12 logical pixels
    // (at least 2 physical pixels), and every layer is dropped.
    void begin (juce::Rectangle<float> area, float scale, float unit, const SkinColours& colours);

    // The next layer of the frame, 0..11; from the 13th call on it returns 11 and changes nothing.
    int addLayer (Rgb colour, float glow);

    // Raises one cell to value. Cells outside the grid and layers not added this frame are ignored.
    void raiseCell (int layer, int x, int y, float value);
    // Raises the cells whose centres lie inside the rounded rectangle (edges count as inside).
    void fillRoundedRect (int layer, juce::Rectangle<float> rect, float radius, float value);
    // Lights, by ordered dither at density, the cells inside the rounded rectangle snapped to whole
    // columns; pattern and shape are mirror-symmetric about the covered columns' middle.
    void fillRoundedRectDithered (int layer, juce::Rectangle<float> rect, float radius, float density);
    // Raises the cells whose centres lie strictly between the radii; inner -1 gives a disc.
    void fillRing (int layer, float centreX, float centreY, float innerRadius, float outerRadius, float value);
    // Appends a span: the grid rows firstRow..lastRow drawn as whole rows of cells, unbroken from
    // physical pixel column x0 up to x1 (absolute, x1 exclusive), lit in the layer's colour times
    // value over every other cell. At most maxSpans per frame; false (nothing added) when the list
    // is full, the layer is not added this frame or no row lies in the grid.
    bool addSpan (int layer, int x0, int x1, int firstRow, int lastRow, float value);
    int spanCount() const noexcept { return spansAdded; }

    // Composites over background (physical pixels, pixel (0, 0) at the logical origin; may be
    // invalid) and writes the whole canvas.
    void render (const juce::Image& background);
    // Composites onto a transparent canvas: lit cells opaque, glow as colour on alpha 0. Only the
    // parts the last composite drew are cleared, and the parts this one draws are remembered.
    void renderToImage();
    // Composites straight into a 32-bit bitmap whose pixels are juce::PixelARGB values (the byte
    // order of a JUCE ARGB image); (originX, originY) is the absolute physical pixel its (0, 0)
    // shows. Only cells wholly inside the bitmap are drawn; glow keeps each pixel's alpha.
    void blit (uint8_t* pixels, int lineStride, int originX, int originY, int width, int height);
    // Composites and draws the grid at its place, as renderToImage and drawImage do. Where g is
    // JUCE's software renderer drawing into an ARGB image at whole pixels and all that is drawn
    // lies inside its clip, the composite goes straight into that image (the same bytes: lit cells
    // are opaque, glow adds onto what is there) and the canvas is left as it was.
    void paint (juce::Graphics& g);
    // Whether the last paint wrote straight into the image.
    bool paintedStraight() const noexcept { return straightPaint; }
    // Draws the canvas at its place; nothing before the first output. After renderToImage only the
    // parts that hold something are blended (the rest is transparent and would change nothing).
    void drawImage (juce::Graphics& g) const;
    // Canvas pixel areas that may hold something after renderToImage (disjoint, cell-aligned);
    // empty when the last output was render.

    const juce::Image& canvas() const noexcept { return image; }
    int cellOriginX() const noexcept { return originX; }
    int cellOriginY() const noexcept { return originY; }
    int columns() const noexcept { return cols; }
    int rows() const noexcept { return rowCount; }
    int cellSize() const noexcept { return cell; }
    int litSize() const noexcept { return lit; }
    float scale() const noexcept { return pixelScale; }
    int layerCount() const noexcept { return layersAdded; }
    // The canvas's place in logical pixels.
    juce::Rectangle<float> canvasBounds() const;
    // A cell's value on a layer (0 outside the grid or for a layer not added this frame).
    float valueAt (int layer, int x, int y) const;

private:
    struct Region
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const noexcept { return x1 <= x0 || y1 <= y0; }
    };

    struct Layer
    {
        std::vector<float> values;
        Rgb colour { 0.0f, 0.0f, 0.0f };
        float glow = 0.0f;
        bool touched = false;
        int minX = 0, minY = 0, endX = 0, endY = 0;
        // Row stride the dirty bounds were recorded with, so that clearing them stays exact after
        // the geometry changed while this layer was not in use.
        int stride = 0;
        // The glow of the frame: at half size over the reach, blurred, and how it goes up again.
        Region reach;
        std::vector<float> half;
        int halfWidth = 0, halfHeight = 0;
        std::vector<int> upLower, upUpper;
        std::vector<float> upFraction;
        // Two half rows widened to the reach (rows wideRows, -1 for none).
        std::vector<float> wide;
        std::array<int, 2> wideRows { -1, -1 };
    };

    struct Span
    {
        int layer = 0, x0 = 0, x1 = 0, firstRow = 0, lastRow = 0;
        float value = 0.0f;
    };

    // The composite's lit and gap pixels over its region; with forCanvas also the solid marks and
    // the glow alone that the canvas and the bitmap outputs read (a straight paint needs neither,
    // and they stay stale inside the region until the next composite for a canvas).
    void renderGlow (bool forCanvas = true);
    // A layer's glow at half size, blurred, and the column table of the way up again.
    void prepareGlow (Layer& layer);
    // Adds the layer's glow in colour to one grid row (arrays indexed by column).
    void addGlowRow (Layer& layer, int y, Rgb colour, float* red, float* green, float* blue);
    const float* wideGlowRow (Layer& layer, int halfRow);
    static void halfSample (int k, int n, int& lower, int& upper, float& fraction);
    void raise (Layer& layer, int x, int y, float value);
    bool isUsable (int layer) const noexcept
    {
        return layer >= 0 && layer < layersAdded && capacity >= (size_t) cols * (size_t) rowCount;
    }
    bool takesPart (const Layer& layer) const noexcept { return layer.touched && layer.endX > layer.minX; }
    Region glowReach (const Layer& layer) const;
    float centreX (int x) const noexcept;
    float centreY (int y) const noexcept;
    void drawCells (uint8_t* pixels, int lineStride, int pixelX, int pixelY, int width, int height,
                    bool opaqueGlow) const;
    void drawSpans (uint8_t* pixels, int lineStride, int pixelX, int pixelY, int width, int height) const;
    void collectDrawnAreas();
    void writeCanvas();
    // The composite blended onto a bitmap that holds every one of its cells.
    void blendComposite (uint8_t* pixels, int lineStride, int pixelX, int pixelY);
    // Absolute physical pixels of the composite's cells and the spans inside the canvas.
    juce::Rectangle<int> drawnBounds() const;

    std::vector<uint32_t> litColour, gapColour;  // native juce::PixelARGB values
    std::vector<float> thresholdRows;
    int thresholdColumns = -1, thresholdOriginX = 0;
    std::vector<uint32_t> addedColour;  // 0x00rrggbb
    std::vector<uint8_t> solid;
    // One composite row: 1 where a layer lit the cell, that layer's colour, and the glow.
    std::vector<uint32_t> rowOwned;
    std::vector<float> rowBaseRed, rowBaseGreen, rowBaseBlue;
    std::vector<float> rowRed, rowGreen, rowBlue;
    Region composite;
    int clearedColumns = -1, clearedRows = -1;
    Rgb background { 0.0f, 0.0f, 0.0f };
    std::array<Layer, maxLayers> layers;
    std::array<Span, maxSpans> spans;
    int spansAdded = 0;
    std::vector<float> blurTemp;
    size_t capacity = 0;
    int layersAdded = 0;
    int cols = 1, rowCount = 1;
    int originX = 0, originY = 0;
    int cell = 2, lit = 1;
    float pixelScale = 1.0f;
    float unit = 12.0f;
    SkinColours colourSet;
    juce::Image image;
    // What renderToImage drew, so that the next one clears and drawImage blends only that; valid
    // while drawnKnown (render paints the whole canvas opaque).
    std::vector<juce::Rectangle<int>> drawn;
    std::vector<uint8_t> bandColumns;
    std::vector<uint32_t> rowPixels;
    std::vector<std::pair<int, int>> rowRuns;
    bool drawnKnown = false;
    RendererTarget target;
    bool straightPaint = false;
};

// Draws the grid's image with its glow turned into ordinary coverage (alpha from the brightest
// channel), stretched over the grid's cell-aligned area.
void alphaFromBrightness (juce::Graphics& g, PixelGrid& grid);
}  // namespace Wembrix::UI

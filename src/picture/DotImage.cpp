// Dot image cells, their dither and the dirty box.
#include "picture/DotImage.h"

#include "look/Pixelated.h"

#include <cmath>

namespace Wembrix::UI
{
bool ditherLit (int column, int row, float density)
{
    const float d = density == density ? juce::jlimit (0.0f, 1.0f, density) : 0.0f;
    const int level = (int) (d * 255.0f + 0.5f);
    // & 15: the residue mod 16, negative positions included.
    const int threshold = ditherMatrix()[(size_t) ((row & 15) * 16 + (column & 15))];
    return 255 * threshold + 128 < 256 * level;
}

float shimmer (float dB)
{
    const float twice = 2.0f * dB;
    return 0.06f * (1.0f - 4.0f * std::abs (twice - std::floor (twice) - 0.5f));
}

namespace
{
// Row by row: Image::clear would make a graphics context on every paint.
void clearBox (juce::Image& image, juce::Rectangle<int> box)
{
    box = box.getIntersection (image.getBounds());
    if (box.isEmpty())
        return;
    const juce::Image::BitmapData data (image, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                                        juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < data.height; ++y)
        std::fill_n (reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y)), data.width,
                     juce::PixelARGB (0, 0, 0, 0));
}
}  // namespace

template <typename Visit>
void DotImage::forEachWrittenArea (Visit&& visit) const
{
    // Short gaps are bridged, so that a band needs few blits.
    constexpr int bridgedGap = 12;
    const int bands = (rowCount + bandRows - 1) / bandRows;
    for (int band = 0; band < bands && (size_t) ((band + 1) * columnCount) <= written.size(); ++band)
    {
        const uint8_t* const marks = written.data() + (size_t) (band * columnCount);
        const int y = band * bandRows * cell, h = (std::min (rowCount, (band + 1) * bandRows) - band * bandRows) * cell;
        int x = 0;
        while (x < columnCount)
        {
            if (marks[x] == 0)
            {
                ++x;
                continue;
            }
            int end = x + 1, gap = 0;
            for (int k = end; k < columnCount && gap <= bridgedGap; ++k)
            {
                if (marks[k] != 0)
                {
                    end = k + 1;
                    gap = 0;
                }
                else
                    ++gap;
            }
            visit (juce::Rectangle<int> { x * cell, y, (end - x) * cell, h });
            x = end;
        }
    }
}

void DotImage::clearWritten()
{
    if (pixels.isValid())
        forEachWrittenArea ([this] (juce::Rectangle<int> area) { clearBox (pixels, area); });
    std::fill (written.begin(), written.end(), (uint8_t) 0);
    box = {};
}

void DotImage::begin (int columns, int rows, int cellPixels)
{
    data.reset();
    const int width = std::max (1, columns) * std::max (1, cellPixels),
              height = std::max (1, rows) * std::max (1, cellPixels);
    if (! pixels.isValid() || pixels.getWidth() != width || pixels.getHeight() != height)
    {
        pixels = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        box = {};
    }
    else
        clearWritten();
    columnCount = std::max (1, columns);
    rowCount = std::max (1, rows);
    cell = std::max (1, cellPixels);
    written.assign ((size_t) ((rowCount + bandRows - 1) / bandRows) * (size_t) columnCount, 0);
    box = {};
    data.emplace (pixels, juce::Image::BitmapData::readWrite);
}

void DotImage::write (int column, int row, juce::Colour colour)
{
    if (! data.has_value() || row < 0 || row >= rowCount || column < 0 || column >= columnCount)
        return;
    // The painters write runs of cells in one colour: its pixel is made once per run.
    if (colour != lastColour || ! lastPixelValid)
    {
        lastColour = colour;
        lastPixel = colour.withAlpha ((juce::uint8) 255).getPixelARGB();
        lastPixelValid = true;
    }
    const int x = column * cell, y = row * cell;
    for (int j = 0; j < cell; ++j)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (data->getLinePointer (y + j)) + x;
        std::fill (line, line + cell, lastPixel);
    }
    written[(size_t) ((row / bandRows) * columnCount + column)] = 1;
    if (box.isEmpty())
        box = { x, y, cell, cell };
    else if (! box.contains (juce::Rectangle<int> { x, y, cell, cell }))
        box = box.getUnion ({ x, y, cell, cell });
}

void DotImage::dither (int column, int row, float density, juce::Colour colour)
{
    if (ditherLit (column, row, density))
        write (column, row, colour);
}

void DotImage::end (juce::Graphics& g, juce::Point<float> origin, float scale)
{
    data.reset();
    if (box.isEmpty() || ! pixels.isValid())
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Only the written parts: the rest is transparent and would change nothing but cost a blend.
    forEachWrittenArea (
        [&] (juce::Rectangle<int> area)
        {
            g.drawImageTransformed (
                pixels.getClippedImage (area),
                juce::AffineTransform::scale (1.0f / scale)
                    .translated (origin.x + (float) area.getX() / scale, origin.y + (float) area.getY() / scale));
        });
}

void DotImage::skip()
{
    data.reset();
    clearWritten();
}
}  // namespace Wembrix::UI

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
    const int threshold = ditherMatrix()[(size_t) (((row % 16 + 16) % 16) * 16 + (column % 16 + 16) % 16)];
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

void DotImage::begin (int columns, int rows, int cellPixels)
{
    columnCount = std::max (1, columns);
    rowCount = std::max (1, rows);
    cell = std::max (1, cellPixels);
    const int width = columnCount * cell, height = rowCount * cell;
    if (! pixels.isValid() || pixels.getWidth() != width || pixels.getHeight() != height)
        pixels = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    else
        clearBox (pixels, box);
    box = {};
    data.emplace (pixels, juce::Image::BitmapData::readWrite);
}

void DotImage::write (int column, int row, juce::Colour colour)
{
    if (! data.has_value() || row < 0 || row >= rowCount || column < 0 || column >= columnCount)
        return;
    const auto pixel = colour.withAlpha ((juce::uint8) 255).getPixelARGB();
    const int x = column * cell, y = row * cell;
    for (int j = 0; j < cell; ++j)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (data->getLinePointer (y + j)) + x;
        std::fill (line, line + cell, pixel);
    }
    const juce::Rectangle<int> block { x, y, cell, cell };
    box = box.isEmpty() ? block : box.getUnion (block);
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
    g.drawImageTransformed (
        pixels.getClippedImage (box),
        juce::AffineTransform::scale (1.0f / scale)
            .translated (origin.x + (float) box.getX() / scale, origin.y + (float) box.getY() / scale));
}

void DotImage::skip()
{
    data.reset();
    if (pixels.isValid())
        clearBox (pixels, box);
    box = {};
}
}  // namespace Wembrix::UI

// Dot image cells, their dither, the straight path into the frame and the image path.
#include "picture/DotImage.h"

#include "look/Pixelated.h"
#include "picture/StraightBlit.h"

#include <cmath>
#include <limits>

namespace Wembrix::UI
{
bool ditherLit (int column, int row, float density)
{
    // & 15: the residue mod 16, negative positions included.
    const int threshold = ditherMatrix()[(size_t) ((row & 15) * 16 + (column & 15))];
    return 255 * threshold + 128 < 256 * ditherLevel (density);
}

const DitherMasks& ditherMasks()
{
    static const DitherMasks masks = []
    {
        DitherMasks all {};
        const auto& matrix = ditherMatrix();
        for (int l = 0; l < 256; ++l)
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c)
                    if (255 * matrix[(size_t) (r * 16 + c)] + 128 < 256 * l)
                        all[(size_t) l][(size_t) r] = (uint16_t) (all[(size_t) l][(size_t) r] | (1u << c));
        return all;
    }();
    return masks;
}

float shimmer (float dB)
{
    const float twice = 2.0f * dB;
    return 0.06f * (1.0f - 4.0f * std::abs (twice - std::floor (twice) - 0.5f));
}

void clearImageBox (juce::Image& image, juce::Rectangle<int> box)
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
        forEachWrittenArea ([this] (juce::Rectangle<int> area) { clearImageBox (pixels, area); });
    std::fill (written.begin(), written.end(), (uint8_t) 0);
    lowColumn = lowRow = std::numeric_limits<int>::max();
    highColumn = highRow = -1;
}

namespace
{
// The whole pixel an untransformed blit puts an image's top-left pixel on: its position in 1/256
// pixels, truncated, then taken to the nearest pixel.
int blitPixel (float position) { return ((int) (position * 256.0f) + 128) >> 8; }

// How far (in 1/256 pixels) a position lies from the edge where its blit pixel changes.
int marginToRoundingEdge (float position) { return std::abs ((((int) (position * 256.0f)) & 255) - 128); }
}  // namespace

bool DotImage::openStraight (juce::Graphics& g, juce::Point<float> origin, float scale)
{
    const juce::RectangleList<int>* clip = nullptr;
    auto* found = StraightBlit::frameState (g, clip);
    if (found == nullptr)
        return false;
    auto& state = *found;
    const auto format = state.image.getFormat();

    // end() blits each written part untransformed, at its transformed origin taken to whole pixels,
    // when the transform is a translation. Straight only where every part would land exactly on
    // the pixels under its cells: no scale or shear over the image's size, and the origin well away
    // from a rounding edge.
    const int width = columnCount * cell, height = rowCount * cell;
    const auto t =
        state.transform.getTransformWith (juce::AffineTransform::scale (1.0f / scale).translated (origin.x, origin.y));
    const float reach = (float) (width + height) * 16.0f;
    if (std::abs (t.mat00 - 1.0f) * reach > 1.0f || std::abs (t.mat11 - 1.0f) * reach > 1.0f
        || std::abs (t.mat01) * reach > 1.0f || std::abs (t.mat10) * reach > 1.0f)
        return false;
    if (marginToRoundingEdge (t.getTranslationX()) < 32 || marginToRoundingEdge (t.getTranslationY()) < 32)
        return false;
    const juce::Rectangle<int> area { blitPixel (t.getTranslationX()), blitPixel (t.getTranslationY()), width, height };
    // Fully inside the clip: every blit would draw all its pixels.
    if (! state.image.getBounds().contains (area) || ! clip->containsRectangle (area))
        return false;

    data.emplace (state.image, area.getX(), area.getY(), width, height, juce::Image::BitmapData::readWrite);
    rgb = format == juce::Image::RGB;
    return true;
}

void DotImage::open (int columns, int rows, int cellPixels)
{
    data.reset();
    columnCount = std::max (1, columns);
    rowCount = std::max (1, rows);
    cell = std::max (1, cellPixels);
    written.assign ((size_t) ((rowCount + bandRows - 1) / bandRows) * (size_t) columnCount, 0);
    lowColumn = lowRow = std::numeric_limits<int>::max();
    highColumn = highRow = -1;
}

void DotImage::begin (int columns, int rows, int cellPixels)
{
    const int width = std::max (1, columns) * std::max (1, cellPixels),
              height = std::max (1, rows) * std::max (1, cellPixels);
    if (! pixels.isValid() || pixels.getWidth() != width || pixels.getHeight() != height)
        pixels = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    else
        clearWritten();
    open (columns, rows, cellPixels);
    data.emplace (pixels, juce::Image::BitmapData::readWrite);
    rgb = false;
    marking = true;
    straight = false;
    aimAtData();
}

void DotImage::begin (juce::Graphics& g, juce::Point<float> origin, float scale, int columns, int rows, int cellPixels)
{
    // Cells of an earlier paint into the image leave it either way.
    clearWritten();
    open (columns, rows, cellPixels);
    if (! openStraight (g, origin, scale))
    {
        begin (columns, rows, cellPixels);
        return;
    }
    marking = false;
    straight = true;
    aimAtData();
}

void DotImage::aimAtData()
{
    cells = data->data;
    lineStride = data->lineStride;
    pixelStride = data->pixelStride;
    rowStep = lineStride * cell;
    columnStep = pixelStride * cell;
    openColumns = columnCount;
    openRows = rowCount;
    updateSinglePixels();
}

void DotImage::dither (int column, int row, float density, juce::Colour colour)
{
    if (ditherLit (column, row, density))
        write (column, row, colour);
}

void DotImage::ditherColumn (int column, int fromRow, int toRow, int level, juce::PixelARGB pixel) noexcept
{
    if ((unsigned) column >= (unsigned) openColumns)
        return;
    const auto& masks = ditherRowMasks (level);
    const unsigned bit = 1u << (column & 15);
    for (int r = std::max (0, fromRow), last = std::min (toRow, openRows - 1); r <= last; ++r)
        if ((masks[(size_t) (r & 15)] & bit) != 0)
            putInside (column, r, pixel);
}

void DotImage::ditherRowUnder (int row, const int* tops, int count, int level, juce::PixelARGB pixel) noexcept
{
    if ((unsigned) row >= (unsigned) openRows)
        return;
    count = std::min (count, openColumns);
    const unsigned mask = ditherRowMasks (level)[(size_t) (row & 15)];
    // The lit columns of a dither row repeat every 16 columns.
    for (int first = 0; first < 16; ++first)
        if (((mask >> first) & 1u) != 0)
            for (int k = first; k < count; k += 16)
                if (tops[k] <= row)
                    putInside (k, row, pixel);
}

juce::Rectangle<int> DotImage::dirty() const noexcept
{
    if (highRow < lowRow)
        return {};
    return { lowColumn * cell, lowRow * cell, (highColumn - lowColumn + 1) * cell, (highRow - lowRow + 1) * cell };
}

void DotImage::close()
{
    data.reset();
    cells = nullptr;
    openColumns = openRows = 0;
}

void DotImage::end (juce::Graphics& g, juce::Point<float> origin, float scale)
{
    close();
    if (straight || highRow < lowRow || ! pixels.isValid())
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
    close();
    clearWritten();
    straight = false;
}
}  // namespace Wembrix::UI

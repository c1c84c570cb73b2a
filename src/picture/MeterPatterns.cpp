// Meter bar patterns.
#include "picture/MeterPatterns.h"

#include <cmath>

namespace Wembrix::UI
{
namespace
{
// Rounds toward negative infinity, unlike integer division, so block parity stays steady across
// zero: floorDiv (-1, 2) is -1 where -1 / 2 is 0.
int floorDiv (int a, int b) { return (int) std::floor ((double) a / b); }
}  // namespace

const juce::Image& meterDotPattern (MeterImage& cache, juce::Point<int>& origin, juce::Rectangle<float> area,
                                    float scale, juce::Colour colour)
{
    // k is the block size in physical pixels and one checker cycle is two blocks.
    const int k = std::max (1, juce::roundToInt (scale));
    const int period = 2 * k;
    // Steps one period back from the edge, rounds down to a whole period and never goes below 0.
    // The image therefore starts on a checker cycle at or before the area, and parity depends only
    // on absolute pixels. Example with period 4 and edge 37.4: 37 - 4 = 33, rounded down to 32.
    const auto alignedStart = [period] (float edge)
    { return period * (int) std::floor (std::max (0.0, std::floor ((double) edge) - period) / period); };
    const int left = alignedStart (area.getX() * scale);
    const int top = alignedStart (area.getY() * scale);
    // A period of margin past the right edge, and at least one period wide.
    const int width = std::max (period, (int) std::ceil (area.getRight() * scale) + period - left);
    const int height = std::max (period, (int) std::ceil (area.getBottom() * scale) + period - top);
    origin = { left, top };

    // The key holds everything the pixels depend on; the image is rebuilt only when stale reports
    // that the key has changed.
    const auto keyText = juce::String (left) + "|" + juce::String (top) + "|" + juce::String (width) + "|"
        + juce::String (height) + "|" + juce::String (k) + "|" + juce::String ((int) colour.getARGB());
    if (! cache.stale (keyText))
        return cache.image;

    // Created cleared, so the blocks the loop skips stay transparent.
    cache.image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    const juce::Image::BitmapData data (cache.image, juce::Image::BitmapData::writeOnly);
    const auto lit = colour.getPixelARGB();
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            if ((floorDiv (top + i, k) + floorDiv (left + j, k)) % 2 == 0)
                *(juce::PixelARGB*) data.getPixelPointer (j, i) = lit;
    return cache.image;
}

const juce::Image& meterPeakDots (MeterImage& cache, juce::Rectangle<int> pixels, int k, float scale,
                                  const juce::ColourGradient& gradient, juce::Colour ground)
{
    // point1 is taken as the bottom of the gradient and point2 as its top.
    const auto bottom = gradient.point1.y, top = gradient.point2.y;
    auto keyText = juce::String (pixels.getX()) + " " + juce::String (pixels.getRight()) + "|"
        + juce::String (pixels.getY()) + " " + juce::String (pixels.getBottom()) + "|" + juce::String (k) + "|"
        + juce::String ((int) ground.getARGB()) + "|" + juce::String (gradient.point1.x) + " " + juce::String (bottom)
        + " " + juce::String (gradient.point2.x) + " " + juce::String (top) + "|" + juce::String (scale, 4) + "|"
        + juce::String (0.6, 4);
    for (int i = 0; i < gradient.getNumColours(); ++i)
        keyText << "|" << juce::String (gradient.getColourPosition (i), 4) << " "
                << juce::String ((int) gradient.getColour (i).getARGB());
    if (! cache.stale (keyText))
        return cache.image;

    const int width = std::max (1, pixels.getWidth()), height = std::max (1, pixels.getHeight());
    // Not cleared, because the loop below writes every pixel.
    cache.image = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData data (cache.image, juce::Image::BitmapData::writeOnly);
    const auto dark = ground.getPixelARGB();
    const double span = bottom - top;
    for (int i = 0; i < height; ++i)
    {
        const int y = pixels.getY() + i;
        // The start of the k-row block holding y, with the double modulo keeping negative rows
        // right, plus half a block, then divided by scale. Example with k 2 and y 7: 7 - 1 + 1 =
        // 7. The colour is thus the same for the whole block.
        const double blockMiddle = (y - (y % k + k) % k + k / 2.0) / scale;
        // Proportion 0 at the gradient's bottom and 1 at its top, clamped. A zero-height gradient
        // gives 0.
        const double proportion = span != 0.0 ? juce::jlimit (0.0, 1.0, (bottom - blockMiddle) / span) : 0.0;
        const auto rowColour =
            ground.interpolatedWith (gradient.getColourAtPosition (proportion).withAlpha (1.0f), 0.6f).getPixelARGB();
        // The lit dots are in even block rows and odd block columns, one k x k block in every 2k x
        // 2k.
        const bool litRow = floorDiv (y, k) % 2 == 0;
        auto* line = (juce::PixelARGB*) data.getLinePointer (i);
        for (int j = 0; j < width; ++j)
        {
            const int x = pixels.getX() + j;
            line[j] = litRow && (floorDiv (x, k) % 2 + 2) % 2 == 1 ? rowColour : dark;
        }
    }
    return cache.image;
}
}  // namespace Wembrix::UI

// Overlay backdrop image.
#include "look/Backdrop.h"

#include "look/ImageEffects.h"
#include "look/LookMode.h"
#include "look/PixelGrid.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Wembrix::UI
{
namespace
{
// Non-finite input gives 0. The clamp keeps the value well inside the int range before rounding
// ties to even.
int roundEven (float x) { return std::isfinite (x) ? DSP::nearestEven ((double) std::clamp (x, -1.0e8f, 1.0e8f)) : 0; }

juce::Image pictureShade (juce::Rectangle<float> area, int width, float scale, const SkinColours& skin)
{
    // u scales a 1200-wide layout to the editor. The plate is the rectangle 24, 62, 1044 x 544 in
    // those units.
    const float u = (float) width / 1200.0f;
    juce::Image image (juce::Image::ARGB, std::max (roundEven (scale * area.getWidth()), 1),
                       std::max (roundEven (scale * area.getHeight()), 1), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Moves the area's top-left corner to the image origin, then maps logical to physical pixels.
    g.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (scale));
    g.setColour (colourFromFloats (skin.skinGround, 0.6f));
    // Corner radius: width 1200 gives 18 logical pixels.
    g.fillRoundedRectangle (24.0f * u, 62.0f * u, 1044.0f * u, 544.0f * u, (float) width / 100.0f * 18.0f / 12.0f);
    return image;
}

// A tile of 8 x 8 cells of a physical pixels, 26 of 64 black, repeated over the image.
juce::Image ditherScreen (int width, int height, float scale)
{
    // Worked numbers for width 1200 at scale 2: pw is 2400 and a is round(1.872) = 2, so each tile
    // is 16 physical pixels.
    const int pw = std::max (roundEven ((float) width * scale), 1),
              ph = std::max (roundEven ((float) height * scale), 1);
    const int a = std::max (roundEven ((float) width / 100.0f * 0.078f * scale), 1);
    const int tile = 8 * a;
    // The image starts cleared, so only the black cells cover anything.
    juce::Image image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readWrite);
    const auto black = juce::PixelARGB (255, 0, 0, 0);
    const int tileWidth = std::min (pw, tile);
    for (int y = 0; y < ph; ++y)
    {
        auto* row = reinterpret_cast<juce::PixelARGB*> (bitmap.getLinePointer (y));
        // Rows past the first tile copy the already finished row y % tile.
        if (y >= tile)
        {
            std::memcpy (row, bitmap.getLinePointer (y % tile), (size_t) pw * sizeof (juce::PixelARGB));
            continue;
        }
        for (int x = 0; x < tileWidth; ++x)
            if (PixelGrid::threshold (x / a, y / a) < 0.4f)
                row[x] = black;
        // Columns past the first tile repeat its columns.
        for (int x = tileWidth; x < pw; ++x)
            row[x] = row[x % tile];
    }
    return image;
}
}  // namespace

juce::String backdropKeyText (int width, int height, float scale)
{
    // The look is part of the key, so switching looks forces a rebuild even at the same size.
    return "0 0 " + juce::String (width) + " " + juce::String (height) + "|" + juce::String (scale, 3) + "|"
        + juce::String ((float) width / 100.0f, 3) + "|" + (isSkin16() ? "skin16" : "old");
}

juce::uint64 paintPictureBackdrop (PictureBackdrop& backdrop, int width, int height, float scale,
                                   const SkinColours& skin)
{
    if (width <= 0 || height <= 0)
        return 0;
    // The key is a 64-bit hash of the key text. The image is rebuilt only when there is no image
    // yet or the key differs.
    const auto key = (juce::uint64) backdropKeyText (width, height, scale).hashCode64();
    const bool rebuild = ! backdrop.image.isValid() || key != backdrop.key;
    if (isSkin16())
    {
        const float u = (float) width / 1200.0f;
        // floor and ceil widen the plate to whole logical pixels. Width 1200 gives x 24 .. 1068
        // and y 62 .. 606.
        const float x0 = std::floor (24.0f * u), y0 = std::floor (62.0f * u);
        const float x1 = std::ceil (24.0f * u + 1044.0f * u), y1 = std::ceil (62.0f * u + 544.0f * u);
        backdrop.area = { x0, y0, x1 - x0, y1 - y0 };
        // area is set on every call; only the image waits for a key change.
        if (rebuild)
            backdrop.image = pictureShade (backdrop.area, width, scale, skin);
    }
    else
    {
        backdrop.area = { 0.0f, 0.0f, (float) width, (float) height };
        if (rebuild)
            backdrop.image = ditherScreen (width, height, scale);
    }
    backdrop.key = key;
    return key;
}

void paintOverlayBackdrop (juce::Graphics& g, PictureBackdrop& backdrop, int width, int height, const SkinColours& skin,
                           float progress)
{
    // The negated test also skips a NaN progress.
    if (! (progress > 0.002f) || width <= 0 || height <= 0)
        return;
    const float s = physicalScale (g);
    paintPictureBackdrop (backdrop, width, height, s, skin);
    // From 0.995 on the layer is drawn fully opaque.
    drawCachedLayer (g, backdrop.image, backdrop.area.getPosition(), s, progress >= 0.995f ? 1.0f : progress);
}
}  // namespace Wembrix::UI

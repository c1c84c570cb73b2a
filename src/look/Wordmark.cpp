// Wordmark artwork and stamp.
#include "look/Wordmark.h"

#include "look/Blur.h"
#include "look/ImageEffects.h"
#include "look/PixelGrid.h"

#include "HushwardenArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Wembrix::UI
{
namespace
{
// Float to int for pixel bounds: NaN as 0, far values held inside the int range.
int toInt (double x)
{
    if (! (x == x))
        return 0;
    return (int) std::clamp (x, -1.0e8, 1.0e8);
}

// Adds glow times one colour component, scaled to 0..255, onto the existing channel and saturates;
// e.g. glow 0.5, component 0.8, current 100 gives 202.
uint8_t addGlow (float glow, float component, uint8_t current)
{
    return (uint8_t) std::clamp (glow * component * 255.0f + (float) current, 0.0f, 255.0f);
}
}  // namespace

juce::Image wordmarkImage()
{
    // Decoded and converted only on the first call; later calls return the stored image.
    static const juce::Image image = toSoftwareImage (
        juce::ImageCache::getFromMemory (HushwardenArt::wordmark_png, HushwardenArt::wordmark_pngSize));
    return image;
}

juce::Rectangle<float> wordmarkBounds (int width)
{
    // u scales the fixed design coordinates with the editor width; at width 600, u = 0.5 and the
    // rectangle starts at x 12.
    const float u = (float) width / 1200.0f;
    return { 24.0f * u, 8.126213f * u, 73.52289f * u, 45.747574f * u };
}

WordmarkArea wordmarkArea (juce::Rectangle<float> rect, float scale, int imageWidth, int imageHeight)
{
    WordmarkArea a;
    // glowUnit ties blur radii and padding to the wordmark's physical height: a rect 45.75 high at
    // scale 2 gives about 1.2.
    a.glowUnit = rect.getHeight() / 76.0f * scale;
    // Floor the start and ceil the end so every partly covered pixel is included, then clip to the
    // target.
    a.x0 = std::max (0, toInt (std::floor (rect.getX() * scale)));
    a.y0 = std::max (0, toInt (std::floor (rect.getY() * scale)));
    a.x1 = std::min (toInt (std::ceil ((rect.getX() + rect.getWidth()) * scale)), imageWidth);
    a.y1 = std::min (toInt (std::ceil ((rect.getY() + rect.getHeight()) * scale)), imageHeight);
    // The pad is 48 glow units; with glowUnit 1.2 it is ceil(57.6) = 58 pixels.
    a.pad = std::max (0, toInt (std::ceil (48.0f * a.glowUnit)));
    a.left = std::max (0, a.x0 - a.pad);
    a.top = std::max (0, a.y0 - a.pad);
    // Width and height can be zero or negative when the wordmark lies outside the target; usable()
    // rejects those areas.
    a.width = std::min (a.x1 + a.pad, imageWidth) - a.left;
    a.height = std::min (a.y1 + a.pad, imageHeight) - a.top;
    return a;
}

bool stampWordmark (const juce::Image& image, juce::Rectangle<float> rect, float scale, int imageWidth, int imageHeight,
                    juce::Image::BitmapData& bitmap, juce::Colour litColour, Rgb glowColour)
{
    if (! image.isValid() || ! (rect.getWidth() > 0.0f) || ! (rect.getHeight() > 0.0f)
        || bitmap.pixelFormat != juce::Image::ARGB)
        return false;
    // Clipping to the bitmap's own size keeps every line pointer and pixel index below inside the
    // bitmap.
    imageWidth = std::min (imageWidth, bitmap.width);
    imageHeight = std::min (imageHeight, bitmap.height);
    const auto a = wordmarkArea (rect, scale, imageWidth, imageHeight);
    if (! a.usable())
        return false;
    // n x m is the clipped wordmark, pw x ph the padded area that the coverage and both blur
    // buffers cover.
    const int n = a.x1 - a.x0, m = a.y1 - a.y0, pw = a.width, ph = a.height;

    // The artwork is rescaled to n x m and its alpha copied into the padded buffer, shifted by the
    // wordmark's offset from the padded corner.
    const auto scaled = image.rescaled (n, m, juce::Graphics::highResamplingQuality);
    std::vector<float> coverage ((size_t) pw * (size_t) ph, 0.0f);
    {
        const juce::Image::BitmapData source (scaled, juce::Image::BitmapData::readOnly);
        for (int cy = 0; cy < m; ++cy)
            for (int cx = 0; cx < n; ++cx)
                coverage[(size_t) (cy + a.y0 - a.top) * (size_t) pw + (size_t) (cx + a.x0 - a.left)] =
                    source.getPixelColour (cx, cy).getFloatAlpha();
    }

    // near and far are the coverage blurred at 5 and 16 glow units, each with two passes; the glow
    // mixes the two.
    auto near = coverage, far = coverage;
    boxBlurPass (near, pw, ph, 5.0f * a.glowUnit, true);
    boxBlurPass (near, pw, ph, 5.0f * a.glowUnit, false);
    boxBlurPass (far, pw, ph, 16.0f * a.glowUnit, true);
    boxBlurPass (far, pw, ph, 16.0f * a.glowUnit, false);

    const auto lit = juce::PixelARGB (255, litColour.getRed(), litColour.getGreen(), litColour.getBlue());
    for (int row = 0; row < ph; ++row)
    {
        const int y = a.top + row;
        // rel runs from 0 at the wordmark's top to 1 at its bottom, held at those ends inside the
        // padding.
        const float rel = std::clamp ((float) (y - a.y0) / (float) m, 0.0f, 1.0f);
        auto* line = reinterpret_cast<juce::PixelARGB*> (bitmap.getLinePointer (y));
        for (int col = 0; col < pw; ++col)
        {
            const int x = a.left + col;
            const auto index = (size_t) row * (size_t) pw + (size_t) col;
            const float c = coverage[index];
            auto& pixel = line[x];
            // Ordered dither: a pixel is lit when its grid threshold lies below the coverage,
            // which is cut by up to 38 % toward the bottom, so the lower letters print sparser.
            if (c > 0.0f && PixelGrid::threshold (x, y) < c * (1.0f - 0.38f * rel))
            {
                pixel = lit;
                continue;
            }
            // Unlit pixels get the weighted blurs; e.g. near 0.5 and far 0.2 give (0.275 + 0.15) x
            // 0.7 = 0.2975.
            const float glow = (near[index] * 0.55f + far[index] * 0.75f) * 0.7f;
            // Glow below 1/510, half of one 8-bit step, leaves the pixel untouched.
            if (glow > 1.0f / 510.0f)
                pixel.setARGB (255, addGlow (glow, glowColour.red, pixel.getRed()),
                               addGlow (glow, glowColour.green, pixel.getGreen()),
                               addGlow (glow, glowColour.blue, pixel.getBlue()));
        }
    }
    return true;
}
}  // namespace Wembrix::UI

// Sheet frames, glass, rim, panel, text and links.
#include "look/SheetFrames.h"

#include "look/Blur.h"
#include "look/ImageEffects.h"
#include "look/RectangleKeyText.h"
#include "look/SkinText.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Wembrix::UI
{
namespace
{
// Non-finite input gives 0, and values are clamped to ±1e8 before DSP::nearestEven, so NaN or huge
// sizes never reach the rounding.
int roundEven (float x) { return std::isfinite (x) ? DSP::nearestEven ((double) std::clamp (x, -1.0e8f, 1.0e8f)) : 0; }

// A design unit is the editor width over 1200: width 600 gives 0.5, so a 12-unit inset is 6
// pixels; width 0 gives 0.
float unitOf (const SheetContext& context) { return (float) context.width / 1200.0f; }

// The integer counterpart of rectangleKeyText, so cache keys tell apart frames whose pixel areas
// differ.
juce::String boxText (juce::Rectangle<int> box)
{
    return juce::String (box.getX()) + " " + juce::String (box.getY()) + " " + juce::String (box.getWidth()) + " "
        + juce::String (box.getHeight());
}

// A cleared ARGB image covering area at scale, with a context drawing in editor pixels.
juce::Image cachedLayerImage (juce::Rectangle<int> area, float scale)
{
    // Each side is rounded through roundEven and kept at least 1, so an empty area still gets a
    // valid 1 x 1 image: an area 101 wide at scale 2 gives 202 pixels.
    return { juce::Image::ARGB, std::max (1, roundEven ((float) area.getWidth() * scale)),
             std::max (1, roundEven ((float) area.getHeight() * scale)), true, juce::SoftwareImageType() };
}

juce::AffineTransform areaTransform (juce::Rectangle<int> area, float scale)
{
    // Translation comes before scaling, so editor point (area.x + 10, area.y) lands on image pixel
    // (10 × scale, 0).
    return juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale);
}

// Draws the image cached under key over area; on a miss draw renders it first, at scale s, in
// editor pixels.
template <int N, typename Draw>
void drawFromCache (juce::Graphics& g, SheetImageCache<N>& cache, juce::uint64 key, juce::Rectangle<int> area, float s,
                    int& renders, Draw&& draw)
{
    const juce::Image* image = cache.find (key);
    if (image == nullptr)
    {
        auto rendered = cachedLayerImage (area, s);
        {
            // The layer Graphics lives in its own scope, so its drawing is finished before the
            // image is moved into the cache.
            juce::Graphics layer (rendered);
            layer.addTransform (areaTransform (area, s));
            draw (layer);
        }
        // Counted only on a miss, so the counter shows how often this cache had to render.
        ++renders;
        // The pointer is taken from the reference store returns, so the draw below uses the cached
        // copy.
        image = &cache.store (key, std::move (rendered));
    }
    drawCachedLayer (g, *image, area.getPosition().toFloat(), s, 1.0f);
}
}  // namespace

void paintSheetRim (juce::Graphics& g, const SkinColours& skin, juce::Rectangle<float> rect, float progress,
                    float rimBreath)
{
    // Written as negated comparisons so a NaN width or height also returns.
    if (! (rect.getWidth() > 0.0f) || ! (rect.getHeight() > 0.0f))
        return;
    float level = progress * rimBreath;
    // A negative or NaN level returns here; the cap to 1 follows.
    if (! (level >= 0.0f))
        return;
    level = std::min (1.0f, level);
    if (level <= 0.002f)
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (colourFromFloats (skin.skinAmber, 0.35f * level));
    g.fillRect (rect);
}

void paintSheetPanel (juce::Graphics& g, const SheetContext& context, juce::Rectangle<float> rect)
{
    // p is 1 / physicalScale (g): at scale 2 the two edge lines are half a logical pixel tall.
    const float u = unitOf (context), p = 1.0f / physicalScale (g);
    // The lines stop 6 units short of each side, the corner radius, and shrink to zero width on a
    // panel narrower than 12 units.
    const float edgeWidth = std::max (0.0f, rect.getWidth() - 12.0f * u);
    g.setColour (colourFromFloats (context.skin.skinGround, 1.0f));
    g.fillRoundedRectangle (rect, 6.0f * u);
    g.setColour (colourFromFloats (context.skin.skinInk, 0.07f));
    g.fillRect (juce::Rectangle<float> (rect.getX() + 6.0f * u, rect.getBottom() - p, edgeWidth, p));
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.fillRect (juce::Rectangle<float> (rect.getX() + 6.0f * u, rect.getY(), edgeWidth, p));
}

void drawSheetText (juce::Graphics& g, const SheetContext& context, float x, float y, const juce::String& text,
                    float size, float tracking, juce::Colour colour, bool rightAligned)
{
    // Returns before any measuring, so an empty text draws nothing.
    if (text.isEmpty())
        return;
    const float u = unitOf (context);
    const float s = size * u, t = tracking * u;
    const float w = textWidth (text, s, t);
    // Size and tracking are scaled to pixels first, and a right-aligned text moves left by its
    // measured width.
    const float left = x * u - (rightAligned ? w : 0.0f);
    // The box reaches 2 × s above the baseline and is bottom-justified, so the text's bottom sits
    // on y; the extra 2 pixels leave slack for the measured width.
    drawSkinText (g, { left, y * u - 2.0f * s, w + 2.0f, 2.0f * s }, text, s, t, colour,
                  juce::Justification::bottomLeft, false);
}

juce::Range<float> drawSheetLink (juce::Graphics& g, const SheetContext& context, float x, float y,
                                  const juce::String& text, float size, float tracking, bool rightAligned)
{
    const int n = text.length();
    // The width is estimated, not measured: 0.6 × size per character plus tracking between them,
    // so 5 characters at size 10 with tracking 1 give 34 units.
    const float w = n > 0 ? (float) n * 0.6f * size + (float) (n - 1) * tracking : 0.0f;
    // x is moved here and the text drawn left-aligned from it, so text and underline start at the
    // same point.
    if (rightAligned)
        x -= w;
    const auto amber = colourFromFloats (context.skin.skinAmber, 1.0f);
    drawSheetText (g, context, x, y, text, size, tracking, amber, false);
    const float u = unitOf (context);
    g.setColour (amber);
    // The underline lies 4 units below the baseline and is 2 units thick.
    g.fillRect (juce::Rectangle<float> (x * u, (y + 4.0f) * u, w * u, 2.0f * u));
    // The upper end is kept at least x, so a negative estimated width still gives a valid range.
    return { x, std::max (x + w, x) };
}

juce::Rectangle<int> sheetFrameArea (juce::Rectangle<float> rect, float unit, bool dropShadow)
{
    // Two pixels of margin around the sheet leave room for its antialiased outline.
    const auto base = rect.getSmallestIntegerContainer().expanded (2);
    if (! dropShadow)
        return base;
    // The same radius renderSheetShadow uses, so this area covers the whole cached drop shadow.
    const int pad = std::max (1, roundEven (18.0f * unit));
    // The shadow rectangle mirrors renderSheetShadow's path: inset 4 units on each side and
    // shifted 10 units down.
    const juce::Rectangle<float> shadow (rect.getX() + 4.0f * unit, rect.getY() + 10.0f * unit,
                                         std::max (0.0f, rect.getWidth() - 8.0f * unit),
                                         std::max (0.0f, rect.getHeight()));
    const auto shadowBox = shadow.getSmallestIntegerContainer().expanded (pad + 2);
    // When one box has no area the other is returned directly instead of joined.
    if (shadowBox.getWidth() == 0 || shadowBox.getHeight() == 0)
        return base;
    if (base.getWidth() == 0 || base.getHeight() == 0)
        return shadowBox;
    return base.getUnion (shadowBox);
}

juce::Image makeSheetGlass (juce::Rectangle<float> rect, float unit, const BackgroundArtImage* background,
                            const SkinColours& skin)
{
    // One glass pixel per 4-unit cell, at least 2 per side; the count is capped at 1e6 before the
    // int cast. At unit 1 a sheet 300 wide gets 75 columns.
    const float cell = 4.0f * unit;
    const int cols = std::max (2, (int) std::min (1.0e6f, std::ceil (rect.getWidth() / cell)));
    const int rows = std::max (2, (int) std::min (1.0e6f, std::ceil (rect.getHeight() / cell)));
    const auto count = (size_t) cols * (size_t) rows;
    // Every plane starts at skinGround, so cells with no background sample keep the ground colour.
    std::array<std::vector<float>, 3> planes { std::vector<float> (count, skin.skinGround.red),
                                               std::vector<float> (count, skin.skinGround.green),
                                               std::vector<float> (count, skin.skinGround.blue) };
    std::vector<float> scratch (count);

    // Only a valid ARGB background with a positive scale is sampled; otherwise the glass is plain
    // ground, blurred and lifted.
    if (background != nullptr && background->image.isValid() && background->scale > 0.0f
        && background->image.getFormat() == juce::Image::ARGB)
    {
        const float scale = background->scale;
        const juce::Image::BitmapData pixels (background->image, juce::Image::BitmapData::readOnly);
        // Nine samples per cell, at the centres of a 3 × 3 split of the cell.
        static constexpr float offsets[] = { 1.0f / 6.0f, 0.5f, 5.0f / 6.0f };
        for (int j = 0; j < rows; ++j)
            for (int k = 0; k < cols; ++k)
            {
                int sums[3] = {}, counted = 0;
                for (const float fy : offsets)
                    for (const float fx : offsets)
                    {
                        // The cell's point in editor pixels, times the background scale, gives the
                        // background image pixel.
                        const float px = (((float) k + fx) * cell + rect.getX()) * scale;
                        const float py = (((float) j + fy) * cell + rect.getY()) * scale;
                        // The negated test also skips NaN coordinates as well as points outside
                        // the image.
                        if (! (px >= 0.0f && py >= 0.0f && px < (float) pixels.width && py < (float) pixels.height))
                            continue;
                        const auto* pixel =
                            reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer ((int) px, (int) py));
                        sums[0] += pixel->getRed();
                        sums[1] += pixel->getGreen();
                        sums[2] += pixel->getBlue();
                        ++counted;
                    }
                if (counted == 0)
                    continue;
                const auto index = (size_t) j * (size_t) cols + (size_t) k;
                for (size_t c = 0; c < 3; ++c)
                    planes[c][index] = (float) sums[c] / ((float) counted * 255.0f);
            }
    }

    const std::array<float, 3> slate { skin.skinSlate.red, skin.skinSlate.green, skin.skinSlate.blue };
    // The radius is given in cells: 40 units over a 4-unit cell is 10 cells at any unit.
    for (auto& plane : planes)
        gaussianBlur (plane.data(), scratch.data(), cols, rows, 40.0f * unit / cell, true);

    juce::Image image (juce::Image::RGB, cols, rows, false, juce::SoftwareImageType());
    juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < cols; ++k)
        {
            const auto index = (size_t) j * (size_t) cols + (size_t) k;
            // Each channel becomes 0.62 × blurred + 0.2 × slate + 0.012: blurred 0.5 with slate
            // 0.3 gives 0.382.
            const auto v = [&] (size_t c) { return planes[c][index] * 0.62f + 0.2f * slate[c] + 0.012f; };
            out.setPixelColour (k, j, colourFromFloats (v (0), v (1), v (2), 1.0f));
        }
    return image;
}

void SheetFrames::paintSheetShadow (juce::Graphics& g, const SheetContext& context, juce::Rectangle<float> rect,
                                    float corner, bool dropShadow, bool liveRim)
{
    const float u = unitOf (context), s = physicalScale (g);
    const auto area = sheetFrameArea (rect, u, dropShadow);
    // Without background art the key part is 0.
    const auto backgroundKey = context.background != nullptr ? context.background->key : (juce::uint64) 0;
    // The key collects every input that changes the rendered frame: rectangle, corner, both flags,
    // background, scale and the image area.
    const auto keyText = rectangleKeyText (rect) + "|" + juce::String (corner, 3) + "|" + (dropShadow ? "1" : "0")
        + (liveRim ? "1" : "0") + "|" + juce::String (backgroundKey) + "|" + juce::String (s, 3) + "|" + boxText (area);
    const auto key = (juce::uint64) keyText.hashCode64();

    // On a miss the whole frame is rendered through renderSheetShadow, whose drop shadow and glass
    // come from their own caches.
    drawFromCache (g, frames, key, area, s, frameRenders,
                   [&] (juce::Graphics& frame)
                   { renderSheetShadow (frame, context, rect, corner, dropShadow, liveRim); });
}

void SheetFrames::renderSheetShadow (juce::Graphics& g, const SheetContext& context, juce::Rectangle<float> rect,
                                     float corner, bool dropShadow, bool liveRim)
{
    const float u = unitOf (context), s = physicalScale (g);
    // c is the corner radius in pixels; p is one physical pixel in logical units.
    const float c = corner * u, p = 1.0f / s;

    if (dropShadow)
    {
        juce::Path path;
        // Inset 4 units on each side and dropped 10 units, the geometry sheetFrameArea reserves
        // room for.
        path.addRoundedRectangle (rect.getX() + 4.0f * u, rect.getY() + 10.0f * u,
                                  std::max (0.0f, rect.getWidth() - 8.0f * u), std::max (0.0f, rect.getHeight()), c, c);
        const int radius = std::max (1, roundEven (18.0f * u));
        const auto bounds = path.getBounds();
        // The box grows by the blur radius plus 2 so the shadow's soft edge fits in the cached
        // image.
        const auto box = bounds.getSmallestIntegerContainer().expanded (radius + 2);
        const auto keyText = boxText (box) + "|" + rectangleKeyText (bounds) + "|" + juce::String (c, 3) + "|"
            + juce::String (radius) + "|" + juce::String (s, 3);
        const auto key = (juce::uint64) keyText.hashCode64();
        drawFromCache (
            g, dropShadows, key, box, s, dropShadowRenders,
            [&] (juce::Graphics& shadow)
            { juce::DropShadow (juce::Colours::black.withAlpha (0.45f), radius, {}).drawForPath (shadow, path); });
    }

    {
        const auto* art = context.background;
        // The glass depends on the rectangle and the background's key, size and scale, not on the
        // corner or flags, so one glass image serves frames that differ only in those.
        const auto keyText = rectangleKeyText (rect) + "|" + juce::String (art != nullptr ? art->key : 0) + "|"
            + juce::String (art != nullptr ? art->width : 0) + "x" + juce::String (art != nullptr ? art->height : 0)
            + "|" + juce::String (art != nullptr ? art->scale : 0.0f, 3);
        const auto key = (juce::uint64) keyText.hashCode64();
        const juce::Image* image = glass.find (key);
        if (image == nullptr)
        {
            ++glassRenders;
            image = &glass.store (key, makeSheetGlass (rect, u, art, context.skin));
        }
        juce::Graphics::ScopedSaveState state (g);
        juce::Path body;
        body.addRoundedRectangle (rect, c);
        // The clip to the rounded body hides the square corners of the stretched glass image.
        g.reduceClipRegion (body);
        g.setOpacity (1.0f);
        // High-quality resampling smooths the coarse glass, one pixel per 4-unit cell, as it is
        // stretched over the sheet.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (*image, rect, juce::RectanglePlacement::stretchToFit);
    }

    g.setColour (colourFromFloats (context.skin.skinInk, 0.1f));
    // Inset by half the stroke so the one-physical-pixel outline lies wholly inside rect.
    g.drawRoundedRectangle (rect.reduced (p / 2.0f), c, p);
    // Only a sheet without a live rim gets the light top line; a live sheet's rim is drawn by the
    // caller.
    if (! liveRim)
    {
        g.setColour (colourFromFloats (context.skin.skinInk, 0.35f));
        // The line runs between the corners, starts one physical pixel below the top and is two
        // physical pixels tall.
        g.fillRect (juce::Rectangle<float> (rect.getX() + c, rect.getY() + p,
                                            std::max (0.0f, rect.getWidth() - 2.0f * c), 2.0f * p));
    }
}
}  // namespace Wembrix::UI

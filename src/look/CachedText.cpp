// Cached text layers: key text hashed to 64 bits, image rendered only on a new key.
#include "look/CachedText.h"

#include "look/ImageEffects.h"
#include "look/SkinText.h"
#include "look/StripText.h"

#include <functional>

namespace Wembrix::UI
{
namespace
{
// The box as x, y, width and height text, for the cache key.
juce::String boxText (juce::Rectangle<int> b)
{
    return juce::String (b.getX()) + " " + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + " "
        + juce::String (b.getHeight());
}

// The colour's 32-bit ARGB as a signed number, so a change of colour or alpha changes the key.
juce::String colourText (juce::Colour c) { return juce::String ((juce::int32) c.getARGB()); }

// Renders into the layer when its key changed, then draws it at opacity.
void drawThroughLayer (juce::Graphics& g, CachedTextLayer& layer, juce::Rectangle<int> box, float scale,
                       const juce::String& keyText, float opacity, const std::function<void (juce::Graphics&)>& render)
{
    // Equal keys reuse the image without rendering; a fresh layer has an invalid image, so its
    // first draw always renders.
    const auto key = (juce::uint64) keyText.hashCode64();
    if (key != layer.key || ! layer.image.isValid())
    {
        // The image spans the box at physical resolution, at least 1 x 1: a 20 x 10 box at scale 2
        // gives 40 x 20 pixels.
        const int w = std::max (1, juce::roundToInt ((float) box.getWidth() * scale));
        const int h = std::max (1, juce::roundToInt ((float) box.getHeight() * scale));
        layer.image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics ig (layer.image);
        // Moves the box's top-left to pixel (0, 0) and scales logical units to physical ones, so
        // render draws in the editor's own coordinates.
        ig.addTransform (juce::AffineTransform::translation ((float) -box.getX(), (float) -box.getY()).scaled (scale));
        render (ig);
        layer.key = key;
    }
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The inverse of the render transform, so each image pixel lands on one physical pixel and
    // low-quality resampling loses nothing at the scale the image was made for.
    g.drawImageTransformed (
        layer.image, juce::AffineTransform::scale (1.0f / scale).translated ((float) box.getX(), (float) box.getY()));
}
}  // namespace

void drawCachedText (juce::Graphics& g, CachedTextLayer& layer, int editorWidth, juce::Rectangle<float> area,
                     const juce::String& text, float size, float tracking, juce::Colour colour,
                     juce::Justification justification, float opacity)
{
    // Empty text, or an area under 2 logical pixels either way or NaN, draws nothing and leaves
    // the layer as it was.
    if (text.isEmpty() || ! (area.getWidth() >= 2.0f) || ! (area.getHeight() >= 2.0f))
        return;
    const float d = physicalScale (g);
    // size x c / 12 turns design units into logical pixels; m = c / 2 pads each side by 6 design
    // units for text spilling past the area, while the height gets half a pixel each side.
    const float c = (float) editorWidth / 100.0f;
    const float m = c * 0.5f;
    // At width 1200 (c = 12, m = 6), area (10.3, 20, 100, 16) gives the box (4, 19, 113, 18).
    const auto box =
        juce::Rectangle<float> (area.getX() - m, area.getY() - 0.5f, std::max (area.getWidth() + 2.0f * m, 0.0f),
                                std::max (area.getHeight() + 1.0f, 0.0f))
            .getSmallestIntegerContainer();
    // Size and tracking enter with two decimals and the scale with three, so smaller changes reuse
    // the old image.
    const auto keyText = "look|" + text + "|" + juce::String (size, 2) + "|" + juce::String (tracking, 2) + "|"
        + colourText (colour) + "|" + boxText (box) + "|" + juce::String (d, 3) + "|"
        + juce::String (justification.getFlags());
    drawThroughLayer (
        g, layer, box, d, keyText, opacity,
        [&] (juce::Graphics& ig)
        { drawSkinText (ig, area, text, size * c / 12.0f, tracking * c / 12.0f, colour, justification, false); });
}

void drawCachedModeText (juce::Graphics& g, const LookColours& look, CachedTextLayer& layer,
                         juce::Rectangle<float> area, const juce::String& text, float size, juce::Colour colour,
                         juce::Justification justification)
{
    if (text.isEmpty() || ! (area.getWidth() >= 2.0f) || ! (area.getHeight() >= 2.0f))
        return;
    const float d = physicalScale (g);
    // Mode text gets only half a pixel of margin all round; its key has no tracking, and it is
    // always drawn opaque.
    const auto box =
        juce::Rectangle<float> (area.getX() - 0.5f, area.getY() - 0.5f, std::max (area.getWidth() + 1.0f, 0.0f),
                                std::max (area.getHeight() + 1.0f, 0.0f))
            .getSmallestIntegerContainer();
    const auto keyText = text + "|" + juce::String (size, 2) + "|" + colourText (colour) + "|" + boxText (box) + "|"
        + juce::String (d, 3) + "|" + juce::String (justification.getFlags());
    drawThroughLayer (g, layer, box, d, keyText, 1.0f,
                      [&] (juce::Graphics& ig) { drawModeText (ig, look, area, text, size, colour, justification); });
}
}  // namespace Wembrix::UI

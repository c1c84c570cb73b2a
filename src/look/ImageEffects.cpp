// Pixel-snapped shapes, shadows and image helpers.
#include "look/ImageEffects.h"

#include <cmath>
#include <cstring>

namespace Wembrix::UI
{
// A NaN or infinite scale falls back to 1, and any other value is clamped to 1..4. The callers
// divide by this value, so it is never zero.
float physicalScale (const juce::Graphics& g)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::isfinite (s) ? juce::jlimit (1.0f, 4.0f, s) : 1.0f;
}

namespace
{
juce::Path octagon (float s, juce::Rectangle<float> rect)
{
    const float left = std::round (rect.getX() * s) / s;
    const float top = std::round (rect.getY() * s) / s;
    const float right = std::round (rect.getRight() * s) / s;
    const float bottom = std::round (rect.getBottom() * s) / s;
    const float cut = juce::jlimit (1.0f / s, 3.0f / s, std::min (right - left, bottom - top) / 2.0f);
    juce::Path p;
    // The path starts on the top edge after the cut and visits the eight corners in turn.
    p.startNewSubPath (left + cut, top);
    p.lineTo (right - cut, top);
    p.lineTo (right, top + cut);
    p.lineTo (right, bottom - cut);
    p.lineTo (right - cut, bottom);
    p.lineTo (left + cut, bottom);
    p.lineTo (left, bottom - cut);
    p.lineTo (left, top + cut);
    p.closeSubPath();
    return p;
}

// rect grown by m on every side and moved down by dy, never of negative size.
juce::Rectangle<float> spread (juce::Rectangle<float> rect, float m, float dy)
{
    return { rect.getX() - m, rect.getY() - m + dy, std::max (0.0f, rect.getWidth() + 2.0f * m),
             std::max (0.0f, rect.getHeight() + 2.0f * m) };
}
}  // namespace

juce::Path pixelRoundedRectPath (const juce::Graphics& g, juce::Rectangle<float> rect)
{
    return octagon (physicalScale (g), rect);
}

void strokePixelRoundedRect (juce::Graphics& g, juce::Rectangle<float> rect, float thickness)
{
    const float s = physicalScale (g);
    // The width is rounded to whole physical pixels, with a minimum of one. For example, s = 1.5
    // and thickness 1 give round(1.5) = 2, which is 2 / 1.5 ≈ 1.33 logical.
    const float width = std::max (1.0f, std::round (s * thickness)) / s;
    g.strokePath (octagon (s, rect), juce::PathStrokeType (width));
}

void paintSoftShadow (juce::Graphics& g, juce::Rectangle<float> rect, float size)
{
    const float s = physicalScale (g);
    // The solid core is the box itself, moved down by 0.26 x size.
    g.setColour (juce::Colours::black.withAlpha (0.34f));
    g.fillPath (octagon (s, rect.translated (0.0f, 0.26f * size)));
    // Five faint layers stack: densest near the box, fading out over size.
    g.setColour (juce::Colours::black.withAlpha (0.03f));
    // Layer n grows the box by n x 0.2 x size on each side, so n = 5 spreads a full size. All
    // layers share the 0.34 x size drop, and the region under the box is covered by all five
    // layers at alpha 0.03 each.
    for (int n = 5; n >= 1; --n)
        g.fillPath (octagon (s, spread (rect, (float) n * 0.2f * size, 0.34f * size)));
}

juce::Path gearPath (juce::Point<float> centre, float radius)
{
    juce::Path p;
    for (int i = 0; i < 64; ++i)
    {
        // Bit 4 of i switches every four vertices, so each group of eight forms one tooth: four
        // outer points, then four at 0.76 x radius. 64 vertices give eight teeth.
        const float angle = (float) i * juce::MathConstants<float>::twoPi / 64.0f;
        const float distance = (i & 4) != 0 ? 0.76f * radius : radius;
        const juce::Point<float> v { centre.x + std::cos (angle) * distance, centre.y + std::sin (angle) * distance };
        if (i == 0)
            p.startNewSubPath (v);
        else
            p.lineTo (v);
    }
    p.closeSubPath();
    // A circle of radius 0.38 x radius in the centre.
    p.addEllipse (centre.x - 0.38f * radius, centre.y - 0.38f * radius, 0.76f * radius, 0.76f * radius);
    // Even-odd filling makes the circle a hole whatever its winding direction.
    p.setUsingNonZeroWinding (false);
    return p;
}

juce::Rectangle<float> snapRectOut (float scale, juce::Rectangle<float> rect)
{
    // Near edges are floored and far edges ceiled so the result contains rect. With scale 2, x
    // from 0.3 to 1.2 becomes physical 0..3, which is logical 0..1.5.
    const float left = std::floor (rect.getX() * scale), top = std::floor (rect.getY() * scale);
    const float right = std::ceil (rect.getRight() * scale), bottom = std::ceil (rect.getBottom() * scale);
    return { left / scale, top / scale, (right - left) / scale, (bottom - top) / scale };
}

void drawCachedLayer (juce::Graphics& g, const juce::Image& image, juce::Point<float> origin, float scale, float alpha)
{
    // The negated test also rejects a NaN alpha.
    if (! image.isValid() || ! (alpha > 0.0f))
        return;
    // Saving state keeps the opacity and resampling quality from leaking back to the caller.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (std::min (alpha, 1.0f));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The 1/scale factor maps the image's physical pixels back to logical units before the move to
    // origin.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (origin), false);
}

juce::Image copyImageRegion (juce::Rectangle<int> region, const juce::Image& image)
{
    // Callers pass a region inside an ARGB image; anything else would read outside its pixels.
    if (region.isEmpty() || ! image.isARGB() || ! image.getBounds().contains (region))
        return {};
    // The new pixels are left uninitialised, which is fine because every row is overwritten below.
    juce::Image copy (juce::Image::ARGB, region.getWidth(), region.getHeight(), false);
    const juce::Image::BitmapData source (image, region.getX(), region.getY(), region.getWidth(), region.getHeight());
    juce::Image::BitmapData target (copy, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < region.getHeight(); ++y)
        std::memcpy (target.getLinePointer (y), source.getLinePointer (y), (size_t) region.getWidth() * 4);
    return copy;
}

juce::Image toSoftwareImage (const juce::Image& image)
{
    return image.isValid() ? juce::SoftwareImageType().convert (image) : image;
}
}  // namespace Wembrix::UI

// Shape and image services the painters share: the physical pixel scale, octagons snapped to
// physical pixels that stand for rounded rectangles, soft shadows, the gear icon, rectangle
// snapping, drawing a layer cached at physical resolution, and image copies.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// Physical pixels per logical pixel of g, clamped to 1..4.
float physicalScale (const juce::Graphics& g);

// The octagon of rect with its edges on physical pixels and corners cut by one to three of them.
juce::Path pixelRoundedRectPath (const juce::Graphics& g, juce::Rectangle<float> rect);
// Strokes that octagon in g's colour, the line a whole number (at least one) of physical pixels.
void strokePixelRoundedRect (juce::Graphics& g, juce::Rectangle<float> rect, float thickness);
// A soft black shadow under a box, offset and spread by size; leaves g black at alpha 0.03.
void paintSoftShadow (juce::Graphics& g, juce::Rectangle<float> rect, float size);

// Eight teeth around a hole, even-odd filled.
juce::Path gearPath (juce::Point<float> centre, float radius);

// The smallest rectangle on physical pixels (at scale) that contains rect.
juce::Rectangle<float> snapRectOut (float scale, juce::Rectangle<float> rect);

// Draws an image rendered at scale physical pixels per logical pixel at its logical size, its
// top-left at origin, with opacity min(alpha, 1); nothing for an invalid image or alpha <= 0.
void drawCachedLayer (juce::Graphics& g, const juce::Image& image, juce::Point<float> origin, float scale, float alpha);

// A new ARGB image holding region of an ARGB image (the region must lie inside it).
juce::Image copyImageRegion (juce::Rectangle<int> region, const juce::Image& image);
// The image as a software image; invalid images pass through.
juce::Image toSoftwareImage (const juce::Image& image);
}  // namespace Wembrix::UI

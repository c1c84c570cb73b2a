// Helpers the sheets' image caches share: an area's key text, an image at an area's physical size
// and painting into it in editor coordinates.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace Wembrix::Hushwarden
{
// "x y w h" of a pixel rectangle, for cache keys.
juce::String areaKeyText (juce::Rectangle<int> area);

// A transparent ARGB image of area's size times scale (at least 1 x 1).
juce::Image sheetImage (juce::Rectangle<int> area, float scale);

// Paints into image, which holds area at scale, with paint drawing in editor pixels.
void paintIntoArea (juce::Image& image, juce::Rectangle<int> area, float scale,
                    const std::function<void (juce::Graphics&)>& paint);
}  // namespace Wembrix::Hushwarden

// What the control strip's painters share: a cached layer image with its key and place, layer
// keys, colour mixing and the physical-pixel helpers of their drawings.
#pragma once

#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// An image rendered at physical resolution, redrawn only when its key changes; bounds in logical
// pixels. An invalid image has not been drawn yet.
struct StripLayer
{
    juce::Image image;
    juce::uint64 key = 0;
    juce::Rectangle<float> bounds;
};

// "prefix|width|scale" (scale with three decimals), the start of every layer key text.
juce::String stripKeyText (const char* prefix, int width, float scale);
juce::uint64 stripKeyHash (const juce::String& text);

// a moved toward b by t (0 gives a, 1 gives b).
Rgb mixRgb (Rgb a, Rgb b, float t);
juce::Colour opaque (Rgb rgb);

// A cleared ARGB image for bounds at scale physical pixels per logical pixel (at least 1 x 1).
juce::Image clearedLayerImage (juce::Rectangle<float> bounds, float scale);
// Maps logical pixels onto an image whose pixel (0, 0) shows origin.
juce::AffineTransform layerTransform (juce::Point<float> origin, float scale);

// One design unit in whole physical pixels (at least one), as logical pixels.
float hairline (float scale, float unit);
// True for JUCE's software renderer, which adds colour on alpha 0 as light.
bool isSoftwareRenderer (const juce::Graphics& g);
}  // namespace Wembrix::UI

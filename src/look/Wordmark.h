// The HUSHWARDEN wordmark in the header: the artwork carried in the module (its alpha is the
// letters' coverage), its place on the design canvas, and the rasteriser that stamps it into the
// background art as ordered-dither ink with a soft coloured glow.
#pragma once

#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// The decoded artwork, 720 x 448, made once (thread-safe) and shared; invalid if it cannot be decoded.
juce::Image wordmarkImage();

// The wordmark's rectangle in logical pixels for an editor width (24, 8.126213, 73.52289 x
// 45.747574 design units).
juce::Rectangle<float> wordmarkBounds (int width);

// Where a stamp lands in a target of imageWidth x imageHeight physical pixels.
struct WordmarkArea
{
    float glowUnit = 0.0f;  // rect height / 76 x scale
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the wordmark, clipped to the target
    int pad = 0;  // the glow's margin
    int left = 0, top = 0, width = 0, height = 0;  // the padded area, clipped

    bool usable() const { return x1 - x0 > 2 && y1 - y0 > 2 && width > 0 && height > 0; }
};
WordmarkArea wordmarkArea (juce::Rectangle<float> rect, float scale, int imageWidth, int imageHeight);

// Stamps image (its alpha) into bitmap (32-bit ARGB, the whole target) at rect (logical pixels)
// times scale: lit pixels in litColour, the glow added onto what lies below. Pixels outside the
// padded area are never touched. False when nothing was stamped (no image, an empty rectangle, or
// a wordmark clipped to 2 pixels or less).
bool stampWordmark (const juce::Image& image, juce::Rectangle<float> rect, float scale, int imageWidth, int imageHeight,
                    juce::Image::BitmapData& bitmap, juce::Colour litColour, Rgb glowColour);
}  // namespace Wembrix::UI

// The old look's panel grain: a fixed 64 x 64 texture of faint light and dark specks, tiled.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// A new texture, the same in every run (fixed seed): each premultiplied pixel is (3, 3, 3, 3) or
// (3, 0, 0, 0) as alpha, red, green, blue.
juce::Image makeGrainTexture();

// Fills rect with the tiled texture, anchored at (0, 0). The texture is made once and released
// at JUCE's shutdown.
void fillGrain (juce::Graphics& g, juce::Rectangle<float> rect);

// Whether the shared texture is made (for diagnostics and tests).
bool grainTextureIsMade();
}  // namespace Wembrix::UI

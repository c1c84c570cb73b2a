// Cached text layers: a text drawn once into an image at physical resolution and blitted again
// while its key (text, size, colour, box, scale, justification) stays the same.
#pragma once

#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// One layer, owned by the painter that draws it; an empty image and key 0 start it.
struct CachedTextLayer
{
    juce::Image image;
    juce::uint64 key = 0;
};

// Skin text through a cached layer. area is in logical pixels; size and tracking in design units
// (editorWidth / 1200 logical pixels each).
void drawCachedText (juce::Graphics& g, CachedTextLayer& layer, int editorWidth, juce::Rectangle<float> area,
                     const juce::String& text, float size, float tracking, juce::Colour colour,
                     juce::Justification justification, float opacity);

// Mode text (strip text or pixel text) through a cached layer; size in logical pixels.
void drawCachedModeText (juce::Graphics& g, const LookColours& look, CachedTextLayer& layer,
                         juce::Rectangle<float> area, const juce::String& text, float size, juce::Colour colour,
                         juce::Justification justification);
}  // namespace Wembrix::UI

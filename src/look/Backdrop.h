// The backdrop that dims the main view while an overlay (settings sheet, preset browser) is open:
// in the skin16 look a translucent dark plate over the picture panel, in the old look a 40 % black
// dither screen over the whole editor. Built once per key, drawn with the overlay's opacity.
#pragma once

#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// The editor's backdrop entry of its overlay art.
struct PictureBackdrop
{
    juce::Image image;  // ARGB, physical pixels; invalid until the first build
    juce::uint64 key = 0;
    juce::Rectangle<float> area;  // where the image is drawn, logical pixels
};

// The key text of an editor width x height at scale in the present look.
juce::String backdropKeyText (int width, int height, float scale);

// Rebuilds the backdrop when its key changed and returns the key; scale is the physical scale
// (already 1..4). Returns 0 and changes nothing for an empty editor.
juce::uint64 paintPictureBackdrop (PictureBackdrop& backdrop, int width, int height, float scale,
                                   const SkinColours& skin);

// Draws the backdrop over the editor at the overlay's progress (opaque from 0.995 on); nothing at
// 0.002 or less or for an empty editor.
void paintOverlayBackdrop (juce::Graphics& g, PictureBackdrop& backdrop, int width, int height, const SkinColours& skin,
                           float progress);
}  // namespace Wembrix::UI

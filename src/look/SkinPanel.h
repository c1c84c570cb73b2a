// Panels: the skin16 look's flat plate, and the raised panel that is the plate in the skin16 look
// and a shaded, grained octagon in the old look.
#pragma once

#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// The plate's fill, mixed from the skin colours (21231e with the standard ones).
juce::Colour skinPlateColour (const SkinColours& skin);

// A dark rounded plate with a faint one-pixel outline and a one-pixel highlight under its top edge
// between the corners; corner in logical pixels.
void paintSkinPanel (juce::Graphics& g, const SkinColours& skin, juce::Rectangle<float> rect, float corner);

// A raised panel in the current look; unit is the editor width / 100.
void paintPanel (juce::Graphics& g, const LookColours& look, juce::Rectangle<float> rect, float unit);
}  // namespace Wembrix::UI

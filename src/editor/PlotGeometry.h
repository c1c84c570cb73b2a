// The picture's plot rectangle, as the help zones and the tooltip placement see it.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::Hushwarden
{
// The picture plot in logical pixels: (70, 62, 970 x 532.4) design units, at least 1 high.
inline juce::Rectangle<float> pictureBounds (int width)
{
    const float u = (float) width / 1200.0f;
    return { 70.0f * u, 62.0f * u, 970.0f * u, std::max (1.0f, 532.4f * u) };
}
}  // namespace Wembrix::Hushwarden

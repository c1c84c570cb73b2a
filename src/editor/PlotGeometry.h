// The picture's plot rectangle, for the input, the help zones and the tooltip placement.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::Hushwarden
{
// The picture plot in design units.
const juce::Rectangle<float> pictureUnits { 70.0f, 62.0f, 970.0f, 532.4f };

// The picture plot in logical pixels, at least 1 high.
inline juce::Rectangle<float> pictureBounds (int width)
{
    const float u = (float) width / 1200.0f;
    const auto r = pictureUnits * u;
    return r.withHeight (std::max (1.0f, r.getHeight()));
}
}  // namespace Wembrix::Hushwarden

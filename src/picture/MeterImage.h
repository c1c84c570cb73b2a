// A cached image of the meter column: drawn again only when the hash of its key text changes or
// the image is not valid, and counting how often that happened.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
struct MeterImage
{
    juce::Image image;
    juce::uint64 key = 0;
    int renders = 0;

    // True when the image has to be drawn anew for keyText; it then takes the key and counts the
    // render, and the caller draws.
    bool stale (const juce::String& keyText)
    {
        const auto hash = (juce::uint64) keyText.hashCode64();
        if (hash == key && image.isValid())
            return false;
        key = hash;
        ++renders;
        return true;
    }
};

// A cleared ARGB image for an integer rectangle at scale physical pixels per logical pixel (at
// least one pixel each way), with g's transform set so that it draws in logical pixels.
inline juce::Image clearedMeterImage (juce::Rectangle<int> bounds, float scale)
{
    return juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) bounds.getWidth() * scale)),
                        std::max (1, juce::roundToInt ((float) bounds.getHeight() * scale)), true,
                        juce::SoftwareImageType());
}
}  // namespace Wembrix::UI

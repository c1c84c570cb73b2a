// An RGB copy of a cached ARGB image whose pixels are all opaque: JUCE's software renderer copies
// RGB pixels where it blends ARGB ones, so drawing the copy gives the same pixels several times
// faster. Made again whenever the image changes; an image with any translucent pixel is drawn as it is.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
class OpaqueCopy
{
public:
    // The image to draw for image: its RGB copy when it is an opaque ARGB image, else image.
    const juce::Image& of (const juce::Image& image);
    // Copies made so far.
    int copies() const noexcept { return made; }

private:
    juce::Image source, copy;
    bool opaque = false;
    int made = 0;
};

// True when image is ARGB and every pixel's alpha is 255.
bool isFullyOpaque (const juce::Image& image);
}  // namespace Wembrix::UI

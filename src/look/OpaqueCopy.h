// An RGB copy of a cached ARGB image whose pixels are all opaque: JUCE's software renderer copies
// RGB pixels where it blends ARGB ones, so drawing the copy gives the same pixels several times
// faster. Made again whenever the image changes; an image with any translucent pixel is drawn as it is.
// Where the frame allows, opaque pixels are copied straight into it instead (copyOpaqueStraight).
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
class OpaqueCopy
{
public:
    // The image to draw for image: its RGB copy when it is an opaque ARGB image, else image.
    const juce::Image& of (const juce::Image& image);
    // Whether image is ARGB with every pixel opaque (looked at once per image; no copy made).
    bool isOpaque (const juce::Image& image);
    // Copies made so far.
    int copies() const noexcept { return made; }

private:
    juce::Image source, copy;
    bool opaque = false;
    int made = 0;

    void follow (const juce::Image& image);
};

// True when image is ARGB and every pixel's alpha is 255.
bool isFullyOpaque (const juce::Image& image);

// Copies the part source of an opaque image (RGB, or ARGB whose every alpha is 255) straight into
// the image g draws into, its top left on physical pixel at (logical pixels times scale). JUCE's
// software renderer, drawing such an image untransformed at full opacity, writes each pixel's
// colour with alpha 255 over what is there, one pixel at a time; here whole rows are copied. Only
// where the frame is a 32-bit ARGB image of JUCE's software renderer, placed by a translation
// alone on whole pixels, with a clip made of rectangles; false, drawing nothing, anywhere else
// (draw the image the usual way then).
bool copyOpaqueStraight (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> source, juce::Point<int> at,
                         float scale);
}  // namespace Wembrix::UI

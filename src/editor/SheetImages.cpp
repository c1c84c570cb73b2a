// Shared helpers of the sheets' image caches.
#include "editor/SheetImages.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
juce::String areaKeyText (juce::Rectangle<int> area)
{
    // Values are separated by spaces so that adjacent numbers cannot run together in a key.
    return juce::String (area.getX()) + " " + juce::String (area.getY()) + " " + juce::String (area.getWidth()) + " "
        + juce::String (area.getHeight());
}

juce::Image sheetImage (juce::Rectangle<int> area, float scale)
{
    // The size is rounded to whole physical pixels, with at least 1 by 1 so an empty area still
    // yields a valid image. An area 330 wide at scale 2 gives 660 pixels.
    return { juce::Image::ARGB, std::max (1, juce::roundToInt ((float) area.getWidth() * scale)),
             std::max (1, juce::roundToInt ((float) area.getHeight() * scale)), true, juce::SoftwareImageType() };
}

void paintIntoArea (juce::Image& image, juce::Rectangle<int> area, float scale,
                    const std::function<void (juce::Graphics&)>& paint)
{
    juce::Graphics g (image);
    // Translating first and then scaling puts the area's top-left editor point at image pixel (0,
    // 0).
    g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
    paint (g);
}
}  // namespace Wembrix::Hushwarden

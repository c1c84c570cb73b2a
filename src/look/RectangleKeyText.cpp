// Rectangle key text.
#include "look/RectangleKeyText.h"

namespace Wembrix::UI
{
// Each value goes through juce::String's float form, so rectangles share a key only when all four
// print alike.
juce::String rectangleKeyText (juce::Rectangle<float> rect)
{
    return juce::String (rect.getX()) + " " + juce::String (rect.getY()) + " " + juce::String (rect.getWidth()) + " "
        + juce::String (rect.getHeight());
}
}  // namespace Wembrix::UI

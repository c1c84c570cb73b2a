// A rectangle as text for layer cache keys (the sheet frames, the picture's cached layers).
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// x, y, width and height in JUCE's default float-to-text form, separated by single blanks.
juce::String rectangleKeyText (juce::Rectangle<float> rect);
}  // namespace Wembrix::UI

// Turns additive light (colour on alpha 0, which premultiplied compositing adds to what lies
// below) into ordinary coverage, for renderers that do not add such pixels.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// Unless skip: every pixel with alpha 0 and some colour gets alpha = its brightest channel;
// colour bytes and every other pixel stay. Non-ARGB images are left alone.
void imageAlphaFromBrightness (bool skip, juce::Image& image);
}  // namespace Wembrix::UI

// One work band's dot in the DOME picture: a shadow disc, then a filled accent disc for a
// selected or dragged band or a ring in the band's target colour, sized by its presence. And the
// target colours the band drawings share. Message thread only.
#pragma once

#include "picture/BandLevels.h"

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{

struct BandDotLook
{
    float presence = 1.0f;  // 0..1 scales the radius
    bool highlighted = false;  // selected, or the band being dragged or width-wheeled
    bool on = true;
    bool hovered = false;  // under the pointer with no sheet open
    int target = 0;
    juce::Colour accent;  // the palette's accent
};

// The dot at centre; width is the editor width in logical pixels.
void paintBandDot (juce::Graphics& g, juce::Point<float> centre, float width, const BandDotLook& look);
}  // namespace Wembrix::UI

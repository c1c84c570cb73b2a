// Where the NEEDLE meter column puts its bars: the left and right bar of the column, and the
// split of a bar into two channel columns snapped to whole pixel-grid cells.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// The left or right bar of the meter column; c is the editor width / 100 (12 design units).
juce::Rectangle<float> meterBarRect (juce::Rectangle<float> column, float c, bool right);

// Two equal columns side by side with a gap, each at least one cell wide; physicalScale is the
// context's physical pixel scale.
void splitMeterBar (juce::Rectangle<float> bar, float physicalScale, float c, juce::Rectangle<float>& first,
                    juce::Rectangle<float>& second);
}  // namespace Wembrix::UI

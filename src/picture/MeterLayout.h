// Where the meter column and its parts lie, and how a level in dB maps to a height in a bar: the
// geometry that the meter painters and the meter column's pointer zones share.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// The level the meters read as no signal, and the red of a clip in both looks.
constexpr float meterNoLevelDb = -60.0f;
inline const juce::Colour meterClipRed { 0xffff6568 };

// The column split into its five parts (logical pixels).
struct MeterLayout
{
    juce::Rectangle<float> barArea, readoutPart, topStrip, leftBar, rightBar;
};

// The meter column, (1080, 62) with size 96 x 544 design units, for an editor width.
juce::Rectangle<float> meterColumnRect (float editorWidth);

// The parts of a column; c is the editor width / 100 (12 design units).
MeterLayout meterLayout (juce::Rectangle<float> column, float c);

// -60 dB at the bottom edge of rect, 0 dB at its top, clamped outside (NaN counts as -60).
float meterY (juce::Rectangle<float> rect, float dB);
}  // namespace Wembrix::UI

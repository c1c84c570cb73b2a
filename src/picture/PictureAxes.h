// Where the picture puts its three quantities over one frequency axis: frequency to x, spectrum
// level to y, work-band amount to y (an eased scale with its exact inverse for drags), and the
// label box of a cut-scale tick. Every picture painter and the band drags use these functions, so
// that what is drawn and what is dragged line up to the pixel. Pure; geometry in editor pixels.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Wembrix::UI
{
// The axis runs from 40 Hz to 16 kHz; amounts from -24 dB (the weight "never") to 12 log2 13 dB;
// levels from -66 dB at the bottom of an area to -12 dB at its top.
constexpr double axisLowHz = 40.0, axisHighHz = 16000.0;
constexpr float amountFloorDb = -24.0f;
constexpr float amountCeilingDb = 44.405277f;  // 12 log2 13
constexpr float levelFloorDb = -66.0f, levelTopDb = -12.0f;
// Engine levels reach the level mapping this much lower: 20 log10 256.
constexpr float engineLevelOffsetDb = 48.164799f;

// One hundredth of the editor width (12 design units).
inline float pictureUnitC (float editorWidth) { return editorWidth / 100.0f; }

// The picture panel (24, 62, 1044 x 544 units) and the plot rectangle inside it (70, 62, 970 x
// 532.4 units), in pixels of an editor width pixels wide.
juce::Rectangle<float> picturePanelBounds (float editorWidth);
juce::Rectangle<float> pictureBounds (float editorWidth);

// x of hz (clamped to the axis) across area: area.x + area.w ln (f / 40) / ln 400, the ratio taken
// in double; 40 Hz and 16 kHz land exactly on the edges.
float frequencyToX (juce::Rectangle<float> area, double hz);

// y of a level in dB within area: -66 dB and below on the line 2.2 c above the area's bottom,
// -12 dB and above on its top edge.
float levelToY (juce::Rectangle<float> area, float dB, float c);

// An amount in dB to 0..1 of the band area's height: (1 - e^(-2u)) / (1 - e^(-2)) with u the clamped
// position in the amount range; and back.
float amountToUnit (float dB);
float unitToAmount (float unit);

// The band area: the plot's x and width, from 22.5 c below the plot top to 2.2 c above its bottom,
// at least 1 pixel high.
juce::Rectangle<float> bandArea (float editorWidth);
// The band area's bottom minus amountToUnit (dB) of its height.
float amountToY (float editorWidth, float dB);

// The label box of the cut-scale tick at cutDb: 4 c wide, 1.6 c high, ending 22 units right of the
// area and centred on the tick (cutToUnit on the current cut-scale range).
juce::Rectangle<float> scaleTextArea (juce::Rectangle<float> area, float c, float cutDb);
}  // namespace Wembrix::UI

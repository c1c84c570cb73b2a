// Where a work band sits on the picture: the picture plot, the frequency axis, the band-amount
// axis and its inverse, a band's handle and the handle under a point. Pure functions of the editor
// width (logical pixels) and the band records; any thread.
#pragma once

#include "engine/WorkBand.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Wembrix::Hushwarden
{
using WorkBands8 = std::array<DSP::WorkBand, DSP::workBandCount>;

namespace BandGeometry
{
constexpr float minHz = 40.0f;
constexpr float maxHz = 16000.0f;

// The picture panel (24, 62, 1044 x 544 units) and the plot inside it: (70, 62) with size
// 970 x 532.4 units, height at least 1.
juce::Rectangle<float> picturePanel (float width);
juce::Rectangle<float> pictureBounds (float width);
// The band-amount area of the plot: 270 units below its top to 26.4 units above its bottom.
juce::Rectangle<float> bandArea (float width);

// Amount (dB, -24 .. 12 log2 13) to 0..1 on an exponential ease, and its inverse.
float amountToUnit (float dB);
float unitToAmount (float unit);
float amountToY (float width, float dB);
// The amount a height of the band area stands for.
float yToBandDb (float width, float y);

// x of a frequency (clamped to 40 Hz .. 16 kHz) on the plot, and the frequency at x (clamped to
// the plot).
float xForFrequency (float width, double hz);
float frequencyAtX (float width, float x);

// The height of a band on the amount axis: 0 for the cuts, the shelf rule for shelves, the amount
// for bells.
float bandHeightDb (const DSP::WorkBand& band);
// The weight a height gives a shelf (the inverse of its rule) or any other shape.
float weightForHeight (int32_t shape, float dB);

// The handle of a band: its frequency (0 or less: 1000 Hz) and height on the plot.
juce::Point<float> handlePosition (float width, const DSP::WorkBand& band);
// The active band whose handle box (2.6 % of the width square) holds point, the nearest centre
// first and the lower index on a tie; -1 when none.
int handleAt (float width, const WorkBands8& bands, juce::Point<float> point);

// Bit i set for every band with a frequency above 0.
uint8_t activeMask (const WorkBands8& bands);
}  // namespace BandGeometry
}  // namespace Wembrix::Hushwarden

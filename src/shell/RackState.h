// The "rack" value of the processor state: one whole FxRack as JSON, its writer and its reader
// (which also accepts and migrates older layouts, and never fails).
#pragma once

#include "shell/FxRack.h"

#include <juce_core/juce_core.h>

namespace Wembrix::DSP
{
// A new JSON object describing the rack; keys whose value equals what the reader assumes when the
// key is missing are left out.
juce::var writeRackJson (const FxRack& rack);

// Applies a rack value (or a bare array of slot objects) to the rack; missing keys take defaults,
// values are clamped into range.
void readRackState (FxRack& rack, const juce::var& value);

// The detection width in octaves that a stored SHARPNESS value stands for ("hushdetailoct"): down
// to 0.01 at 1, without the engine's floor.
float storedDetailOctaves (float sharpness);
}  // namespace Wembrix::DSP

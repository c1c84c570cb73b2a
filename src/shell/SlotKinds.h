// Dispatch of one slot's block to the processing of its unit kind, and the work a fully bypassed
// slot still does to stay warm. Audio thread only.
#pragma once

#include "shell/FxRack.h"

namespace Wembrix::DSP
{
// Runs the kind's processing in place; returns true when the kind makes its own delta signal.
bool processSlotKind (FxRack& rack, RackSlot& slot, int kind, juce::AudioBuffer<float>& buffer, float* left,
                      float* right, bool stereo, int numSamples);

// Keeps a fully bypassed slot's engine current without using its output.
void processIdleSlot (FxRack& rack, RackSlot& slot, int kind, const float* left, const float* right, bool stereo,
                      int numSamples);
}  // namespace Wembrix::DSP

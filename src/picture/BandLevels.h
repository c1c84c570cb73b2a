// What the picture shows of a work band set beside its curve: the colour of a band by its stereo
// target, and the cut product of a band set from per-band responses worked out beforehand.
#pragma once

#include "engine/WorkBand.h"
#include "look/Palette.h"

namespace Wembrix::UI
{
// a28b38 for STEREO (and below), d86f2e for MID and SIDE, ece89a for LEFT, RIGHT and above; opaque, in either look.
juce::Colour bandLevelColour (int target);

// The cut product of the eight bands for one target from their boosts and cut factors at one
// frequency: STEREO multiplies the cut factors of its live bands, any other target cut x (1 + 1.5
// boost) of its live bands; 1 when no band counts. Equals the engine's cutProductAt for responses
// evaluated beforehand.
float cutProductFromValues (const DSP::WorkBand* bands, int target, const float* boost, const float* cut);
}  // namespace Wembrix::UI

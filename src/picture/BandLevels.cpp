// Band colours and the cut product from worked-out responses.
#include "picture/BandLevels.h"

namespace Wembrix::UI
{
juce::Colour bandLevelColour (int target)
{
    // Relies only on ordering against the WorkBand constants, so any target value gets one of the
    // three colours.
    if (target <= DSP::WorkBand::stereo)
        return juce::Colour (0xffa28b38);
    if (target <= DSP::WorkBand::side)
        return juce::Colour (0xffd86f2e);
    return juce::Colour (0xffece89a);
}

float cutProductFromValues (const DSP::WorkBand* bands, int target, const float* boost, const float* cut)
{
    float product = 1.0f;
    for (int i = 0; i < DSP::workBandCount; ++i)
    {
        if (! bands[i].isLive() || bands[i].target != target)
            continue;
        // Starts at 1, so a target with no live band gives 1; e.g. cut 0.8 with boost 0.2 off
        // stereo gives 0.8 x 1.3 = 1.04.
        product *= target == DSP::WorkBand::stereo ? cut[i] : cut[i] * (1.0f + 1.5f * boost[i]);
    }
    return product;
}
}  // namespace Wembrix::UI

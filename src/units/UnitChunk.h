// What a slot hands its unit kind for one chunk (the lane's channels, the smoothed macros, the
// tempo values) and what the kind hands back (meter readings, whether it makes its own delta).
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Wembrix::DSP
{
struct UnitChunk
{
    // In. The channels are processed in place; on a mono lane `right` is `left` again, `stereo` is
    // false and only the left channel may be written.
    float* left = nullptr;
    float* right = nullptr;
    bool stereo = false;
    int numSamples = 0;
    juce::AudioBuffer<float>* lane = nullptr;  // a view of exactly these channels and samples
    const float* macros = nullptr;  // the slot's 12 smoothed macro values
    bool sync = false;
    double tempoBpm = 120.0;

    // Out, read back by the slot after the kind ran.
    bool metersWritten = false;
    float reductionDb = 0.0f, levelDb = -100.0f;
    bool ownDelta = false;

    float macro (int index) const noexcept { return macros[index]; }
};
}  // namespace Wembrix::DSP

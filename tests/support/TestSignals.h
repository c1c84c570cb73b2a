// Small helpers the audio tests share: a work band record built in one call, an exact comparison
// of two buffers, and a finiteness check.
#pragma once

#include "engine/WorkBand.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace Wembrix::Testing
{
inline DSP::WorkBand makeBand (float hz, float weight = 0.0f, float width = 1.6f, int shape = DSP::WorkBand::bell,
                               int target = DSP::WorkBand::stereo)
{
    DSP::WorkBand b;
    b.hz = hz;
    b.weight = weight;
    b.width = width;
    b.shape = shape;
    b.target = target;
    return b;
}

// Whether the first channels of two buffers hold the same samples, bit for bit.
inline bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels = 2)
{
    if (a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}

// Whether every sample of every channel is finite.
inline bool allSamplesFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}
}  // namespace Wembrix::Testing

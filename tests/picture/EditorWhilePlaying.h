// The whole editor drawn off screen while the processor plays tones over noise, a second before the
// editor opens and one display frame's worth (800 samples at 48 kHz) before every frame tick, as a
// host's audio thread would.
#pragma once

#include "PictureSignals.h"
#include "editor/EditorSnapshot.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Testing
{
inline juce::Image pictureWhilePlaying (Hushwarden::HushwardenProcessor& processor, int width, int frames)
{
    constexpr int block = 400;
    processor.setPlayConfigDetails (2, 2, 48000.0, block);
    processor.prepareToPlay (48000.0, block);
    NoisePlusTones signal (48000.0, pictureTestTones());
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    const auto play = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            signal.fill (buffer, block);
            processor.processBlock (buffer, midi);
        }
    };
    play (120);
    return Hushwarden::snapshotEditor (processor, width, frames, [&] { play (2); });
}
}  // namespace Wembrix::Testing

// Finding a processor's host parameter by its text id, for the views that read and write one.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Wembrix::Hushwarden
{
// The host parameter with the text id, or null.
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id);
}  // namespace Wembrix::Hushwarden

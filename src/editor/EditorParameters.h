// The host parameters the editor's input writes, found once by their ids: the macros, the output
// trim, the tilt switch and the tilt slopes. A pointer is null where the processor has no such
// parameter (macro 6 and the main tilt pair never have one).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace Wembrix::Hushwarden
{
struct EditorParameters
{
    explicit EditorParameters (juce::AudioProcessor& processor);

    // Null outside the ranges and where there is no parameter.
    juce::RangedAudioParameter* macro (int index) const;
    juce::RangedAudioParameter* slope (int index) const;

    std::array<juce::RangedAudioParameter*, 12> macros {};
    std::array<juce::RangedAudioParameter*, 8> slopes {};  // by tilt slope 0..7
    juce::RangedAudioParameter* trim = nullptr;
    juce::RangedAudioParameter* tiltOn = nullptr;
};

// The parameter's value in its own range (for "p2" the slot's sense, not the published one).
float plainValue (const juce::RangedAudioParameter& parameter);
// Writes a value in the parameter's own range to the host (no gesture of its own).
void setPlainValue (juce::RangedAudioParameter& parameter, float value);
// What the editor tells the host after an edit of state that no parameter carries.
juce::AudioProcessor::ChangeDetails nonParameterChange();
}  // namespace Wembrix::Hushwarden

// Finding the editor's host parameters.
#include "editor/EditorParameters.h"

#include "editor/EditorGestures.h"

namespace Wembrix::Hushwarden
{
// The constructor looks up every parameter once. macro() and slope() only read the stored
// pointers, so a parameter added to the processor later is never found.
EditorParameters::EditorParameters (juce::AudioProcessor& processor)
{
    // Macro i is looked up by the id "p" followed by its index: index 3 looks for "p3", across all
    // 12 slots. A slot stays null where the processor has no such id.
    for (size_t i = 0; i < macros.size(); ++i)
        macros[i] = findParameter (processor, "p" + juce::String ((int) i));
    // Pairs 1..3 of the tilt section: detail, attack, release; the low slope first.
    static constexpr const char* slopeIds[8] = { nullptr,   nullptr, "dtiltlo", "dtilt",
                                                 "atiltlo", "atilt", "rtiltlo", "rtilt" };
    // The loop starts at 2, so slopes 0 and 1 keep their null defaults. The null entries in
    // slopeIds are never read.
    for (size_t s = 2; s < slopes.size(); ++s)
        slopes[s] = findParameter (processor, slopeIds[s]);
    trim = findParameter (processor, "trim");
    tiltOn = findParameter (processor, "tilton");
}

juce::RangedAudioParameter* EditorParameters::macro (int index) const
{
    // The range check runs in int before the cast, so a negative index cannot wrap to a huge
    // size_t. Out of range gives null, the same as a missing parameter.
    return index >= 0 && index < (int) macros.size() ? macros[(size_t) index] : nullptr;
}

juce::RangedAudioParameter* EditorParameters::slope (int index) const
{
    return index >= 0 && index < (int) slopes.size() ? slopes[(size_t) index] : nullptr;
}

float plainValue (const juce::RangedAudioParameter& parameter)
{
    // getValue is normalised to 0..1, and convertFrom0to1 maps it back through the parameter's own
    // range.
    return parameter.convertFrom0to1 (parameter.getValue());
}

void setPlainValue (juce::RangedAudioParameter& parameter, float value)
{
    // The host takes normalised values, hence convertTo0to1. Callers that want a gesture must
    // begin and end it themselves.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

juce::AudioProcessor::ChangeDetails nonParameterChange()
{
    return juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true);
}
}  // namespace Wembrix::Hushwarden

// State text reading and writing.
#include "shell/StateText.h"

namespace Wembrix::DSP
{
std::optional<juce::var> parseStateText (const void* data, size_t size)
{
    // Any refusal by the gate yields no value at all.
    auto parsed = Standalone::parseOutsideJson (data, size);
    if (! parsed.accepted())
        return std::nullopt;
    return parsed.value;
}

// false asks for the multi-line layout; numbers are written with at most 15 decimal places.
juce::String stateToText (const juce::var& state) { return juce::JSON::toString (state, false, 15); }
}  // namespace Wembrix::DSP

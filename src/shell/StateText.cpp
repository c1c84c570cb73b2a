// State text checks and parsing.
#include "shell/StateText.h"

namespace Wembrix::DSP
{
namespace
{
// Deepest bracket nesting outside string literals.
int nestingDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max (deepest, ++depth);
        else if (c == ']' || c == '}')
            depth = std::max (0, depth - 1);
    }
    return deepest;
}
}  // namespace

std::optional<juce::var> parseStateText (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxStateBytes)
        return std::nullopt;
    const auto text = juce::String::createStringFromData (data, (int) size);
    if (nestingDepth (text) > maxStateDepth)
        return std::nullopt;
    juce::var parsed;
    if (juce::JSON::parse (text, parsed).failed())
        return std::nullopt;
    return parsed;
}

juce::String stateToText (const juce::var& state) { return juce::JSON::toString (state, false, 15); }
}  // namespace Wembrix::DSP

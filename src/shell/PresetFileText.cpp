// The text of a user preset file: the processor state without the first slot's bypass, which a
// preset never carries (loading one keeps the bypass in place).
#include "shell/FxUnitProcessor.h"
#include "shell/StateFiles.h"
#include "shell/StateText.h"

namespace Wembrix::Standalone
{
juce::String FxUnitProcessor::presetFileText()
{
    juce::MemoryBlock state;
    getStateInformation (state);
    auto parsed = DSP::parseStateText (state.getData(), state.getSize());
    if (! parsed.has_value())
        return state.toString();
    if (auto* first = firstSlotObject (*parsed))
        first->removeProperty ("b");
    return DSP::stateToText (*parsed);
}
}  // namespace Wembrix::Standalone

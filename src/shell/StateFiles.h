// Small helpers around the processor state that other parts use for their own files.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Standalone
{
// The object of slot 0 in a state document's rack (either layout), or null.
juce::DynamicObject* firstSlotObject (const juce::var& state);
// The folder for the program's state files: "WEMBRIX/State" in the application-data folder
// (not created here).
juce::File stateFolder();
// This build's identity: the version, the build date and the build time.
juce::String buildId();
}  // namespace Wembrix::Standalone

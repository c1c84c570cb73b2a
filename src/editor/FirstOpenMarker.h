// The first-open marker: "hushwarden.opened" in the state folder, written once with the local time
// when missing. It has no other effect.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Hushwarden
{
juce::File firstOpenMarkerFile (const juce::File& stateFolder);

// Writes the marker into stateFolder (created when missing) unless it exists: the current local
// time as ISO 8601 with dividers and a CR LF. True when it was written now; a failure is ignored.
bool writeFirstOpenMarker (const juce::File& stateFolder);
}  // namespace Wembrix::Hushwarden

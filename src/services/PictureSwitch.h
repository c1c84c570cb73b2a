// The editor's hidden switch file: ".wembrix-hush-picture" chooses the process-wide picture
// drawing mode, NEEDLE (1, the default) or DOME (0).
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Hushwarden
{
// Reads the file when it exists: "needle" sets pictureMode to 1, "dome" to 0, anything else leaves
// it. Logs the mode now in force to "wembrix-hush-picture.log" and the framework's logger and
// returns that line; without the file nothing happens and the text is empty. Message thread.
juce::String readPictureSwitch (const juce::File& home, int& pictureMode);
}  // namespace Wembrix::Hushwarden

// Moving a file to the user's trash so that a file manager can put it back.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Platform
{
// Moves the file to the trash; true when it is there (or was already gone). On Linux this is the
// home trash of the freedesktop.org trash standard ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash), created when missing, with the information file that restores it; on
// other systems the system's own trash. False leaves the file where it was.
bool moveFileToTrash (const juce::File& file);

#if defined(__linux__)
// The home trash folder the move uses.
juce::File homeTrashFolder();

// The trash information file's text for a file moved at the given local time.
juce::String trashInfoText (const juce::File& original, const juce::Time& deletedAt);
#endif
}  // namespace Wembrix::Platform

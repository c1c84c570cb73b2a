// The first-open marker file.
#include "editor/FirstOpenMarker.h"

#include "platform/LocalFileWrite.h"

namespace Wembrix::Hushwarden
{
juce::File firstOpenMarkerFile (const juce::File& stateFolder)
{
    return stateFolder.getChildFile ("hushwarden.opened");
}

// Returns false without writing when the marker already exists or the folder cannot be made.
// Otherwise the result is what replaceFileWithText reports.
bool writeFirstOpenMarker (const juce::File& stateFolder)
{
    const auto marker = firstOpenMarkerFile (stateFolder);
    // The existence check comes first, so a marker already present keeps its first time stamp.
    if (marker.exists())
        return false;
    if (! stateFolder.createDirectory())
        return false;
    return Platform::replaceFileWithText (marker, juce::Time::getCurrentTime().toISO8601 (true) + "\r\n");
}
}  // namespace Wembrix::Hushwarden

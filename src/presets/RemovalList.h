// The removal list ".removed" in the preset root: relative paths of factory files the user deleted
// from the browser, one per line, only ever appended, so the install never writes them again.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Hushwarden
{
class RemovalList
{
public:
    // Reads the list of the root once (a missing or unreadable file reads as empty).
    explicit RemovalList (const juce::File& root);

    static juce::File fileOf (const juce::File& root);

    // A path is on the list when a line equals it exactly, letter case included.
    bool contains (const juce::String& relativePath) const;

    // Appends the path with a line end to the file and to the list in memory; false when the file
    // could not be written (the path is then on the list for this object only).
    bool append (const juce::String& relativePath);

private:
    juce::File file;
    juce::StringArray lines;
};

// The path of a file relative to the preset root, with the platform's separator.
juce::String relativePresetPath (const juce::File& file, const juce::File& root);
}  // namespace Wembrix::Hushwarden

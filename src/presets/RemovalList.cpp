// The removal list: read once, appended line by line.
#include "presets/RemovalList.h"

#include "presets/PresetFiles.h"

namespace Wembrix::Hushwarden
{
RemovalList::RemovalList (const juce::File& root) : file (fileOf (root))
{
    // CR LF pairs and lone CRs are turned into LF before splitting, so a list written with any
    // line-end style yields the same entries.
    lines.addTokens (readBoundedText (file).replace ("\r\n", "\n").replace ("\r", "\n"), "\n", {});
}

juce::File RemovalList::fileOf (const juce::File& root) { return root.getChildFile (".removed"); }

// No separator or case normalisation happens here, so an entry only matches a path built the same
// way, as relativePresetPath builds it with the platform's separator.
bool RemovalList::contains (const juce::String& relativePath) const { return lines.contains (relativePath); }

bool RemovalList::append (const juce::String& relativePath)
{
    lines.add (relativePath);
    // There is no duplicate check, so appending a path that is already listed writes a second
    // identical line to the file.
    return appendLine (file, relativePath);
}

juce::String relativePresetPath (const juce::File& file, const juce::File& root)
{
    return file.getRelativePathFrom (root);
}
}  // namespace Wembrix::Hushwarden

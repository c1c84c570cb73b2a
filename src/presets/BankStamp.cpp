// Reading and writing the bank stamp.
#include "presets/BankStamp.h"

#include "presets/PresetFiles.h"
#include "shell/StateFiles.h"

namespace Wembrix::Hushwarden
{
// The stamp sits in the State folder under a fixed name, so there is one stamp for the whole
// build, not one per preset root.
juce::File bankStampFile() { return Standalone::stateFolder().getChildFile ("hushwarden.bank"); }

juce::String bankStampLine (const juce::File& root) { return Standalone::buildId() + " u1 " + root.getFullPathName(); }

bool isBankStampCurrent (const juce::File& root, juce::int64 signature)
{
    const auto lines = juce::StringArray::fromLines (readBoundedText (bankStampFile()));
    // Lines after the second are ignored. The signature is compared as its decimal text, which is
    // the form writeBankStamp writes. A different build id, root path or signature therefore makes
    // the stamp stale.
    return lines.size() >= 2 && lines[0] == bankStampLine (root) && lines[1] == juce::String (signature);
}

bool writeBankStamp (const juce::File& root, juce::int64 signature)
{
    const auto folder = Standalone::stateFolder();
    // The write is not attempted when the folder neither exists nor can be created; false is
    // returned instead.
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;
    return writeTextFile (bankStampFile(), bankStampLine (root) + "\r\n" + juce::String (signature) + "\r\n");
}
}  // namespace Wembrix::Hushwarden

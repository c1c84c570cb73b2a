// The bank stamp "hushwarden.bank" in the State folder: the build and preset root the factory
// files were last installed for, and the root's signature after that install.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Hushwarden
{
juce::File bankStampFile();

// The stamp's first line for a root: the build id, " u1 " and the root's full path.
juce::String bankStampLine (const juce::File& root);

// Whether the stamp file holds the root's line and `signature` (both compared exactly); a missing,
// unreadable or oversized file is not current.
bool isBankStampCurrent (const juce::File& root, juce::int64 signature);

// Replaces the stamp file with the two lines (CR LF), creating the State folder when missing.
bool writeBankStamp (const juce::File& root, juce::int64 signature);
}  // namespace Wembrix::Hushwarden

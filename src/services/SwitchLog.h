// What every hidden switch reader writes: its log beside the switch files (rewritten whole at each
// read) and one "[WEM_HUSH] " line to the framework's logger, plus the messages they share.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Hushwarden
{
// ".wembrix-hush-" + the file word, in the home folder.
juce::File switchFile (const juce::File& home, const juce::String& fileWord);

// Writes "wembrix-hush-<fileWord>.log": the header line "wembrix hushwarden <what> (<local time>)",
// the state lines, then the messages (each already ending in a line feed), as UTF-8 with LF or,
// with crLf, CR LF line ends. False when the log could not be written.
bool writeSwitchLog (const juce::File& home, const juce::String& fileWord, const juce::String& what,
                     const juce::StringArray& stateLines, const juce::String& messages, bool crLf);

// "[WEM_HUSH] " + the line, to the framework's logger (the system's debug output without one).
void logSwitchLine (const juce::String& line);

// The end of a one-line reader: its log (LF line ends) with the state line and messages, the
// logger line; returns the state line.
juce::String reportSwitchState (const juce::File& home, const juce::String& fileWord, const juce::String& what,
                                const juce::String& stateLine, const juce::String& messages);

// "<x> file: unknown word '<word>', <subject> left untouched" and a line feed.
juce::String unknownWordMessage (const juce::String& fileWord, const juce::String& word, const juce::String& subject);
// "<x> file: could not be read, <subject> left untouched" and a line feed.
juce::String unreadableMessage (const juce::String& fileWord, const juce::String& subject);
}  // namespace Wembrix::Hushwarden

// Switch logs, logger lines and messages.
#include "services/SwitchLog.h"

#include "platform/LocalFileWrite.h"
#include "services/SwitchText.h"

namespace Wembrix::Hushwarden
{
juce::File switchFile (const juce::File& home, const juce::String& fileWord)
{
    // For example, the file word "gesture" gives ".wembrix-hush-gesture" in the home folder.
    return home.getChildFile (".wembrix-hush-" + fileWord);
}

bool writeSwitchLog (const juce::File& home, const juce::String& fileWord, const juce::String& what,
                     const juce::StringArray& stateLines, const juce::String& messages, bool crLf)
{
    // The header time carries the date and the time with seconds, on a 12-hour clock.
    const auto time = juce::Time::getCurrentTime().toString (true, true, true, false);
    auto text = "wembrix hushwarden " + what + " (" + time + ")\n";
    for (const auto& line : stateLines)
        text << line << "\n";
    text << messages;
    // The replace runs once everything is joined, so the header, the state lines and the messages
    // all get CR LF ends.
    if (crLf)
        text = text.replace ("\n", "\r\n");

    // Unlike the switch file, the log name has no leading dot: "gesture" gives
    // "wembrix-hush-gesture.log", and the old log is replaced whole.
    const auto log = home.getChildFile ("wembrix-hush-" + fileWord + ".log");
    return Platform::replaceFileWithText (log, text);
}

void logSwitchLine (const juce::String& line)
{
    // Control characters are removed so that text taken from a file cannot split or garble the
    // logger line.
    juce::Logger::writeToLog ("[WEM_HUSH] " + withoutControlCharacters (line));
}

juce::String reportSwitchState (const juce::File& home, const juce::String& fileWord, const juce::String& what,
                                const juce::String& stateLine, const juce::String& messages)
{
    // The log's result is ignored: when the log cannot be written, the logger line is still
    // written and the state line is still returned.
    writeSwitchLog (home, fileWord, what, { stateLine }, messages, false);
    logSwitchLine (stateLine);
    return stateLine;
}

juce::String unknownWordMessage (const juce::String& fileWord, const juce::String& word, const juce::String& subject)
{
    // Only the word read from the file is cleaned of control characters; the file word and the
    // subject come from the code.
    return fileWord + " file: unknown word '" + withoutControlCharacters (word) + "', " + subject + " left untouched\n";
}

juce::String unreadableMessage (const juce::String& fileWord, const juce::String& subject)
{
    return fileWord + " file: could not be read, " + subject + " left untouched\n";
}
}  // namespace Wembrix::Hushwarden

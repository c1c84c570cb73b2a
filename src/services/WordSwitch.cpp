// One-word switch files.
#include "services/WordSwitch.h"

#include "services/SwitchLog.h"
#include "services/SwitchText.h"

namespace Wembrix::Hushwarden
{
juce::String readWordSwitch (const juce::File& home, const WordSwitch& words, const std::function<void (int)>& choose,
                             const std::function<juce::String()>& stateLine)
{
    const auto file = switchFile (home, words.fileWord);
    if (! file.exists())
        return {};

    // An unreadable file reads as an empty text, which no word matches.
    const auto read = readSwitchFile (file);
    // A file that cannot be read is treated as empty text, so it falls through to the unknown-word
    // message.
    const auto text = read.readable ? read.text : juce::String();
    juce::String messages;
    const WordChoice* match = nullptr;
    // The loop does not stop at the first match, so if two choices share a word ignoring case, the
    // later choice wins.
    for (const auto& choice : words.choices)
        if (text.equalsIgnoreCase (choice.word))
            match = &choice;
    if (match != nullptr)
        choose (match->value);
    else
        messages = unknownWordMessage (words.fileWord, text, words.subject);

    // stateLine is called only after choose has run, so the log shows the setting now in force;
    // messages stays empty when a word matched.
    return reportSwitchState (home, words.fileWord, words.what, stateLine(), messages);
}
}  // namespace Wembrix::Hushwarden

// The common steps of the one-word switch files (band law, gesture, host writes, picture): read,
// match a word ignoring case, change the setting, log what is now in force.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <span>

namespace Wembrix::Hushwarden
{
struct WordChoice
{
    const char* word;
    int value;
};

struct WordSwitch
{
    const char* fileWord;  // the file ".wembrix-hush-" + this, its log "wembrix-hush-" + this + ".log"
    const char* subject;  // what its messages say is left untouched
    const char* what;  // the log header's name for it
    std::span<const WordChoice> choices;
};

// Without the file: nothing, an empty text. Otherwise a matching word is handed to choose (a file
// that cannot be read counts as empty, an unknown word); then the log is written with stateLine()'s
// text (the setting as it is now), which also goes to the logger and is returned.
juce::String readWordSwitch (const juce::File& home, const WordSwitch& words, const std::function<void (int)>& choose,
                             const std::function<juce::String()>& stateLine);
}  // namespace Wembrix::Hushwarden

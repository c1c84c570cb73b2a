// The one reader of hidden switch file text: at most 4 KiB, decoded as the framework's whole-file
// loader would (UTF-8 or UTF-16 with its byte-order mark), control characters dropped, trimmed.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Wembrix::Hushwarden
{
// A switch file is one word or a short list; anything past this many bytes is not read.
constexpr size_t switchFileByteLimit = 4096;

struct SwitchFileText
{
    bool readable = false;
    juce::String text;  // trimmed; no control characters but tab, CR and LF inside
};

// Reads up to switchFileByteLimit bytes of the file. Anything but a regular file (a folder, FIFO,
// device or socket), or a file that cannot be opened or read, gives readable = false.
SwitchFileText readSwitchFile (const juce::File& file);

// The text of raw file bytes (only the first switchFileByteLimit count): invalid UTF-8 and lone
// UTF-16 surrogates are dropped, and so is every control character except tab, CR and LF, which
// the readers trim or split at. The result is trimmed.
juce::String switchTextFromBytes (const void* data, size_t size);

// The text with every remaining control character removed, for a log or logger line.
juce::String withoutControlCharacters (const juce::String& text);

// The research file's names: split at blank, tab, CR, LF, comma and semicolon, empty ones dropped.
juce::StringArray switchTokens (const juce::String& text);
}  // namespace Wembrix::Hushwarden

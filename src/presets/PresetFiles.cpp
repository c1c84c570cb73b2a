// Bounded reads and safe writes of the preset tree's files.
#include "presets/PresetFiles.h"

#include "platform/LocalFileRead.h"
#include "platform/LocalFileWrite.h"
#include "shell/OutsideJson.h"
#include "shell/StateText.h"
#include "shell/UnitVocabulary.h"
#include "shell/Utf8Text.h"

#include <chrono>

namespace Wembrix::Hushwarden
{
namespace
{
juce::MemoryBlock utf8Bytes (const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating null, which the block leaves out.
    return { utf8.getAddress(), utf8.sizeInBytes() - 1 };
}
}  // namespace

std::filesystem::path pathOf (const juce::File& file)
{
    const auto utf8 = file.getFullPathName().toUTF8();
    // Going through char8_t makes the path UTF-8 whatever the system's narrow-character encoding
    // is.
    return std::filesystem::path (std::u8string (reinterpret_cast<const char8_t*> (utf8.getAddress())));
}

juce::File fileAt (const std::filesystem::path& path)
{
    const auto utf8 = path.u8string();
    return juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (utf8.c_str()), (int) utf8.size()));
}

juce::int64 modificationMs (const juce::File& file)
{
#if JUCE_WINDOWS
    // The C++ library's file times come from the C runtime's stat there, in whole seconds, which
    // would hide a second change (a rename, a save) made within the same second; the system's own
    // times have a tenth of a microsecond.
    return file.exists() ? file.getLastModificationTime().toMilliseconds() : 0;
#else
    std::error_code error;
    // The error_code form does not throw; a missing or unreadable file gives 0.
    const auto time = std::filesystem::last_write_time (pathOf (file), error);
    if (error)
        return 0;
    // file_clock has its own epoch, so the time is converted to the system clock before counting
    // milliseconds since 1970.
    const auto sinceEpoch = std::chrono::file_clock::to_sys (time).time_since_epoch();
    return (juce::int64) std::chrono::duration_cast<std::chrono::milliseconds> (sinceEpoch).count();
#endif
}

juce::File presetFolderPath (int kind)
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("WEMBRIX")
        .getChildFile ("Presets")
        .getChildFile (juce::String (DSP::unitKindName (kind)).toUpperCase());
}

juce::File presetFolder (int kind)
{
    const auto root = presetFolderPath (kind);
    const auto presets = root.getParentDirectory();
    // The "Presets" folder is made first, then the kind's folder inside it.
    if (! presets.isDirectory())
        presets.createDirectory();
    if (! root.isDirectory())
        root.createDirectory();
    return root;
}

std::optional<juce::MemoryBlock> readBoundedFile (const juce::File& file)
{
    // DSP::maxStateBytes caps the read, so an oversized file gives nothing rather than being
    // loaded.
    auto read = Platform::readLocalFile (file, DSP::maxStateBytes);
    if (! read.ok())
        return std::nullopt;
    return std::move (read.bytes);
}

juce::String readBoundedText (const juce::File& file)
{
    const auto bytes = readBoundedFile (file);
    return bytes.has_value() ? Standalone::utf8Text (bytes->getData(), bytes->getSize()) : juce::String();
}

std::optional<juce::var> parsePresetText (const void* data, size_t size)
{
    auto parsed = Standalone::parseOutsideJson (data, size);
    if (! parsed.accepted())
        return std::nullopt;
    return std::move (parsed.value);
}

std::optional<juce::var> readJsonFile (const juce::File& file)
{
    const auto bytes = readBoundedFile (file);
    if (! bytes.has_value())
        return std::nullopt;
    return parsePresetText (bytes->getData(), bytes->getSize());
}

juce::String withCrLf (const juce::String& text)
{
    // Everything is folded to LF first so existing CR LF pairs do not become CR CR LF:
    // "a\r\nb\rc\n" becomes "a\r\nb\r\nc\r\n".
    return text.replace ("\r\n", "\n").replace ("\r", "\n").replace ("\n", "\r\n");
}

juce::String presetDocumentText (const juce::var& document) { return DSP::stateToText (document) + "\r\n"; }

bool writeTextFile (const juce::File& file, const juce::String& text)
{
    return Platform::replaceFileWithText (file, withCrLf (text));
}

bool appendLine (const juce::File& file, const juce::String& line)
{
    // A file that does not end in a line break (edited by hand) gets one first, so lines never merge.
    const auto read = Platform::readLocalFile (file, DSP::maxStateBytes);
    // A file that cannot be read, such as one not yet created, counts as empty and gets no leading
    // break.
    const auto size = read.ok() ? read.bytes.getSize() : 0;
    const bool needsBreak = size > 0 && read.bytes[size - 1] != '\n' && read.bytes[size - 1] != '\r';
    // The line's own breaks become CR LF too, so an embedded break stays a proper line ending in
    // the file.
    const auto bytes = utf8Bytes ((needsBreak ? "\r\n" : "") + withCrLf (line) + "\r\n");
    return Platform::appendToFile (file, bytes.getData(), bytes.getSize());
}
}  // namespace Wembrix::Hushwarden

// Bounded reads and safe writes of the preset tree's files.
#include "presets/PresetFiles.h"

#include "shell/OutsideJson.h"
#include "shell/StateText.h"
#include "shell/Utf8Text.h"
#include "shell/UnitVocabulary.h"

#include <chrono>

namespace Wembrix::Hushwarden
{
namespace
{
bool writeAll (juce::FileOutputStream& out, const juce::MemoryBlock& bytes)
{
    if (! out.openedOk())
        return false;
    const bool written = bytes.getSize() == 0 || out.write (bytes.getData(), bytes.getSize());
    out.flush();
    return written && out.getStatus().wasOk();
}

juce::MemoryBlock utf8Bytes (const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    return { utf8.getAddress(), utf8.sizeInBytes() - 1 };
}
}  // namespace

std::filesystem::path pathOf (const juce::File& file)
{
    const auto utf8 = file.getFullPathName().toUTF8();
    return std::filesystem::path (std::u8string (reinterpret_cast<const char8_t*> (utf8.getAddress())));
}

juce::File fileAt (const std::filesystem::path& path)
{
    const auto utf8 = path.u8string();
    return juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (utf8.c_str()), (int) utf8.size()));
}

juce::int64 modificationMs (const juce::File& file)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time (pathOf (file), error);
    if (error)
        return 0;
    const auto sinceEpoch = std::chrono::file_clock::to_sys (time).time_since_epoch();
    return (juce::int64) std::chrono::duration_cast<std::chrono::milliseconds> (sinceEpoch).count();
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
    if (! presets.isDirectory())
        presets.createDirectory();
    if (! root.isDirectory())
        root.createDirectory();
    return root;
}

std::optional<juce::MemoryBlock> readBoundedFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > (juce::int64) DSP::maxStateBytes)
        return std::nullopt;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    // The file may have grown since its size was read: never take more than the limit.
    juce::MemoryBlock bytes;
    const auto read = in.readIntoMemoryBlock (bytes, (ssize_t) DSP::maxStateBytes + 1);
    if (read > DSP::maxStateBytes || in.getStatus().failed())
        return std::nullopt;
    return bytes;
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
    return text.replace ("\r\n", "\n").replace ("\r", "\n").replace ("\n", "\r\n");
}

juce::String presetDocumentText (const juce::var& document) { return DSP::stateToText (document) + "\r\n"; }

bool writeTextFile (const juce::File& file, const juce::String& text)
{
    const auto temp =
        file.getSiblingFile ("." + file.getFileName() + "."
                             + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".part");
    bool ok;
    {
        juce::FileOutputStream out (temp);
        ok = writeAll (out, utf8Bytes (withCrLf (text)));
    }
    if (ok)
    {
        // A rename replaces the old file in one step; JUCE's own move deletes the target first.
        std::error_code error;
        std::filesystem::rename (pathOf (temp), pathOf (file), error);
        ok = ! error;
    }
    if (! ok)
        temp.deleteFile();
    return ok;
}

bool appendLine (const juce::File& file, const juce::String& line)
{
    // A file that does not end in a line break (edited by hand) gets one first, so lines never merge.
    const auto size = file.existsAsFile() ? file.getSize() : 0;
    bool needsBreak = false;
    if (size > 0)
    {
        juce::FileInputStream in (file);
        if (in.openedOk() && in.setPosition (size - 1))
        {
            const char last = in.readByte();
            needsBreak = last != '\n' && last != '\r';
        }
    }

    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    const auto start = out.getPosition();
    if (writeAll (out, utf8Bytes ((needsBreak ? "\r\n" : "") + withCrLf (line) + "\r\n")))
        return true;
    out.setPosition (start);
    out.truncate();
    return false;
}
}  // namespace Wembrix::Hushwarden

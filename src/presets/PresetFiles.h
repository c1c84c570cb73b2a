// Reading and writing the preset tree's files: the one bounded reader for preset, notes, stamp and
// removal-list text, and writes that never leave a half-written file in place of a good one.
#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <optional>

namespace Wembrix::Hushwarden
{
inline constexpr const char* presetExtension = ".wembrix";

// A file's path for the standard library's file system calls, and back (UTF-8 both ways).
std::filesystem::path pathOf (const juce::File& file);
juce::File fileAt (const std::filesystem::path& path);

// A file's (or folder's) modification time in ms since 1970, at the file system's own precision
// (JUCE's rounds to whole seconds on Linux, the C++ library's on Windows); 0 when it cannot be read.
juce::int64 modificationMs (const juce::File& file);

// The preset root of a unit kind: "WEMBRIX/Presets/<KIND>" in the application-data folder, created
// (with "Presets") when missing.
juce::File presetFolder (int kind);
// The same folder's path, nothing created.
juce::File presetFolderPath (int kind);

// The whole content of a file, or nothing when it is not a readable regular file (a folder, FIFO
// or device never is) or holds more than the state reader's limit.
std::optional<juce::MemoryBlock> readBoundedFile (const juce::File& file);

// The file's text (UTF-8), empty when readBoundedFile gives nothing.
juce::String readBoundedText (const juce::File& file);

// Preset, notes or state bytes parsed through the JSON gate for outside text; nothing when the
// gate refuses them.
std::optional<juce::var> parsePresetText (const void* data, size_t size);

// The file parsed through the JSON gate; nothing when it cannot be read or the gate refuses it.
std::optional<juce::var> readJsonFile (const juce::File& file);

// The text with every line break as CR LF.
juce::String withCrLf (const juce::String& text);

// A preset document's file text: multi-line JSON, at most 15 decimals, every line ending in CR LF.
juce::String presetDocumentText (const juce::var& document);

// Replaces the file with the text (UTF-8, no byte-order mark, every line break as CR LF): written to
// a hidden sibling first, every write checked, and renamed over the file only when every byte is on
// disk. False when anything failed; the file is then as it was.
bool writeTextFile (const juce::File& file, const juce::String& text);

// Appends the line and a CR LF to a regular file; on a failed write the file is cut back to its
// former length.
bool appendLine (const juce::File& file, const juce::String& line);
}  // namespace Wembrix::Hushwarden

// The notes cache: one process-wide map from a preset file's path to its note with the file's
// modification time and size, kept in "hushwarden.notes" in the State folder so that unchanged
// files need not be read again. Message thread only.
#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace Wembrix::Hushwarden
{
struct NoteRecord
{
    juce::int64 modified = 0;  // ms since 1970
    juce::int64 size = 0;  // bytes
    juce::String note;
};

// Ordered by path, compared as text with letter case.
using PresetNotes = std::map<juce::String, NoteRecord>;

juce::File presetNotesFile();

// The process-wide notes; the first call reads the notes file, whose records count only when its
// "build" is this build's id.
PresetNotes& loadPresetNotes();

// Replaces the notes file with the whole map as one line of JSON; false when that failed.
bool savePresetNotes();

// Reads a notes document into the map when its build is `build`; false (map untouched) otherwise.
bool readPresetNotes (const juce::var& document, const juce::String& build, PresetNotes& notes);

// Forgets the map and reads the file again at the next load (tests start each case afresh).
void resetPresetNotes();
}  // namespace Wembrix::Hushwarden

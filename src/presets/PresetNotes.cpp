// The notes file and the process-wide notes map.
#include "presets/PresetNotes.h"

#include "presets/PresetFiles.h"
#include "shell/StateFiles.h"

#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
struct NotesStore
{
    PresetNotes notes;
    bool loaded = false;
};

NotesStore& store()
{
    static NotesStore instance;
    return instance;
}

juce::int64 int64Property (const juce::var& object, const juce::Identifier& key)
{
    // Integers come back unchanged. A double is truncated only when it is finite and under 9.2e18
    // in magnitude, which keeps the cast inside the int64 range. Anything else, such as a string
    // or a missing key, gives 0.
    const auto v = object.getProperty (key, {});
    if (v.isInt() || v.isInt64())
        return (juce::int64) v;
    const double d = v.isDouble() ? (double) v : 0.0;
    return std::isfinite (d) && std::abs (d) < 9.2e18 ? (juce::int64) d : 0;
}
}  // namespace

juce::File presetNotesFile() { return Standalone::stateFolder().getChildFile ("hushwarden.notes"); }

bool readPresetNotes (const juce::var& document, const juce::String& build, PresetNotes& notes)
{
    const auto stored = document.getProperty ("build", {});
    // A missing or non-text build, or any other build's id, rejects the whole document, so records
    // written by another build are never used.
    if (! stored.isString() || stored.toString() != build)
        return false;
    // Rows are merged into the map, and a later row for the same path replaces an earlier one.
    if (auto* rows = document.getProperty ("rows", {}).getArray())
        for (const auto& row : *rows)
            notes[row.getProperty ("p", "").toString()] = { int64Property (row, "m"), int64Property (row, "s"),
                                                            row.getProperty ("n", "").toString() };
    return true;
}

PresetNotes& loadPresetNotes()
{
    auto& s = store();
    if (! s.loaded)
    {
        // The flag is set before reading, so a missing or unreadable file is not tried again until
        // resetPresetNotes clears it.
        s.loaded = true;
        if (const auto document = readJsonFile (presetNotesFile()))
            readPresetNotes (*document, Standalone::buildId(), s.notes);
    }
    return s.notes;
}

bool savePresetNotes()
{
    juce::Array<juce::var> rows;
    // Going through loadPresetNotes reads the file first if that has not happened yet, so a save
    // never drops records that were not loaded.
    for (const auto& [path, record] : loadPresetNotes())
    {
        auto* row = new juce::DynamicObject();
        row->setProperty ("p", path);
        row->setProperty ("m", record.modified);
        row->setProperty ("s", record.size);
        row->setProperty ("n", record.note);
        rows.add (juce::var (row));
    }
    auto* root = new juce::DynamicObject();
    const juce::var document (root);
    root->setProperty ("build", Standalone::buildId());
    root->setProperty ("rows", rows);

    const auto folder = Standalone::stateFolder();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;
    // The true argument puts the JSON on one line, and 15 is the most decimal places written for
    // doubles.
    return writeTextFile (presetNotesFile(), juce::JSON::toString (document, true, 15));
}

void resetPresetNotes()
{
    store().notes.clear();
    store().loaded = false;
}
}  // namespace Wembrix::Hushwarden

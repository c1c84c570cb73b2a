// The editor's preset list, bank stamp check, preset loading and edited test.
#include "presets/PresetLibrary.h"

#include "presets/BankStamp.h"
#include "presets/FactoryBank.h"
#include "presets/FactoryInstall.h"
#include "presets/PresetFiles.h"
#include "presets/PresetNotes.h"
#include "presets/PresetTree.h"
#include "presets/RackTexts.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
namespace
{
// Factory rows are looked up by the name's UTF-8 bytes; null when no row has that name.
const FactoryPreset* bankRowNamed (const juce::String& name) { return factoryPresetNamed (name.toRawUTF8()); }
}  // namespace

// An empty clock falls back to JUCE's high-resolution millisecond counter; root is only a path
// here, the folder is created later by ensureFactoryBankStamp or rebuildPresetList.
PresetLibrary::PresetLibrary (HushwardenProcessor& p, MillisecondClock c, PresetEditorHooks h)
    : processor (p), clock (c ? std::move (c) : MillisecondClock (juce::Time::getMillisecondCounterHiRes)),
      hooks (std::move (h)), root (presetFolderPath (DSP::FxRack::HUSHWARDEN))
{
    // Macro parameters are found by the IDs "p0", "p1" and on up to macroCount - 1; liveSettings
    // reads the rack's macro target for any slot holding null.
    for (auto* candidate : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate))
            for (int i = 0; i < DSP::macroCount; ++i)
                if (ranged->getParameterID() == "p" + juce::String (i))
                    macroParameters[(size_t) i] = ranged;
}

void PresetLibrary::repaint() const
{
    if (hooks.repaint)
        hooks.repaint();
}

void PresetLibrary::ensureFactoryBankStamp()
{
    // Runs once per library: the flag is set before any work, so a failing install is not retried
    // until a new library is made.
    if (bankStampDone)
        return;
    bankStampDone = true;

    root = presetFolder (DSP::FxRack::HUSHWARDEN);
    // The stamp is checked against the folder's current signature and written with a freshly taken
    // one, since the install itself changes the folder.
    if (! isBankStampCurrent (root, presetFolderSignature (root)))
    {
        // A stamp written after a failed install would stop the next editor from trying again.
        if (! installFactoryPresets (root).succeeded())
            fileStatus = "could not write every factory preset";
        else if (! writeBankStamp (root, presetFolderSignature (root)))
            fileStatus = "could not write the bank stamp";
    }
    // The list is rebuilt on this first run whether or not the stamp was current.
    rebuildPresetList();
}

void PresetLibrary::rebuildPresetList()
{
    root = presetFolder (DSP::FxRack::HUSHWARDEN);
    // The signature is taken before the scan, so openBrowser can later tell whether the folder
    // changed since this list was built.
    presetListSignature = presetFolderSignature (root);
    presetEntries.clear();
    summaryCache.clear();
    ++presetListGeneration;

    bool notesChanged = false;
    // Each sub-folder becomes a category; names starting with a dot are skipped.
    for (const auto& folder : presetSubFolders (root, root))
        if (! folder.getFileName().startsWith ("."))
            appendFolderEntries (folder, notesChanged);
    // The notes cache is written at most once per rebuild, and only when some note was recomputed.
    if (notesChanged && ! savePresetNotes())
        fileStatus = "could not write the notes cache";

    // Files straight in the root come after every folder's entries, under the category "USER".
    for (const auto& file : presetFilesIn (root, root))
        presetEntries.push_back ({ "USER", file.getFileNameWithoutExtension(), file, {} });

    presetCategories.clearQuick();
    // "ALL" is always index 0, then each category in the order first met, duplicates dropped.
    presetCategories.add ("ALL");
    for (const auto& entry : presetEntries)
        presetCategories.addIfNotAlreadyThere (entry.category);
    // A category that vanished from the folder cannot leave browserCategory past the end; it is
    // clamped to the last one.
    browserCategory = juce::jlimit (0, presetCategories.size() - 1, browserCategory);
}

void PresetLibrary::appendFolderEntries (const juce::File& folder, bool& notesChanged)
{
    auto& notes = loadPresetNotes();
    for (const auto& file : presetFilesIn (folder, root))
    {
        PresetEntry entry { folder.getFileName().toUpperCase(), file.getFileNameWithoutExtension(), file, {} };
        const auto path = file.getFullPathName();
        const auto modified = modificationMs (file);
        const auto size = file.getSize();
        const auto found = notes.find (path);
        // A cached note counts only when both modification time and size still match; otherwise
        // the file is parsed again and the cache marked changed.
        if (found != notes.end() && found->second.modified == modified && found->second.size == size)
        {
            entry.note = found->second.note;
        }
        else
        {
            entry.note = noteFor (entry);
            notes[path] = { modified, size, entry.note };
            notesChanged = true;
        }
        presetEntries.push_back (std::move (entry));
    }
}

juce::String PresetLibrary::noteFor (const PresetEntry& entry)
{
    ++presetFilesParsed;
    const auto json = readJsonFile (entry.file);
    // An unreadable or refused file gives an empty rack and note, so under a factory name it shows
    // the description.
    const auto rack = json.has_value() ? json->getProperty ("rack", {}) : juce::var();
    auto note = json.has_value() ? json->getProperty ("note", {}).toString() : juce::String();

    // A file under a factory name shows the factory description unless it carries a note of its
    // own and a sound that differs from the current rendition.
    if (const auto* row = bankRowNamed (entry.name))
    {
        const auto description = juce::String::fromUTF8 (row->description);
        if (note.isEmpty() || note == description || canonicalRackText (rack) == factoryRenditionText (*row))
            note = description;
    }
    return note;
}

void PresetLibrary::loadPresetFile (const juce::File& file)
{
    const auto bytes = readBoundedFile (file);
    // Unreadable or unparseable files are ignored silently, with no notice and no state change.
    if (! bytes.has_value())
        return;
    const auto json = parsePresetText (bytes->getData(), bytes->getSize());
    if (! json.has_value())
        return;

    const auto unit = json->getProperty ("unit", {}).toString();
    // A file without a "unit" is accepted; only a different named unit is refused, leaving the
    // current state untouched.
    if (unit.isNotEmpty() && ! unit.equalsIgnoreCase ("HUSHWARDEN"))
    {
        showNotice ("not a hushwarden preset");
        repaint();
        return;
    }

    clearNotice();
    currentPresetFile = file;
    // The undo snapshot is pushed before the restore so it holds the state being replaced.
    if (hooks.pushUndoState)
        hooks.pushUndoState();
    if (hooks.bumpViewChange)
        hooks.bumpViewChange();

    // A preset never carries the A/B alternate: the one in place survives the load.
    auto& slot = processor.getRack().slots[0];
    // Both the alternate and the A/B switch are saved before restoreStateKeepingUi and put back
    // after it.
    const auto alternate = slot.alt;
    const bool abActive = slot.abActive;
    processor.restoreStateKeepingUi (bytes->getData(), (int) bytes->getSize());
    slot.alt = alternate;
    slot.abActive = abActive;

    // The name comes from the file name, not from anything inside the file.
    processor.setPresetName (file.getFileNameWithoutExtension());
    repaint();
}

juce::String PresetLibrary::effectivePresetName() const
{
    const auto name = processor.getPresetName();
    if (name.isNotEmpty())
        return name;
    // With no name and no state ever restored, freshStartName is used; a restored state without a
    // name gives empty.
    return processor.stateLoaded ? juce::String() : juce::String (freshStartName);
}

int PresetLibrary::currentPresetIndex() const
{
    const auto name = effectivePresetName();
    if (name.isEmpty())
        return -1;
    int first = -1;
    // Among entries sharing the name, the one whose path equals currentPresetFile wins, else the
    // first: "Warm" in two folders resolves to the file last loaded.
    for (int i = 0; i < (int) presetEntries.size(); ++i)
    {
        const auto& entry = presetEntries[(size_t) i];
        if (entry.name != name)
            continue;
        if (currentPresetFile != juce::File() && entry.file.getFullPathName() == currentPresetFile.getFullPathName())
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

void PresetLibrary::showNotice (const juce::String& text)
{
    presetNotice = text;
    presetNoticeUntil = now() + noticeMs;
}

void PresetLibrary::clearNotice()
{
    presetNotice.clear();
    presetNoticeUntil = 0.0;
}

juce::String PresetLibrary::currentPresetDisplayName()
{
    // Notices expire lazily: the first read after the deadline clears it.
    if (presetNotice.isNotEmpty() && now() >= presetNoticeUntil)
        clearNotice();
    return presetNotice.isNotEmpty() ? presetNotice : effectivePresetName();
}

PresetSummary PresetLibrary::presetSummary (const PresetEntry& entry)
{
    // The key includes the modification time, so a rewritten file misses the cache.
    const auto key = entry.file.getFullPathName() + "|" + juce::String (modificationMs (entry.file));
    if (const auto found = summaryCache.find (key); found != summaryCache.end())
        return found->second;
    // Past the limit the whole cache is dropped rather than trimmed.
    if ((int) summaryCache.size() > summaryCacheLimit)
        summaryCache.clear();
    return summaryCache.emplace (key, summarisePresetFile (entry.file)).first->second;
}

LiveSettings PresetLibrary::liveSettings() const
{
    LiveSettings live;
    const auto& rack = processor.getRack();
    for (size_t i = 0; i < live.macros.size(); ++i)
    {
        const auto* p = macroParameters[i];
        // A parameter gives the macro in real units through convertFrom0to1; without one the
        // rack's macro target is read.
        live.macros[i] = p != nullptr ? p->convertFrom0to1 (p->getValue()) : rack.slots[0].macroTarget[i].load();
    }
    live.bands = digestBands (rack, 0);
    return live;
}

bool PresetLibrary::isPresetEdited()
{
    const int current = currentPresetIndex();
    if (current < 0)
        return false;
    return liveSettingsDiffer (liveSettings(), presetSummary (presetEntries[(size_t) current]));
}

bool PresetLibrary::isPresetEditedCached()
{
    // The key folds the live settings, name, current file path and list size, so a change in any
    // of them forces a fresh test; otherwise a result younger than editedCacheMs is reused.
    auto key = liveSettingsKey (liveSettings());
    key = fnvFold (key, (juce::uint64) effectivePresetName().hashCode64());
    key = fnvFold (key, (juce::uint64) currentPresetFile.getFullPathName().hashCode64());
    key = fnvFold (key, (juce::uint64) presetEntries.size());

    const double t = now();
    if (key == editedCache.key && t - editedCache.time <= editedCacheMs)
        return editedCache.value;
    editedCache.key = key;
    editedCache.time = t;
    editedCache.value = isPresetEdited();
    return editedCache.value;
}

bool PresetLibrary::isFactoryPresetEntry (const PresetEntry& entry) const
{
    // Entries without a file and files straight in the root are always user presets.
    if (entry.file == juce::File() || entry.file.getParentDirectory() == root)
        return false;
    const auto* row = bankRowNamed (entry.name);
    // A factory entry needs a bank row of its name and a parent folder named like that row's
    // category, case ignored; a factory name saved in another folder counts as user.
    return row != nullptr
        && entry.file.getParentDirectory().getFileName().equalsIgnoreCase (juce::String::fromUTF8 (row->category));
}
}  // namespace Wembrix::Hushwarden

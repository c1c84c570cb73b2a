// What one editor holds of the presets on disk: the lazy factory install behind the bank stamp,
// the preset list with notes and categories, the current preset, the edited test, loading a preset
// file into the processor, and the short notice the header shows in place of the preset name.
// A plain class the editor owns; message thread only. The editor calls ensureFactoryBankStamp from
// its first frame tick after the window shows (never from paint: the install writes files).
#pragma once

#include "presets/PresetSummary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <vector>

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;

struct PresetEntry
{
    juce::String category;  // the holding folder's name upper-cased; "USER" directly in the root
    juce::String name;  // the file name without extension
    juce::File file;
    juce::String note;
};

// Milliseconds of a monotonic clock; tests pass a fake one.
using MillisecondClock = std::function<double()>;

// What the editor does around a load; every hook may be empty.
struct PresetEditorHooks
{
    std::function<void()> pushUndoState;  // record an undo snapshot
    std::function<void()> bumpViewChange;  // keep repainting for the view-change window
    std::function<void()> repaint;
};

class PresetLibrary
{
public:
    static constexpr double noticeMs = 3000.0;
    static constexpr int summaryCacheLimit = 256;
    static constexpr double editedCacheMs = 500.0;

    explicit PresetLibrary (HushwardenProcessor& processor, MillisecondClock clock = {}, PresetEditorHooks hooks = {});

    // Once per object: runs the factory install when the bank stamp is not current (and writes
    // the stamp when every file operation succeeded), then rebuilds the list.
    void ensureFactoryBankStamp();
    // Scans the preset root into `presetEntries` and `presetCategories`.
    void rebuildPresetList();

    // Loads a preset file into the processor, keeping slot 0's A/B alternate and flag, the editor
    // values and the bypass; a file of another unit kind only shows "not a hushwarden preset".
    void loadPresetFile (const juce::File& file);

    // The processor's preset name; when empty, "" after a host state was applied, else "FRESH START".
    juce::String effectivePresetName() const;
    // Index of the current preset's entry, or -1.
    int currentPresetIndex() const;
    // The header's text: a notice while it lasts, else the effective preset name.
    juce::String currentPresetDisplayName();
    // Shows a notice for 3 s in place of the preset name.
    void showNotice (const juce::String& text);
    void clearNotice();

    // The digest of an entry's file, cached by path and modification time.
    PresetSummary presetSummary (const PresetEntry& entry);
    // Whether the live macros or work bands differ from the current preset's file.
    bool isPresetEdited();
    // The same, recomputed only when the live values, name, file or list size change, or after 500 ms.
    bool isPresetEditedCached();

    bool isFactoryPresetEntry (const PresetEntry& entry) const;

    HushwardenProcessor& getProcessor() noexcept { return processor; }
    const juce::File& getRoot() const noexcept { return root; }
    double now() const { return clock(); }
    void repaint() const;

    std::vector<PresetEntry> presetEntries;
    juce::StringArray presetCategories;
    bool bankStampDone = false;
    int browserCategory = 0;
    juce::int64 presetListSignature = -1;
    int presetListGeneration = 0;

    juce::File currentPresetFile;
    juce::String presetNotice;
    double presetNoticeUntil = 0.0;

    // Files read and parsed by rebuilds (for tests: a warm rebuild reads none).
    int presetFilesParsed = 0;
    // The last failed file operation in a short lower-case sentence; empty when all went well.
    juce::String fileStatus;

private:
    LiveSettings liveSettings() const;
    void appendFolderEntries (const juce::File& folder, bool& notesChanged);
    juce::String noteFor (const PresetEntry& entry);

    HushwardenProcessor& processor;
    MillisecondClock clock;
    PresetEditorHooks hooks;
    juce::File root;
    std::array<juce::RangedAudioParameter*, 12> macroParameters {};

    std::map<juce::String, PresetSummary> summaryCache;
    struct EditedCache
    {
        juce::uint64 key = 0;
        double time = 0.0;
        bool value = false;
    } editedCache;
};
}  // namespace Wembrix::Hushwarden

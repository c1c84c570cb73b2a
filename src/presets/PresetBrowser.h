// The preset browser's logic and the header's preset arrows: filter and search over the preset
// list, selection and scroll of the twelve visible rows, the action links with their words and
// places, save, save as, delete with its 60 s confirmation, and the hint line. A plain class the
// editor owns beside its PresetLibrary; the editor's view draws it and its presses drive it.
// Message thread only.
#pragma once

#include "presets/PresetLibrary.h"

#include <functional>
#include <memory>

namespace Wembrix::Hushwarden
{
// Width in design units of a text at a size and tracking (the look's textWidth).
using TextWidthFn = std::function<float (const juce::String& text, float size, float tracking)>;

// The skin text's fixed advance: n x 0.6 x size + (n - 1) x tracking for n characters, 0 for none.
float fixedAdvanceWidth (const juce::String& text, float size, float tracking);

// The pixel rectangle of an action link anchored at (x, y) design units: (x - 6, y - 15, w + 12,
// 23) units with x moved left by the text width w when right-aligned, scaled by width / 1200.
juce::Rectangle<float> actionLinkBounds (int editorWidth, float x, float y, const juce::String& text, float size,
                                         float tracking, bool rightAligned, const TextWidthFn& textWidth);

// The word of action 0..8 ("> save" .. "> clear"); empty for any other number.
juce::String presetActionWord (int action);

// What the save dialog is asked to show, and where its answer goes.
struct SaveChooserRequest
{
    juce::String title;
    juce::File initialFile;
    juce::String pattern;
    int flags = 0;  // juce::FileBrowserComponent flags
};
// Opens the dialog and calls back with the chosen file (empty when cancelled); the default opens
// JUCE's asynchronous native chooser and keeps it alive until it has answered.
using SaveChooserLauncher = std::function<void (const SaveChooserRequest&, std::function<void (const juce::File&)>)>;

class PresetBrowser
{
public:
    static constexpr int visibleRows = 12;
    static constexpr double confirmMs = 60000.0;

    enum Action
    {
        save = 0,
        saveAs,
        reveal,
        remove,
        yes,
        no,
        load,
        search,
        clear,
        actionCount
    };

    explicit PresetBrowser (PresetLibrary& library, TextWidthFn textWidth = {}, SaveChooserLauncher launcher = {});
    ~PresetBrowser();

    // Indices into the preset list of the rows shown: by name search across categories, else by
    // category.
    std::vector<int> filteredPresetIndices() const;
    void setPresetSearch (const juce::String& text);
    void clampBrowserSelection();
    void centreBrowserSelection();
    void selectCurrentPreset();
    void moveBrowserSelection (int delta);
    void resetBrowserSelection (bool allowCategoryReset);
    // What the editor does when the browser opens.
    void openBrowser();

    // The x positions (design units) of the actions 0 to 3; -1 for "> save" when not offered.
    std::array<float, 4> presetActionOffsets();
    // The hit and drawing rectangle of an action in pixels for an editor of `editorWidth` pixels;
    // empty when the action is not offered now.
    juce::Rectangle<float> presetActionBounds (int action, int editorWidth);

    // The delete confirmation: "> delete" arms it for the selected row, "> yes" deletes, "> no"
    // and every other press drop it.
    void armDelete();
    void confirmDelete();
    void dropDelete();
    bool isConfirmationRunning() const;
    // Index into the preset list of the entry awaiting confirmation (found by its file), or -1.
    int pendingDeleteIndex() const;
    juce::String deleteConfirmText() const;

    // The hint line; `hintDue` is the editor's hover-hint state, with the hovered zone's key and text.
    juce::String presetHintText (bool hintDue, const juce::String& helpKey, const juce::String& helpText) const;

    // "> save": overwrites the current user preset's file with the live settings.
    void savePreset();
    // "> save as": opens the save dialog; writeChosenPreset is its completion.
    void savePresetAs();
    void writeChosenPreset (const juce::File& chosen);
    // Moves a preset file to the trash; a factory file also goes onto the removal list.
    void deletePreset (int index);
    // The header arrows: the previous or next preset of the whole list, wrapping around.
    void stepPreset (int delta);
    // The file "> reveal" shows: the selected entry's, or the preset root without a selection.
    juce::File revealTarget() const;

    int browserSelection = 0;
    int browserScroll = 0;
    bool browserTyping = false;
    juce::String browserSearch;
    float browserWheelRemainder = 0.0f;
    bool browserOpen = false;  // the preset browser is the open overlay

private:
    bool isOffered (int action);
    const PresetEntry* selectedEntry() const;
    int positionInFiltered (int entryIndex) const;
    bool writePreset (const juce::File& file);

    PresetLibrary& library;
    TextWidthFn textWidth;
    SaveChooserLauncher launcher;
    // The pending delete remembers the file, so a list rebuild can never aim it at another entry.
    juce::File pendingDeleteFile;
    double pendingDeleteUntil = 0.0;
    // Cleared on destruction, so a chooser that answers after the editor closed writes nothing.
    std::shared_ptr<PresetBrowser*> self;
};
}  // namespace Wembrix::Hushwarden

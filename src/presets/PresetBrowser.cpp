// Browser filtering, selection, action links, save, delete and the header arrows.
#include "presets/PresetBrowser.h"

#include "platform/Trash.h"
#include "presets/PresetFiles.h"
#include "presets/PresetTree.h"
#include "presets/RemovalList.h"
#include "shell/HushwardenProcessor.h"
#include "shell/StateText.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Wembrix::Hushwarden
{
namespace
{
// Every x, y and size in this file is in design units of a 1200-unit-wide editor; only
// actionLinkBounds and the search box scale them to pixels by editorWidth / designWidth.
constexpr float designWidth = 1200.0f;
constexpr float linkSize = 13.0f, linkTracking = 2.0f;
constexpr float bottomLineY = 582.0f, searchLineY = 90.0f;
constexpr float firstActionX = 48.0f, actionGap = 28.0f;

// Indexed by the Action enum, so the words keep the order save, saveAs, reveal, remove, yes, no,
// load, search, clear; presetActionWord guards the index.
const char* const actionWords[PresetBrowser::actionCount] = { "> save", "> save as", "> reveal", "> delete", "> yes",
                                                              "> no",   "> load",    "> search", "> clear" };

void launchNativeChooser (const SaveChooserRequest& request, std::function<void (const juce::File&)> done)
{
    // The last argument asks JUCE for the operating system's own dialog rather than its built-in
    // one.
    auto chooser = std::make_shared<juce::FileChooser> (request.title, request.initialFile, request.pattern, true);
    // The completion holds the chooser until it has run; JUCE drops the completion afterwards.
    chooser->launchAsync (request.flags,
                          [chooser, done = std::move (done)] (const juce::FileChooser& c) { done (c.getResult()); });
}
}  // namespace

// For "> save" (6 characters) at size 13 and tracking 2: 6 x 0.6 x 13 + 5 x 2 = 56.8 units;
// tracking only falls between characters, hence n - 1.
float fixedAdvanceWidth (const juce::String& text, float size, float tracking)
{
    const int n = text.length();
    return n > 0 ? (float) n * 0.6f * size + (float) (n - 1) * tracking : 0.0f;
}

juce::Rectangle<float> actionLinkBounds (int editorWidth, float x, float y, const juce::String& text, float size,
                                         float tracking, bool rightAligned, const TextWidthFn& textWidth)
{
    // An empty word is not measured, so its link is only the 12 units of padding wide.
    const float w = text.isEmpty() ? 0.0f : textWidth (text, size, tracking);
    if (rightAligned)
        x -= w;
    // Example: a 600-pixel editor gives u = 0.5, so "> save" at (48, 582) with w = 56.8 becomes
    // (21, 283.5, 34.4, 11.5) pixels.
    const float u = (float) editorWidth / designWidth;
    return { (x - 6.0f) * u, (y - 15.0f) * u, (w + 12.0f) * u, 23.0f * u };
}

juce::String presetActionWord (int action)
{
    // Numbers outside 0 .. actionCount - 1 give an empty word instead of reading past the table.
    return action >= 0 && action < PresetBrowser::actionCount ? juce::String (actionWords[action]) : juce::String();
}

// Empty width or launcher functions fall back to the fixed-advance measure and the native chooser;
// self is a shared slot holding this, which the save-as completion reaches only through a weak
// pointer.
PresetBrowser::PresetBrowser (PresetLibrary& l, TextWidthFn width, SaveChooserLauncher chooser)
    : library (l), textWidth (width ? std::move (width) : TextWidthFn (fixedAdvanceWidth)),
      launcher (chooser ? std::move (chooser) : SaveChooserLauncher (launchNativeChooser)),
      self (std::make_shared<PresetBrowser*> (this))
{
}

// Nulling the slot covers a completion that has already locked the shared pointer: it finds null
// and calls nothing.
PresetBrowser::~PresetBrowser() { *self = nullptr; }

std::vector<int> PresetBrowser::filteredPresetIndices() const
{
    const auto& entries = library.presetEntries;
    const auto& categories = library.presetCategories;
    std::vector<int> shown;
    // Category 0 is the "ALL" entry that rebuildPresetList puts first, so only a higher index
    // filters; the index is clamped to the last category in case the list has shrunk.
    const bool byCategory = library.browserCategory > 0 && ! categories.isEmpty();
    const auto category =
        byCategory ? categories[std::min (library.browserCategory, categories.size() - 1)] : juce::String();
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto& entry = entries[(size_t) i];
        // A non-empty search wins over the category: it matches the name case-insensitively
        // anywhere in it, across every category.
        if (browserSearch.isNotEmpty() ? entry.name.containsIgnoreCase (browserSearch)
                                       : (! byCategory || entry.category == category))
            shown.push_back (i);
    }
    return shown;
}

int PresetBrowser::positionInFiltered (int entryIndex) const
{
    // Builds the whole filtered list on each call; -1 means the entry is hidden by the current
    // search or category.
    const auto shown = filteredPresetIndices();
    const auto found = std::find (shown.begin(), shown.end(), entryIndex);
    return found != shown.end() ? (int) (found - shown.begin()) : -1;
}

void PresetBrowser::setPresetSearch (const juce::String& text)
{
    browserSearch = text;
    // A new search restarts at the first row and the top, since old positions belonged to another
    // filtered list.
    browserSelection = 0;
    browserScroll = 0;
    // Searching also puts the category back to "ALL", so clearing the search later shows the full
    // list.
    if (text.isNotEmpty())
        library.browserCategory = 0;
}

void PresetBrowser::clampBrowserSelection()
{
    // Keeps the selection in 0 .. n - 1 (0 when empty) and scrolls just enough to show it: with n
    // = 30 and selection 20 from scroll 0, scroll becomes 20 - 11 = 9; selection 29 gives 18, the
    // most that still fills twelve rows.
    const int n = (int) filteredPresetIndices().size();
    browserSelection = browserSelection < 0 ? 0 : std::min (browserSelection, std::max (n - 1, 0));
    // Scrolling up comes first (selection above the top row), then scrolling down if the selection
    // sits below the last visible row.
    int scroll = std::min (browserScroll, browserSelection);
    if (browserSelection >= scroll + visibleRows)
        scroll = browserSelection - (visibleRows - 1);
    browserScroll = juce::jlimit (0, std::max (n - visibleRows, 0), scroll);
}

void PresetBrowser::centreBrowserSelection()
{
    const int n = (int) filteredPresetIndices().size();
    // Puts the selection in the middle row: selection 20 of 30 gives 20 - 6 = 14; near either end
    // the clamp to 0 .. n - 12 wins, so selection 2 gives scroll 0.
    browserScroll = juce::jlimit (0, std::max (n - visibleRows, 0), browserSelection - visibleRows / 2);
}

void PresetBrowser::selectCurrentPreset()
{
    // No current preset (empty name or no entry of that name) leaves the selection as it was.
    const int current = library.currentPresetIndex();
    if (current < 0)
        return;
    // Filters are loosened one at a time until the current preset shows: the search first, then
    // the category; if it is still hidden the selection is left alone.
    int position = positionInFiltered (current);
    if (position < 0 && browserSearch.isNotEmpty())
    {
        browserSearch.clear();
        browserTyping = false;
        position = positionInFiltered (current);
    }
    if (position < 0 && library.browserCategory != 0)
    {
        library.browserCategory = 0;
        position = positionInFiltered (current);
    }
    if (position < 0)
        return;
    browserSelection = position;
    clampBrowserSelection();
}

void PresetBrowser::moveBrowserSelection (int delta)
{
    // Moving the selection also loads the row it lands on; it stops at both ends rather than
    // wrapping.
    const auto shown = filteredPresetIndices();
    if (shown.empty())
        return;
    browserSelection = juce::jlimit (0, (int) shown.size() - 1, browserSelection + delta);
    clampBrowserSelection();
    library.loadPresetFile (library.presetEntries[(size_t) shown[(size_t) browserSelection]].file);
}

void PresetBrowser::resetBrowserSelection (bool allowCategoryReset)
{
    browserSearch.clear();
    browserScroll = 0;
    browserTyping = false;
    // Any pending delete is dropped, so a reset never leaves a confirmation armed.
    dropDelete();
    browserWheelRemainder = 0.0f;
    const int current = library.currentPresetIndex();
    int position = positionInFiltered (current);
    if (position < 0 && allowCategoryReset && library.browserCategory != 0)
    {
        library.browserCategory = 0;
        position = positionInFiltered (current);
    }
    // With no current preset in view the selection falls to the first row.
    browserSelection = std::max (position, 0);
    clampBrowserSelection();
}

void PresetBrowser::openBrowser()
{
    // The first open installs or checks the factory bank; later the list is rebuilt only when it
    // was never built (signature below 0) or the folder's signature has changed.
    library.ensureFactoryBankStamp();
    if (library.presetListSignature < 0 || library.presetListSignature != presetFolderSignature (library.getRoot()))
        library.rebuildPresetList();
    resetBrowserSelection (true);
    // Centred after the reset's clamp, so the current preset opens in the middle row rather than
    // at the bottom edge.
    centreBrowserSelection();
    browserOpen = true;
}

const PresetEntry* PresetBrowser::selectedEntry() const
{
    // The pointer refers into library.presetEntries, which rebuildPresetList clears, so it must
    // not be kept across a rebuild.
    const auto shown = filteredPresetIndices();
    if (browserSelection < 0 || browserSelection >= (int) shown.size())
        return nullptr;
    return &library.presetEntries[(size_t) shown[(size_t) browserSelection]];
}

bool PresetBrowser::isOffered (int action)
{
    // While a delete waits for confirmation only "> yes", "> no", "> search", and, when their own
    // tests pass, "> clear" and "> load" are offered.
    const bool confirming = isConfirmationRunning();
    switch (action)
    {
        case save:
        {
            // Save needs a current user preset whose live settings differ from its file; factory
            // presets and unedited ones get no "> save".
            const int current = library.currentPresetIndex();
            return ! confirming && current >= 0
                && ! library.isFactoryPresetEntry (library.presetEntries[(size_t) current]) && library.isPresetEdited();
        }
        case saveAs:
        case reveal:
        case remove: return ! confirming;
        case yes:
        case no: return confirming;
        case load:
        {
            // Load is offered only when the selected row is not already the current preset.
            const auto shown = filteredPresetIndices();
            return browserSelection >= 0 && browserSelection < (int) shown.size()
                && shown[(size_t) browserSelection] != library.currentPresetIndex();
        }
        case search: return true;
        case clear: return browserSearch.isNotEmpty();
        default: return false;
    }
}

std::array<float, 4> PresetBrowser::presetActionOffsets()
{
    // Worked with fixedAdvanceWidth: "> save" at 48 pushes "> save as" to 48 + 56.8 + 28 = 132.8;
    // when save is hidden it gets -1 and x does not advance, so "> save as" takes 48.
    std::array<float, 4> offsets {};
    float x = firstActionX;
    for (int action = save; action <= remove; ++action)
    {
        if (action == save && ! isOffered (save))
        {
            offsets[(size_t) action] = -1.0f;
            continue;
        }
        offsets[(size_t) action] = x;
        x += textWidth (presetActionWord (action), linkSize, linkTracking) + actionGap;
    }
    return offsets;
}

juce::Rectangle<float> PresetBrowser::presetActionBounds (int action, int editorWidth)
{
    if (action < 0 || action >= actionCount || ! isOffered (action))
        return {};
    const auto word = presetActionWord (action);
    auto link = [&] (float x, float y, float size, bool right)
    { return actionLinkBounds (editorWidth, x, y, word, size, linkTracking, right, textWidth); };

    // The yes link follows the confirmation question, measured at size 12 and tracking 1, 22 units
    // past the 48-unit margin; no follows yes after one action gap.
    const float yesX = textWidth (deleteConfirmText(), 12.0f, 1.0f) + firstActionX + 22.0f;
    switch (action)
    {
        case yes: return link (yesX, bottomLineY, linkSize, false);
        case no:
            return link (yesX + textWidth (presetActionWord (yes), linkSize, linkTracking) + actionGap, bottomLineY,
                         linkSize, false);
        // Load and the closed search link are right-aligned to x = 1044, so longer words grow
        // leftward.
        case load: return link (1044.0f, bottomLineY, linkSize, true);
        case search:
            // While typing, or with a search in place, search becomes the fixed 244 x 23 unit
            // input box at (806, 75), scaled like the links.
            if (browserTyping || browserSearch.isNotEmpty())
                return juce::Rectangle<float> (806.0f, 75.0f, 244.0f, 23.0f) * ((float) editorWidth / designWidth);
            return link (1044.0f, searchLineY, linkSize, true);
        case clear: return link (790.0f, searchLineY, 12.0f, true);
        // Covers save, saveAs, reveal and remove from presetActionOffsets; save only gets here
        // when offered, so its -1 offset is never used as a position.
        default: return link (presetActionOffsets()[(size_t) action], bottomLineY, linkSize, false);
    }
}

void PresetBrowser::armDelete()
{
    // With no selected row nothing is armed; the deadline is 60 s ahead on the library's clock.
    if (const auto* entry = selectedEntry())
    {
        pendingDeleteFile = entry->file;
        pendingDeleteUntil = library.now() + confirmMs;
    }
}

void PresetBrowser::confirmDelete()
{
    // The index must be read before dropDelete, which forgets the file it is found by; an expired
    // or vanished pending delete deletes nothing.
    const int index = isConfirmationRunning() ? pendingDeleteIndex() : -1;
    dropDelete();
    if (index >= 0)
        deletePreset (index);
}

void PresetBrowser::dropDelete()
{
    pendingDeleteFile = juce::File();
    pendingDeleteUntil = 0.0;
}

int PresetBrowser::pendingDeleteIndex() const
{
    if (pendingDeleteFile == juce::File())
        return -1;
    const auto& entries = library.presetEntries;
    // Searched by file on each call, so after a rebuild the same file is found at its new index,
    // or -1 if it left the list.
    for (int i = 0; i < (int) entries.size(); ++i)
        if (entries[(size_t) i].file == pendingDeleteFile)
            return i;
    return -1;
}

bool PresetBrowser::isConfirmationRunning() const
{
    // Past the deadline the file stays recorded but the confirmation no longer runs, so yes is no
    // longer offered.
    return pendingDeleteIndex() >= 0 && library.now() < pendingDeleteUntil;
}

juce::String PresetBrowser::deleteConfirmText() const
{
    const int index = pendingDeleteIndex();
    if (index < 0)
        return {};
    const auto& entry = library.presetEntries[(size_t) index];
    const auto name = entry.name.toLowerCase();
    // The question names the preset in lower case and differs for factory entries, which
    // deletePreset also puts on the removal list.
    return library.isFactoryPresetEntry (entry) ? "delete " + name + " for good?" : "move " + name + " to the trash?";
}

juce::String PresetBrowser::presetHintText (bool hintDue, const juce::String& helpKey,
                                            const juce::String& helpText) const
{
    // A running confirmation takes over the hint line; the index is valid here because
    // isConfirmationRunning has just found it.
    if (isConfirmationRunning())
        return library.isFactoryPresetEntry (library.presetEntries[(size_t) pendingDeleteIndex()])
            ? "it will not come back."
            : "it goes to the trash.";
    // Hover help shows only for zones whose key starts with "br" and that have text.
    if (hintDue && helpKey.startsWith ("br") && helpText.isNotEmpty())
        return helpText;
    return browserTyping || browserSearch.isNotEmpty() ? "typing never loads // up / down loads"
                                                       : "up / down loads // double-click closes";
}

bool PresetBrowser::writePreset (const juce::File& file)
{
    // The file's "preset" names the file; the processor takes the name only once the file is written.
    const auto name = file.getFileNameWithoutExtension();
    const auto text = library.getProcessor().presetFileText();
    // Text that does not parse is written as it came, every break made CR LF, with one closing CR
    // LF.
    auto document = DSP::parseStateText (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // Only a JSON object gets the "preset" property; any other parsed value is written unchanged.
    if (auto* object = document.has_value() ? document->getDynamicObject() : nullptr)
        object->setProperty ("preset", name);
    const bool written =
        writeTextFile (file, document.has_value() ? presetDocumentText (*document) : withCrLf (text) + "\r\n");
    if (written)
    {
        library.getProcessor().setPresetName (name);
        return true;
    }
    // A failed write sets the status and shows it as the notice; the processor's name stays as it
    // was.
    library.fileStatus = "could not save the preset";
    library.showNotice (library.fileStatus);
    return false;
}

void PresetBrowser::savePreset()
{
    const int current = library.currentPresetIndex();
    // Factory presets and a state with no matching entry are never overwritten here.
    if (current < 0 || library.isFactoryPresetEntry (library.presetEntries[(size_t) current]))
        return;
    library.clearNotice();
    const auto file = library.presetEntries[(size_t) current].file;
    // The current file moves only on success, but the list is rebuilt either way so the edited
    // test rereads the file as it now is.
    if (writePreset (file))
        library.currentPresetFile = file;
    library.rebuildPresetList();
    selectCurrentPreset();
}

void PresetBrowser::savePresetAs()
{
    SaveChooserRequest request;
    request.title = "Save HUSHWARDEN preset";
    request.initialFile =
        presetFolder (DSP::FxRack::HUSHWARDEN).getChildFile (juce::String ("Untitled") + presetExtension);
    request.pattern = juce::String ("*") + presetExtension;
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
        | juce::FileBrowserComponent::warnAboutOverwriting;
    // Only a weak pointer to the self slot goes into the completion, so the dialog never keeps
    // this browser alive.
    std::weak_ptr<PresetBrowser*> weak = self;
    launcher (request,
              [weak] (const juce::File& chosen)
              {
                  if (const auto alive = weak.lock(); alive != nullptr && *alive != nullptr)
                      (*alive)->writeChosenPreset (chosen);
              });
}

void PresetBrowser::writeChosenPreset (const juce::File& chosen)
{
    // An empty file is what the launcher gives for a cancelled dialog.
    if (chosen == juce::File())
        return;
    // A name without the extension gets it and another extension is replaced: "Warm" and
    // "Warm.txt" both become "Warm.wembrix".
    const auto file = chosen.hasFileExtension (presetExtension) ? chosen : chosen.withFileExtension (presetExtension);
    library.clearNotice();
    writePreset (file);
    library.rebuildPresetList();
    library.repaint();
}

void PresetBrowser::deletePreset (int index)
{
    dropDelete();
    if (index < 0 || index >= (int) library.presetEntries.size())
        return;
    // Copied, since rebuildPresetList below clears the list this entry lives in; the relative path
    // is taken while the file is still in place.
    const auto entry = library.presetEntries[(size_t) index];
    const bool factory = library.isFactoryPresetEntry (entry);
    const auto relativePath = relativePresetPath (entry.file, library.getRoot());

    // Each step runs only when the one before succeeded: a file not trashed is not added to the
    // removal list, and an empty status means every step worked.
    if (! Platform::moveFileToTrash (entry.file))
        library.fileStatus = "could not move the preset to the trash";
    else if (factory && ! appendLine (RemovalList::fileOf (library.getRoot()), relativePath))
        library.fileStatus = "could not add the preset to the removal list";
    else
        library.fileStatus.clear();
    if (library.fileStatus.isNotEmpty())
        library.showNotice (library.fileStatus);

    library.rebuildPresetList();
    // The list may now be a row shorter, so selection and scroll are clamped back into it.
    clampBrowserSelection();
}

void PresetBrowser::stepPreset (int delta)
{
    library.ensureFactoryBankStamp();
    // The arrows work with the browser closed, so the list is built here when still empty.
    if (library.presetEntries.empty())
        library.rebuildPresetList();

    const auto& entries = library.presetEntries;
    std::vector<int> candidates;
    // Entries without a file are skipped; search and category play no part here.
    for (int i = 0; i < (int) entries.size(); ++i)
        if (entries[(size_t) i].file != juce::File())
            candidates.push_back (i);
    if (candidates.empty())
        return;

    const auto name = library.effectivePresetName();
    int position = -1;
    // When names repeat the last entry with the current name wins; with none, position stays -1.
    for (int i = 0; i < (int) candidates.size(); ++i)
        if (entries[(size_t) candidates[(size_t) i]].name == name)
            position = i;

    const int n = (int) candidates.size();
    // Wraps both ways for any step: with n = 5, position 0 and delta -1, (-1) % 5 = -1 and (5 - 1)
    // % 5 = 4, the last entry; with no current name, back goes to the last entry and forward to
    // the first.
    const int target = position >= 0 ? (n + (position + delta) % n) % n : (delta <= 0 ? n - 1 : 0);
    library.loadPresetFile (entries[(size_t) candidates[(size_t) target]].file);
    // Only an open browser moves its selection to follow the load.
    if (browserOpen)
        selectCurrentPreset();
}

juce::File PresetBrowser::revealTarget() const
{
    const auto* entry = selectedEntry();
    // With no selection the preset folder is returned, created first if it is missing.
    return entry != nullptr ? entry->file : presetFolder (DSP::FxRack::HUSHWARDEN);
}
}  // namespace Wembrix::Hushwarden

// The open sheet's help zones, from the rows and the browser state the sheets show.
#include "editor/HushwardenEditor.h"
#include "editor/OverlaySheets.h"
#include "editor/SheetHelp.h"
#include "services/UnitUpdate.h"

namespace Wembrix::Hushwarden
{
namespace
{
// Gathers what settingsSheetHelp needs: the sheet width, whether the report form is open, whether
// an update is waiting, and each settings row's kind paired with its bounds, in the order
// buildSettingsRows returns them.
SettingsHelpFacts settingsHelpFacts (HushwardenEditor& editor, int width)
{
    SettingsHelpFacts facts;
    facts.width = width;
    facts.reportFormShown = editor.getState().report.open;
    const auto update = editor.updateStatus();
    // An update counts as waiting only when a status is present and it is UnitUpdate::ready; any
    // other status leaves the flag false.
    facts.updateWaiting = update.present && update.status == Standalone::UnitUpdate::ready;
    const auto rows = editor.buildSettingsRows();
    // settingsRowBounds places a row by its position and by whether the sound row exists at all,
    // so that lookup is done once here and passed to every row.
    const bool sound = editor.findSettingsRow (rowSound) >= 0;
    for (size_t i = 0; i < rows.size(); ++i)
        facts.rows.push_back ({ rows[i].kind, settingsRowBounds (width, (int) i, sound) });
    return facts;
}

// Gathers what browserSheetHelp needs from the browser and the preset library: whether the search
// link shows, the category count, where the current preset sits in the visible rows, whether it is
// edited, whether the selection is a factory preset, and each action link's bounds.
BrowserHelpFacts browserHelpFacts (HushwardenEditor& editor, int width)
{
    auto& browser = editor.getBrowser();
    auto& library = editor.getPresets();
    BrowserHelpFacts facts;
    facts.width = width;
    // The same condition under which paintSearchLine draws the "> search" link instead of the
    // search field.
    facts.searchLinkShows = ! browser.browserTyping && browser.browserSearch.isEmpty();
    facts.categoryCount = library.presetCategories.size();
    const auto shown = browser.filteredPresetIndices();
    const int current = library.currentPresetIndex();
    // Scans the visible window of the filtered list for the current preset; currentRow becomes the
    // window row where it sits. For example, with scroll 5 and the current preset at filtered
    // position 7, currentRow is 2. When it is scrolled out, or there is no current preset (current
    // below 0), currentRow is left unset.
    for (int j = 0; j < PresetBrowser::visibleRows && current >= 0; ++j)
    {
        const int position = browser.browserScroll + j;
        if (position >= 0 && position < (int) shown.size() && shown[(size_t) position] == current)
            facts.currentRow = j;
    }
    // The edited state is asked for only when the current preset's row is visible, since only that
    // row carries the mark.
    if (facts.currentRow >= 0)
        facts.edited = library.isPresetEditedCached();
    const int selected = browser.browserSelection;
    // The selection is a position in the filtered list, not an entry index; out of range leaves
    // selectedIsFactory unset.
    if (selected >= 0 && selected < (int) shown.size())
        facts.selectedIsFactory =
            library.isFactoryPresetEntry (library.presetEntries[(size_t) shown[(size_t) selected]]);
    // Each link's bounds go into the slot indexed by its PresetBrowser action value.
    for (const int action : { PresetBrowser::save, PresetBrowser::saveAs, PresetBrowser::reveal, PresetBrowser::remove,
                              PresetBrowser::load, PresetBrowser::search })
        facts.actions[(size_t) action] = browser.presetActionBounds (action, width);
    return facts;
}
}  // namespace

// The facts are rebuilt from the editor on every call. With no editor, or with no sheet open, the
// hit is empty.
HelpHit OverlaySheets::helpAt (juce::Point<float> point)
{
    if (context.editor == nullptr)
        return {};
    switch (context.state.overlay)
    {
        case overlaySettings: return settingsSheetHelp (settingsHelpFacts (editor(), context.width), point);
        case overlayBrowser: return browserSheetHelp (browserHelpFacts (editor(), context.width), point);
        default: return {};
    }
}
}  // namespace Wembrix::Hushwarden

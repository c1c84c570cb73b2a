// The preset browser's presses, keys and wheel on an editor over the installed factory presets:
// rows load (a second press of a double-click also closes), categories clear the search, the
// delete confirmation and its 60 s, "> save" and "> reveal", typing and scrolling.
#include "SheetTestSupport.h"
#include "editor/EditorGestures.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// The middle of visible row k (0..11) and of category k.
constexpr float rowX = 300.0f, categoryX = 60.0f;
float rowY (int k) { return 151.0f + 32.0f * (float) k; }

const PresetEntry& shownEntry (HushwardenEditor& editor, int row)
{
    auto& browser = editor.getBrowser();
    return editor.getPresets().presetEntries[(size_t) browser.filteredPresetIndices()[(size_t) row]];
}

juce::Point<float> actionCentre (HushwardenEditor& editor, int action)
{
    return editor.getBrowser().presetActionBounds (action, editor.getWidth()).getCentre();
}

juce::KeyPress key (int code, juce::juce_wchar c = 0, juce::ModifierKeys mods = {}) { return { code, mods, c }; }

void type (OverlaySheets& sheets, const juce::String& text)
{
    for (auto c : text)
        sheets.keyPressed (key ((int) c, c));
}
}  // namespace

TEST (BrowserSheet, RowsLoadAndTheSecondPressOfADoubleClickCloses)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    rig.openAndSettle (overlayBrowser);
    auto& browser = editor.getBrowser();
    ASSERT_GE ((int) browser.filteredPresetIndices().size(), 100);

    const int scroll = browser.browserScroll;
    const auto first = shownEntry (editor, scroll + 1);
    EXPECT_EQ (rig.press (rowX, rowY (1)), SheetPress::handled);
    EXPECT_EQ (browser.browserSelection, scroll + 1);
    EXPECT_EQ (rig.processor.getPresetName(), first.name);
    EXPECT_EQ (editor.getPresets().currentPresetFile, first.file);
    EXPECT_EQ (editor.getState().overlay, overlayBrowser);

    const auto second = shownEntry (editor, scroll + 3);
    rig.press (rowX, rowY (3));
    EXPECT_EQ (rig.press (rowX, rowY (3), 2), SheetPress::closed);
    EXPECT_EQ (rig.processor.getPresetName(), second.name);
    EXPECT_EQ (editor.getState().overlay, overlayNone);
}

TEST (BrowserSheet, CategoriesSearchAndTyping)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& sheets = rig.sheets();
    auto& browser = editor.getBrowser();
    auto& presets = editor.getPresets();
    rig.openAndSettle (overlayBrowser);

    // "> search" starts typing; letters, digits, blanks and "-" go into the search.
    rig.press (1020.0f, 85.0f);
    ASSERT_TRUE (browser.browserTyping);
    type (sheets, "Piano_");
    EXPECT_EQ (browser.browserSearch, "Piano");
    EXPECT_EQ (presets.browserCategory, 0);
    for (int row = 0; row < (int) browser.filteredPresetIndices().size(); ++row)
        EXPECT_TRUE (shownEntry (editor, row).name.containsIgnoreCase ("piano"));
    sheets.keyPressed (key (juce::KeyPress::backspaceKey));
    EXPECT_EQ (browser.browserSearch, "Pian");
    // Ctrl+Z with the browser open is the browser's: it types nothing and undoes nothing.
    sheets.keyPressed (key ('z', 'z', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (browser.browserSearch, "Pian");

    // A press on empty space ends typing and keeps the search and the sheet.
    rig.press (400.0f, 560.0f);
    EXPECT_FALSE (browser.browserTyping);
    EXPECT_EQ (browser.browserSearch, "Pian");
    EXPECT_EQ (editor.getState().overlay, overlayBrowser);
    type (sheets, "o");
    EXPECT_EQ (browser.browserSearch, "Pian");

    // A category clears the search and shows that category from its first row.
    browser.browserSelection = 2;
    rig.press (categoryX, rowY (2));
    EXPECT_EQ (browser.browserSearch, "");
    EXPECT_EQ (presets.browserCategory, 2);
    EXPECT_EQ (browser.browserSelection, 0);
    EXPECT_EQ (browser.browserScroll, 0);

    // Escape while typing a search clears it; the next Escape closes the browser.
    rig.press (1020.0f, 85.0f);
    type (sheets, "qqq");
    EXPECT_TRUE (browser.filteredPresetIndices().empty());
    sheets.keyPressed (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (browser.browserSearch, "");
    EXPECT_FALSE (browser.browserTyping);
    EXPECT_EQ (editor.getState().overlay, overlayBrowser);
    sheets.keyPressed (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (editor.getState().overlay, overlayNone);
}

TEST (BrowserSheet, KeysMoveLoadAndCloseTheWheelScrolls)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& sheets = rig.sheets();
    auto& browser = editor.getBrowser();
    rig.openAndSettle (overlayBrowser);
    const int start = browser.browserSelection;

    sheets.keyPressed (key (juce::KeyPress::downKey));
    EXPECT_EQ (browser.browserSelection, start + 1);
    EXPECT_EQ (rig.processor.getPresetName(), shownEntry (editor, start + 1).name);
    sheets.keyPressed (key (juce::KeyPress::pageUpKey));
    EXPECT_EQ (browser.browserSelection, std::max (0, start + 1 - 12));

    // The wheel: three rows a notch; a smooth scroll keeps its fraction; never past the end.
    const float u = 1.0f;
    const juce::Point<float> list { 400.0f * u, 300.0f * u };
    browser.browserScroll = 10;
    sheets.wheelAt (list, 0.1f, false);
    EXPECT_EQ (browser.browserScroll, 7);
    sheets.wheelAt (list, -0.04f, true);  // 0.64 of a row
    EXPECT_EQ (browser.browserScroll, 7);
    sheets.wheelAt (list, -0.04f, true);  // 1.28 rows in all
    EXPECT_EQ (browser.browserScroll, 8);
    sheets.wheelAt ({ 100.0f, 300.0f }, -1.0f, false);  // over the categories: nothing
    EXPECT_EQ (browser.browserScroll, 8);
    const int count = (int) browser.filteredPresetIndices().size();
    for (int i = 0; i < 60; ++i)
        sheets.wheelAt (list, -1.0f, false);
    EXPECT_EQ (browser.browserScroll, count - 12);

    // Return loads the selected row when it is not the current preset, and closes.
    sheets.keyPressed (key (juce::KeyPress::downKey));
    const auto current = rig.processor.getPresetName();
    browser.browserSelection = 0;
    const auto firstName = shownEntry (editor, 0).name;
    ASSERT_NE (firstName, current);
    sheets.keyPressed (key (juce::KeyPress::returnKey));
    EXPECT_EQ (rig.processor.getPresetName(), firstName);
    EXPECT_EQ (editor.getState().overlay, overlayNone);
}

TEST (BrowserSheet, DeleteAsksFirstAndTheQuestionLapsesAfterAMinute)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& browser = editor.getBrowser();
    auto& presets = editor.getPresets();
    rig.openAndSettle (overlayBrowser);
    const auto entries = presets.presetEntries.size();
    const auto target = shownEntry (editor, browser.browserSelection).file;

    rig.sheets().press (actionCentre (editor, PresetBrowser::remove), 1, false);
    ASSERT_TRUE (browser.isConfirmationRunning());
    const auto yes = actionCentre (editor, PresetBrowser::yes);
    EXPECT_TRUE (browser.presetActionBounds (PresetBrowser::remove, 1200).isEmpty());
    EXPECT_FALSE (rig.editor->getLayers().overlay->wantsRepaint (rig.clock.now));

    // The second press of a double-click on "> delete" never lands on "> yes".
    rig.sheets().press (yes, 2, false);
    EXPECT_TRUE (browser.isConfirmationRunning());
    EXPECT_TRUE (target.existsAsFile());

    rig.clock.now += 59999.0;
    EXPECT_TRUE (browser.isConfirmationRunning());
    rig.clock.now += 1.0;
    EXPECT_FALSE (browser.isConfirmationRunning());
    EXPECT_TRUE (browser.presetActionBounds (PresetBrowser::yes, 1200).isEmpty());
    // The lapsed question asks for a frame, which drops it.
    EXPECT_TRUE (rig.editor->getLayers().overlay->wantsRepaint (rig.clock.now));
    rig.sheets().press (yes, 1, false);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (presets.presetEntries.size(), entries);

    // "> no" and any other press end a running question.
    rig.sheets().press (actionCentre (editor, PresetBrowser::remove), 1, false);
    rig.sheets().press (actionCentre (editor, PresetBrowser::no), 1, false);
    EXPECT_FALSE (browser.isConfirmationRunning());
    rig.sheets().press (actionCentre (editor, PresetBrowser::remove), 1, false);
    rig.press (400.0f, 560.0f);
    EXPECT_FALSE (browser.isConfirmationRunning());
    EXPECT_TRUE (target.existsAsFile());
}

TEST (BrowserSheet, SaveWritesCrLfWithoutAByteOrderMarkAndRevealShowsTheFolder)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& presets = editor.getPresets();
    auto& browser = editor.getBrowser();
    rig.openAndSettle (overlayBrowser);

    // "> save as" closes the sheet and asks where; the answer writes the file.
    rig.sheets().press (actionCentre (editor, PresetBrowser::saveAs), 1, false);
    EXPECT_EQ (editor.getState().overlay, overlayNone);
    ASSERT_TRUE (rig.calls->pendingChooser != nullptr);
    const auto mine = presets.getRoot().getChildFile ("mine.wembrix");
    rig.calls->pendingChooser (mine);
    ASSERT_TRUE (mine.existsAsFile());
    EXPECT_EQ (rig.processor.getPresetName(), "mine");

    // Edited, the user preset offers "> save", which overwrites it.
    auto* amount = findParameter (rig.processor, "p0");
    ASSERT_NE (amount, nullptr);
    amount->setValueNotifyingHost (0.91f);
    rig.openAndSettle (overlayBrowser);
    ASSERT_FALSE (browser.presetActionBounds (PresetBrowser::save, 1200).isEmpty());
    rig.sheets().press (actionCentre (editor, PresetBrowser::save), 1, false);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (mine.loadFileAsData (bytes));
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    ASSERT_GT (bytes.getSize(), 3u);
    EXPECT_EQ (data[0], '{');  // no byte-order mark
    int lineFeeds = 0;
    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (data[i] == '\n')
        {
            ++lineFeeds;
            ASSERT_TRUE (i > 0 && data[i - 1] == '\r') << i;
        }
    EXPECT_GT (lineFeeds, 10);
    EXPECT_TRUE (mine.loadFileAsString().contains ("0.91"));
    EXPECT_FALSE (presets.isPresetEdited());

    // "> reveal" shows the selected file, or the preset folder when the list is empty.
    rig.sheets().press (actionCentre (editor, PresetBrowser::reveal), 1, false);
    browser.setPresetSearch ("no such preset");
    rig.sheets().press (actionCentre (editor, PresetBrowser::reveal), 1, false);
    ASSERT_EQ (rig.calls->revealed.size(), 2);
    EXPECT_EQ (rig.calls->revealed[0], mine.getFullPathName());
    EXPECT_EQ (rig.calls->revealed[1], presetFolder (DSP::FxRack::HUSHWARDEN).getFullPathName());
}

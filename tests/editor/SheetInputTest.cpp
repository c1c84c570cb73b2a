// The sheets through the editor's own mouse and key handlers: the gear and the name bar open
// them, presses reach their rows and links, Escape closes the report form before the sheet, the
// pointer turns into a hand over an action, the browser's rows load with one undo entry each and
// its keys and wheel are its own, and Escape takes the help of a sheet's zone with the sheet.
#include "InputTestSupport.h"
#include "SheetTestSupport.h"
#include "editor/Tooltip.h"
#include "services/UnitTelemetry.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
struct SheetInputRig : SheetCallsHolder, InputRig
{
    SheetInputRig() : InputRig (sheetServices (calls)) { run (2, 60.0); }

    void settle() { run (16, 60.0, true); }
    float rowY (int kind)
    {
        return settingsRowTop (editor->findSettingsRow (kind), editor->findSettingsRow (rowSound) >= 0) + 18.0f;
    }
};

const juce::Point<float> gear { 1150.0f, 30.0f }, nameBar { 600.0f, 30.0f };
}  // namespace

TEST (SheetInput, TheSettingsSheetThroughTheMouseAndEscape)
{
    SheetInputRig rig;
    auto& editor = *rig.editor;
    auto& state = editor.getState();
    rig.click (gear.x, gear.y);
    ASSERT_EQ (state.overlay, overlaySettings);
    rig.settle();

    // The hand over a row with an action, the arrow over one without.
    rig.move (790.0f, rig.rowY (rowCrashReports));
    EXPECT_EQ (state.input.cursor, juce::MouseCursor::PointingHandCursor);
    rig.move (790.0f, rig.rowY (rowVersion));
    EXPECT_EQ (state.input.cursor, juce::MouseCursor::NormalCursor);

    rig.click (790.0f, rig.rowY (rowCrashReports));
    EXPECT_EQ (Standalone::telemetryFolder().getChildFile ("consent.txt").loadFileAsString(), "1");

    // The sound row, once offered, takes one undo entry before it changes the law.
    rig.processor.setLaw (1);
    rig.click (790.0f, rig.rowY (rowSound));
    EXPECT_EQ (rig.processor.getLaw(), 2);
    EXPECT_EQ (rig.undo().undos().size(), 1u);

    // Escape leaves the report form first, then closes the sheet.
    rig.click (790.0f, rig.rowY (rowReport));
    ASSERT_TRUE (state.report.open);
    EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (state.report.open);
    EXPECT_EQ (state.overlay, overlaySettings);
    EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));
    EXPECT_EQ (state.overlay, overlayNone);
    EXPECT_EQ (editor.getDisplayStates().closingKind, overlaySettings);
    EXPECT_EQ (state.input.cursor, juce::MouseCursor::NormalCursor);
}

TEST (SheetInput, BrowserRowsLoadWithOneUndoEntryAndTheBrowserKeepsItsKeys)
{
    SheetInputRig rig;
    auto& editor = *rig.editor;
    auto& state = editor.getState();
    auto& browser = editor.getBrowser();
    rig.click (nameBar.x, nameBar.y);
    ASSERT_EQ (state.overlay, overlayBrowser);
    rig.settle();

    const auto shown = browser.filteredPresetIndices();
    const auto& entries = editor.getPresets().presetEntries;
    const int scroll = browser.browserScroll;
    rig.click (300.0f, 151.0f + 32.0f * 2.0f);
    EXPECT_EQ (rig.processor.getPresetName(), entries[(size_t) shown[(size_t) (scroll + 2)]].name);
    EXPECT_EQ (rig.undo().undos().size(), 1u);

    // Ctrl+Z belongs to the browser: nothing is undone.
    EXPECT_TRUE (rig.key ('Z', juce::ModifierKeys::commandModifier, 'z'));
    EXPECT_EQ (rig.undo().undos().size(), 1u);
    EXPECT_EQ (rig.processor.getPresetName(), entries[(size_t) shown[(size_t) (scroll + 2)]].name);

    // The wheel over the list scrolls it; over the note card it does nothing.
    rig.wheel (400.0f, 300.0f, -0.1f);
    EXPECT_EQ (browser.browserScroll, scroll + 3);
    rig.wheel (900.0f, 300.0f, -0.1f);
    EXPECT_EQ (browser.browserScroll, scroll + 3);

    // "> search" and typed letters.
    rig.click (1020.0f, 85.0f);
    rig.key ('k', 0, 'k');
    rig.key ('e', 0, 'e');
    EXPECT_EQ (browser.browserSearch, "ke");

    // A double-click on a row loads it and closes the browser; the double-click adds nothing.
    const auto target = entries[(size_t) browser.filteredPresetIndices()[1]].name;
    rig.doubleClick (300.0f, 151.0f + 32.0f);
    EXPECT_EQ (rig.processor.getPresetName(), target);
    EXPECT_EQ (state.overlay, overlayNone);
}

TEST (SheetInput, EscapeTakesTheHelpOfTheSheetsZonesWithIt)
{
    SheetInputRig rig;
    auto& editor = *rig.editor;
    auto& state = editor.getState();
    const auto& tooltip = dynamic_cast<HoverTooltip&> (*editor.getLayers().tooltip);
    struct Case
    {
        juce::Point<float> opener;
        std::function<juce::Point<float>()> zone;  // a row or link of the open sheet
    };
    const Case cases[] = {
        { gear, [&] { return juce::Point<float> (500.0f, rig.rowY (rowResolution)); } },
        { nameBar, [&] { return editor.getBrowser().presetActionBounds (PresetBrowser::remove, 1200).getCentre(); } },
    };
    for (const auto& c : cases)
    {
        rig.click (c.opener.x, c.opener.y);
        ASSERT_NE (state.overlay, overlayNone);
        rig.settle();
        const auto zone = c.zone();
        rig.move (zone.x, zone.y);
        ASSERT_TRUE (isSheetHelpKey (state.help.key)) << state.help.key;
        rig.run (40, 60.0);
        ASSERT_TRUE (editor.shouldShowHoverHint());

        // The pointer stays where the row was; the sheet's fade-out ends and the main view shows.
        EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));
        EXPECT_EQ (state.overlay, overlayNone);
        rig.run (40, 60.0);
        EXPECT_TRUE (state.help.key.isEmpty()) << state.help.key;
        EXPECT_FALSE (editor.shouldShowHoverHint());
        EXPECT_TRUE (tooltip.fade().text.isEmpty()) << tooltip.fade().text;
    }
}

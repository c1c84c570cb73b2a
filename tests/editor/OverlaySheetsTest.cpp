// Opening and closing the sheets on the editor's clock, and the settings sheet's actions: the
// slide and fade, a hidden window, the veil, the consent file, the update action, the speed
// choices, the report form with its send, the answer's hand-back and its box through a resize.
#include "SheetTestSupport.h"
#include "editor/EditorSize.h"
#include "services/ServiceSettings.h"
#include "services/UnitTelemetry.h"
#include "services/UnitUpdate.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

TEST (OverlaySheets, SlideInFadeOutAndReplace)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& clock = rig.clock;
    rig.run (2, 60.0);
    EXPECT_EQ (editor.overlayProgress(), 0.0f);

    // 1 - (1 - t)^3 over 150 ms from the first step after opening.
    editor.openOverlay (overlaySettings);
    const double t0 = clock.now;
    editor.stepOverlayOpen();
    EXPECT_EQ (editor.overlayProgress(), 0.0f);
    clock.now = t0 + 75.0;
    editor.stepOverlayOpen();
    EXPECT_NEAR (editor.overlayProgress(), 0.875f, 1e-6f);
    clock.now = t0 + 150.0;
    editor.stepOverlayOpen();
    EXPECT_EQ (editor.overlayProgress(), 1.0f);

    // Closed half way in, the sheet fades from 0.5 to 0 in 110 ms and then is gone.
    editor.openOverlay (overlaySettings);
    editor.stepOverlayOpen();
    clock.now += 150.0 * (1.0 - std::cbrt (0.5));
    editor.closeOverlay();
    EXPECT_EQ (editor.getState().overlay, overlayNone);
    EXPECT_EQ (editor.getDisplayStates().closingKind, overlaySettings);
    EXPECT_NEAR (editor.overlayProgress(), 0.5f, 1e-4f);
    editor.stepOverlayCloseFade();
    clock.now += 55.0;
    editor.stepOverlayCloseFade();
    EXPECT_NEAR (editor.overlayProgress(), 0.0625f, 1e-4f);
    clock.now += 55.0;
    editor.stepOverlayCloseFade();
    EXPECT_EQ (editor.overlayProgress(), 0.0f);
    EXPECT_EQ (editor.getDisplayStates().closingKind, overlayNone);

    // A sheet opened while another fades replaces it at once, from 0.
    rig.openAndSettle (overlaySettings);
    editor.closeOverlay();
    EXPECT_EQ (editor.getDisplayStates().closingKind, overlaySettings);
    editor.openOverlay (overlayBrowser);
    EXPECT_EQ (editor.getDisplayStates().closingKind, overlayNone);
    EXPECT_EQ (editor.getState().overlay, overlayBrowser);
    EXPECT_EQ (editor.overlayProgress(), 0.0f);
    EXPECT_TRUE (editor.getBrowser().browserOpen);
    editor.closeOverlay();
    EXPECT_FALSE (editor.getBrowser().browserOpen);
}

TEST (OverlaySheets, AHiddenWindowOpensAndClosesAtOnce)
{
    SheetRig rig (false);
    auto& editor = *rig.editor;
    editor.openOverlay (overlaySettings);
    EXPECT_EQ (editor.overlayProgress(), 1.0f);
    EXPECT_FALSE (editor.isAnimating());
    EXPECT_EQ (editor.getAnimations().veil.value, 1.0f);
    editor.closeOverlay();
    EXPECT_EQ (editor.getDisplayStates().closingKind, overlayNone);
    EXPECT_EQ (editor.overlayProgress(), 0.0f);
}

TEST (OverlaySheets, SlideOffsetIsWholePhysicalPixelsAndZeroAtRest)
{
    EXPECT_EQ (overlaySlideOffset (0.995f, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ (overlaySlideOffset (1.0f, 2.0f, 2.0f), 0.0f);
    EXPECT_EQ (overlaySlideOffset (0.0f, 1.0f, 1.0f), 8.0f);
    EXPECT_EQ (overlaySlideOffset (0.5f, 1.0f, 1.0f), 4.0f);
    for (const float scale : { 1.0f, 1.25f, 1.5f, 2.0f, 3.0f })
        for (float p = 0.0f; p < 0.995f; p += 0.0125f)
        {
            const float offset = overlaySlideOffset (p, 1.337f, scale);
            EXPECT_LE (offset, 8.0f * 1.337f + 0.5f / scale);
            EXPECT_FLOAT_EQ (offset * scale, std::round (offset * scale)) << p << " " << scale;
        }
}

TEST (OverlaySheets, TheMainViewFadesBehindTheVeil)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    rig.run (2, 60.0);
    EXPECT_EQ (editor.mainViewVisibility(), 1.0f);
    rig.openAndSettle (overlayBrowser);
    EXPECT_EQ (editor.getAnimations().veil.value, 1.0f);
    EXPECT_EQ (editor.overlayFade(), 1.0f);
    EXPECT_EQ (editor.mainViewVisibility(), 0.0f);
    editor.closeOverlay();
    rig.run (3, 60.0, true);
    EXPECT_GT (editor.mainViewVisibility(), 0.0f);
    rig.run (10, 60.0, true);
    EXPECT_EQ (editor.mainViewVisibility(), 1.0f);
}

TEST (OverlaySheets, ConsentSpeedAndUpdateActions)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& calls = *rig.calls;
    rig.openAndSettle (overlaySettings);
    const auto consentFile = Standalone::telemetryFolder().getChildFile ("consent.txt");

    // "> allow", then "> stop": the row's link at its right end, anywhere in the row counts.
    const float crashRow = settingsRowTop (editor.findSettingsRow (rowCrashReports), false) + 18.0f;
    rig.press (790.0f, crashRow);
    EXPECT_EQ (consentFile.loadFileAsString(), "1");
    EXPECT_TRUE (editor.hasConsent());
    EXPECT_EQ (editor.buildSettingsRows().back().action, "> stop");
    rig.press (300.0f, crashRow);
    EXPECT_EQ (consentFile.loadFileAsString(), "0");

    // Speed: a choice, the gap between two choices, Shift steps back cyclically.
    auto& speed = editor.getState().viewSpeed;
    rig.press (470.0f, 135.0f);
    EXPECT_EQ (speed, 0);
    rig.press (506.0f, 135.0f);
    EXPECT_EQ (speed, 0);
    rig.press (650.0f, 135.0f);
    EXPECT_EQ (speed, 3);
    rig.press (470.0f, 135.0f, 1, true);
    EXPECT_EQ (speed, 2);
    speed = 0;
    rig.press (470.0f, 135.0f, 1, true);
    EXPECT_EQ (speed, 3);

    // The update row asks the service; a package this build cannot check sends the user to the
    // maker's site instead.
    const float updateRow = settingsRowTop (editor.findSettingsRow (rowUpdate), false) + 18.0f;
    rig.press (790.0f, updateRow);
    EXPECT_EQ (calls.updateRuns, 1);
    auto* service = rig.processor.getUpdateService();
    ASSERT_NE (service, nullptr);
    service->setStatus (6, "1.1", "", Standalone::cannotVerifyMessage());
    EXPECT_EQ (editor.buildSettingsRows()[(size_t) editor.findSettingsRow (rowUpdate)].action, "> get");
    rig.press (790.0f, updateRow);
    EXPECT_EQ (calls.updateRuns, 1);
    EXPECT_EQ (calls.pages, juce::StringArray (Standalone::makerWebAddress()));
    service->setStatus (2, "1.1", "", "");
    rig.press (790.0f, updateRow);  // "downloading" offers nothing
    EXPECT_EQ (calls.updateRuns, 1);

    // A press outside the sheet closes it.
    EXPECT_EQ (rig.press (200.0f, 300.0f), SheetPress::closed);
    EXPECT_EQ (editor.getState().overlay, overlayNone);
}

TEST (OverlaySheets, ReportFormSendsOnlyWordsAndKeepsThemWhileSending)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& calls = *rig.calls;
    auto& box = editor.getReportBox();
    auto& report = editor.getState().report;
    rig.openAndSettle (overlaySettings);
    const float reportRow = settingsRowTop (editor.findSettingsRow (rowReport), false) + 18.0f;

    rig.press (790.0f, reportRow);  // "> write"
    ASSERT_TRUE (report.open);
    EXPECT_TRUE (report.revealPending);
    EXPECT_FALSE (box.isVisible());
    // (292, y0, 508, 434 - y0) with y0 = 132 plus what the font lacks of 21 units.
    EXPECT_EQ (box.getX(), 292);
    EXPECT_EQ (box.getRight(), 800);
    EXPECT_EQ (box.getBottom(), 434);
    EXPECT_GE (box.getY(), 132);
    EXPECT_LE (box.getY(), 153);

    // A blank "> send" sends nothing and returns to the settings page, the text left in the box.
    box.setText ("  \n\t ");
    rig.press (760.0f, 560.0f);
    EXPECT_FALSE (report.open);
    EXPECT_EQ (report.status, "-");
    pumpUntil ([] { return false; }, 50);
    EXPECT_EQ (calls.posts.load(), 0);
    EXPECT_EQ (box.getText(), "  \n\t ");

    // "> cancel" goes back too; the form opens again from the row.
    rig.press (790.0f, reportRow);
    rig.press (680.0f, 560.0f);
    EXPECT_FALSE (report.open);

    // Words are sent; the row offers nothing while they travel, and closing keeps them.
    calls.release.reset();
    rig.press (790.0f, reportRow);
    box.setText ("it clicks at 44.1 kHz");
    rig.press (760.0f, 560.0f);
    EXPECT_FALSE (report.open);
    EXPECT_EQ (report.status, "sending");
    const auto rows = editor.buildSettingsRows();
    EXPECT_EQ (rows[(size_t) editor.findSettingsRow (rowReport)].action, "");
    rig.press (790.0f, reportRow);
    EXPECT_FALSE (report.open);  // the form cannot open while a report is on its way
    editor.closeOverlay();
    EXPECT_EQ (box.getText(), "it clicks at 44.1 kHz");

    calls.release.signal();
    ASSERT_TRUE (pumpUntil ([&] { return report.status != "sending"; }));
    EXPECT_EQ (report.status, "sent #41");
    EXPECT_EQ (calls.posts.load(), 1);
    EXPECT_EQ (box.getText(), "");
    EXPECT_TRUE (calls.clipboard.isEmpty());

    // No answer: the whole report goes to the clipboard and the words stay.
    calls.answerId = 0;
    rig.openAndSettle (overlaySettings);
    rig.press (790.0f, reportRow);
    box.setText ("it clicks again");
    rig.press (760.0f, 560.0f);
    ASSERT_TRUE (pumpUntil ([&] { return report.status != "sending"; }));
    EXPECT_EQ (report.status, "on the clipboard");
    ASSERT_EQ (calls.clipboard.size(), 1);
    EXPECT_TRUE (calls.clipboard[0].contains ("it clicks again"));
    EXPECT_EQ (box.getText(), "it clicks again");

    // Closing the sheet when nothing is on its way empties the box.
    editor.closeOverlay();
    EXPECT_EQ (box.getText(), "");
}

TEST (OverlaySheets, AnAnswerAfterTheEditorClosedDoesNothing)
{
    auto rig = std::make_unique<SheetRig>();
    const auto calls = rig->calls;
    calls->release.reset();
    rig->openAndSettle (overlaySettings);
    auto& editor = *rig->editor;
    const float reportRow = settingsRowTop (editor.findSettingsRow (rowReport), false) + 18.0f;
    rig->press (790.0f, reportRow);
    calls->answerId = 0;  // an answer that would reach the clipboard
    editor.getReportBox().setText ("late");
    rig->press (760.0f, 560.0f);
    ASSERT_TRUE (pumpUntil ([&] { return calls->posts.load() == 1; }));
    // The editor goes; the processor and its services stay, so the upload answers.
    rig->editor.reset();

    calls->release.signal();
    pumpUntil ([] { return false; }, 300);
    EXPECT_TRUE (calls->clipboard.isEmpty());
}

TEST (OverlaySheets, ASaveDialogAnsweringAfterTheEditorClosedWritesNothing)
{
    auto rig = std::make_unique<SheetRig>();
    const auto calls = rig->calls;
    rig->openAndSettle (overlayBrowser);
    auto& browser = rig->editor->getBrowser();
    const auto saveAs = browser.presetActionBounds (PresetBrowser::saveAs, 1200).getCentre();
    EXPECT_EQ (rig->sheets().press (saveAs, 1, false), SheetPress::closed);
    ASSERT_TRUE (calls->pendingChooser != nullptr);
    const auto target = rig->editor->getPresets().getRoot().getChildFile ("late.wembrix");
    rig.reset();

    calls->pendingChooser (target);
    EXPECT_FALSE (target.existsAsFile());
}

TEST (OverlaySheets, WriteRevealsTheFocusedBoxAfterTheCrossFade)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    rig.openAndSettle (overlaySettings);
    const float reportRow = settingsRowTop (editor.findSettingsRow (rowReport), false) + 18.0f;
    rig.press (790.0f, reportRow);

    const double start = rig.clock.now;
    rig.run (4, 60.0);  // the page cross-fades for 140 ms
    EXPECT_TRUE (editor.getAnimations().reportFlip.isMoving());
    EXPECT_FALSE (editor.getReportBox().isVisible());
    while (rig.clock.now < start + 200.0)
        rig.run (1, 60.0);
    EXPECT_TRUE (editor.getReportBox().isVisible());
    EXPECT_TRUE (editor.getReportBox().hasKeyboardFocus (true));
    EXPECT_FALSE (editor.getState().report.revealPending);

    // Escape in the box leaves the form and gives the focus back.
    editor.onReportEscape();
    EXPECT_FALSE (editor.getReportBox().isVisible());
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
    editor.removeFromDesktop();
}

TEST (OverlaySheets, TheReportBoxFollowsItsFrameThroughAResizeAndKeepsAnEightByFourteenCaret)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& box = editor.getReportBox();
    editor.setSize (2400, EditorSize::heightFor (2400, true));
    rig.openAndSettle (overlaySettings);
    const float reportRow = settingsRowTop (editor.findSettingsRow (rowReport), false) + 18.0f;
    rig.press (790.0f, reportRow);
    ASSERT_TRUE (editor.getState().report.open);
    rig.run (16, 60.0);

    // The caret is a block of 8 x 14 pixels whatever the width (placed anew as words are typed).
    box.insertTextAtCaret ("it clicks");
    juce::CaretComponent* caret = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* found = dynamic_cast<juce::CaretComponent*> (child))
                caret = found;
            find (*child);
        }
    };
    find (box);
    ASSERT_NE (caret, nullptr);
    EXPECT_EQ (caret->getWidth(), 8);
    EXPECT_EQ (caret->getHeight(), 14);

    // Through resizes while the form stays open the box keeps to its frame, (276, 118, 540 x 330)
    // units, at (292, y0, 508 x 434 - y0).
    for (const int width : { 1000, 2800, 1200 })
    {
        editor.setSize (width, EditorSize::heightFor (width, true));
        rig.run (2, 60.0);
        const float u = (float) width / 1200.0f;
        const auto frame = juce::Rectangle<float> (276.0f, 118.0f, 540.0f, 330.0f) * u;
        EXPECT_TRUE (frame.contains (box.getBounds().toFloat())) << width << ": " << box.getBounds().toString();
        EXPECT_NEAR ((float) box.getX(), 292.0f * u, 1.0f) << width;
        EXPECT_NEAR ((float) box.getRight(), 800.0f * u, 1.0f) << width;
        EXPECT_NEAR ((float) box.getBottom(), 434.0f * u, 1.0f) << width;
    }
}

// Opening and closing the overlay sheets, their progress as the painters read it, the report
// form's page and the bug report's send.
#include "editor/HushwardenEditor.h"

#include "look/Fonts.h"
#include "services/BugReport.h"
#include "shell/HushwardenProcessor.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
namespace
{
void focusIfShowing (juce::Component& component)
{
    if (component.isShowing())
        component.grabKeyboardFocus();
}
}  // namespace

void HushwardenEditor::openOverlay (int kind)
{
    closeOverlay();
    // The new sheet replaces a fading one at once.
    display.closeFading = false;
    display.closeVisibility = 0.0f;
    display.closingKind = overlayNone;

    state.overlay = kind;
    display.beginOverlayOpen();
    if (windowHidden())
    {
        // Complete when the window shows again.
        display.overlayProgress = 1.0f;
        resetAnimations();
    }
    if (kind == overlayBrowser)
        browser.openBrowser();
    repaint();
}

void HushwardenEditor::closeOverlay()
{
    const int open = state.overlay;
    if (open != overlayNone && ! windowHidden())
    {
        stepOverlayOpen();
        display.beginOverlayClose();
        display.closingKind = open;
    }
    if (open == overlaySettings)
    {
        // A report on its way keeps its text: the answer decides what happens to it.
        if (state.report.status != "sending")
            reportBox.clear();
        if (state.report.open)
            hideReportForm();
        gestures.endTrimWheel();
        if (state.drag.kind == dragTrim)
            gestures.endGrip();
    }
    // The help of the sheet's own zones goes with it: nothing of it may float over the main view,
    // and the pointer's next move finds the zone that lies below.
    if (open != overlayNone && isSheetHelpKey (state.help.key))
    {
        state.help.text.clear();
        state.help.key.clear();
    }
    state.overlay = overlayNone;
    reportBox.setVisible (false);
    state.report.open = false;
    state.report.revealPending = false;
    setCursorKind (juce::MouseCursor::NormalCursor);
    browser.dropDelete();
    browser.browserTyping = false;
    browser.browserOpen = false;
    focusIfShowing (*this);
    repaint();
}

bool HushwardenEditor::windowHidden() const
{
    if (environment.windowShowing)
        return ! environment.windowShowing();
    return getPeer() != nullptr && ! showingOnScreen();
}

float HushwardenEditor::overlayProgress() const
{
    if (state.overlay != overlayNone)
        return display.overlayProgress;
    if (display.closingKind != overlayNone)
        return display.closeVisibility;
    return 0.0f;
}

float HushwardenEditor::overlayFade() const
{
    return animations.veil.initialised ? animations.veil.value : overlayProgress();
}

float HushwardenEditor::mainViewVisibility() const
{
    if (state.overlay == overlayNone && display.closingKind == overlayNone)
        return 1.0f;
    return std::clamp (1.0f - overlayFade(), 0.0f, 1.0f);
}

void HushwardenEditor::setCursorKind (juce::MouseCursor::StandardCursorType kind)
{
    auto& cursor = state.input.cursor;
    if (kind == cursor)
        return;
    cursor = kind;
    setMouseCursor (kind);
}

void HushwardenEditor::openReportForm()
{
    auto& report = state.report;
    report.open = true;
    layOutReportBox();
    // The frame tick shows the box once the page's cross-fade is over.
    report.revealPending = true;
    report.revealReady = false;
    state.help.text.clear();
    state.help.key.clear();
    repaint();
}

void HushwardenEditor::layOutReportBox()
{
    // Inside the form's frame (276, 118, 540 x 330 units), in the sheet's font and line pitch.
    const float u = (float) getWidth() / 1200.0f;
    const auto& font = Look::font (13.0f * u, 1.0f * u);
    const float fontHeight = std::max (font.getHeight(), 1.0f);
    const float y0 = 132.0f + std::max (0.0f, 21.0f - fontHeight / u);
    reportBox.setBounds (
        juce::Rectangle<float> (292.0f * u, y0 * u, 508.0f * u, (434.0f - y0) * u).getSmallestIntegerContainer());
    reportBox.applyFontToAllText (font);
    reportBox.setFont (font);
    reportBox.setLineSpacing (std::max (1.0f, 21.0f * u / fontHeight));
}

void HushwardenEditor::hideReportForm()
{
    state.report.open = false;
    state.report.revealPending = false;
    reportBox.setVisible (false);
    focusIfShowing (*this);
    repaint();
}

void HushwardenEditor::configureReportForm()
{
    const auto& services = environment.services;
    if (services.postBugReport)
        reportForm = std::make_unique<Standalone::BugReportForm> (
            services.postBugReport,
            services.clipboard ? services.clipboard
                               : [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); });
    else
        reportForm = std::make_unique<Standalone::BugReportForm>();
    reportForm->onChange = [this]
    {
        state.report.status = reportForm->sendCaption;
        // A report the server took leaves the box empty; one that failed keeps its text.
        if (! reportForm->sending && reportForm->text.isEmpty())
            reportBox.clear();
        markDirty();
        repaint();
    };
}

void HushwardenEditor::sendBug()
{
    const auto text = reportBox.getText();
    if (text.trim().isEmpty() || reportForm->sending)
        return;
    reportForm->text = text;
    reportForm->sendBug (Standalone::bugReportFor (processor));
}
}  // namespace Wembrix::Hushwarden

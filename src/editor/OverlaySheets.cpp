// The overlay layer's drawing, channels, pre-render and presses.
#include "editor/OverlaySheets.h"

#include "editor/HushwardenEditor.h"
#include "look/ImageEffects.h"
#include "shell/HushwardenProcessor.h"

#include <cmath>

namespace Wembrix::Hushwarden
{
// Gives 8 units times the remaining progress, rounded to whole physical pixels. With unit 1, scale
// 2 and progress 0.5: 8 × 0.5 × 2 = 8, so the offset is 4 logical px. From 0.995 on it is exactly
// 0, so the sheet lands square.
float overlaySlideOffset (float progress, float unit, float scale)
{
    if (progress >= 0.995f)
        return 0.0f;
    return std::round (8.0f * unit * (1.0f - progress) * scale) / scale;
}

OverlaySheets::OverlaySheets (EditorContext& c) : context (c) {}

UI::SheetContext OverlaySheets::sheetContext() const
{
    return { context.width, context.look.skin, editor().getLayers().background->art() };
}

juce::uint64 OverlaySheets::backgroundKey() const
{
    const auto* art = editor().getLayers().background->art();
    // Key 0 means there is no background art.
    return art != nullptr ? art->key : 0;
}

void OverlaySheets::updateChannels (double now, bool stepping)
{
    auto& animations = context.animations;
    const auto& state = context.state;
    // The veil and the rim breath aim at 1 while any sheet is open and at 0 when none is.
    const float open = state.overlay != overlayNone ? 1.0f : 0.0f;
    animations.veil.retarget (open, now, stepping);
    animations.paneRimBreath.retarget (open, now, stepping);

    auto& presets = editor().getPresets();
    auto& logic = editor().getBrowser();
    const bool browserOpen = state.overlay == overlayBrowser;

    // The well glides between rows only while the list itself stays put.
    const int row = logic.browserSelection - logic.browserScroll;
    juce::String list;
    list << presets.presetListGeneration << "|" << presets.browserCategory << "|" << logic.browserScroll << "|"
         << logic.browserSearch << "|" << context.width;
    const bool glide = stepping && browserOpen && row >= 0 && row <= 11 && list == listContext;
    animations.browserCursorWell.retarget ((float) row, now, glide);
    listContext = list;

    // The card key is the list generation plus the selected preset's path. The path is empty when
    // the selection is outside the filtered list.
    const auto shown = logic.filteredPresetIndices();
    const bool valid = logic.browserSelection >= 0 && logic.browserSelection < (int) shown.size();
    juce::String card;
    card << presets.presetListGeneration << "|"
         << (valid ? presets.presetEntries[(size_t) shown[(size_t) logic.browserSelection]].file.getFullPathName()
                   : juce::String());
    if (card != cardContext)
    {
        cardContext = card;
        // When the card changes while animating with the browser open and a composite drawn, the
        // old card is snapshotted and the flip restarts from 0 toward 1. The early return keeps
        // that snapshot. Otherwise the flip jumps to 1 and any snapshot is dropped.
        if (stepping && browserOpen && browser.composite.isValid())
        {
            browser.takeCardSnapshot (context.width);
            animations.browserCardFlip.retarget (0.0f, now, false);
            animations.browserCardFlip.retarget (1.0f, now, true);
            return;
        }
        animations.browserCardFlip.retarget (1.0f, now, false);
        browser.dropCardSnapshot();
    }
    else if (! animations.browserCardFlip.isMoving() && animations.browserCardFlip.value >= 1.0f)
        browser.dropCardSnapshot();
}

void OverlaySheets::paint (juce::Graphics& g)
{
    // The close fade is stepped first. While no sheet is open, closingKind picks the sheet that is
    // fading out, so it keeps painting until the fade ends.
    editor().stepOverlayCloseFade();
    about.paint (g, context);
    const auto& display = context.display;
    const int kind = context.state.overlay != overlayNone ? context.state.overlay : display.closingKind;
    if (kind == overlaySettings)
        paintSettingsSheet (g);
    else if (kind == overlayBrowser)
        paintPresetOverlay (g);
}

void OverlaySheets::paintBackdrop (juce::Graphics& g)
{
    UI::paintOverlayBackdrop (g, backdrop, context.width, context.height, context.look.skin, editor().overlayFade());
}

void OverlaySheets::refreshSettingsImage (float scale)
{
    const auto rows = editor().buildSettingsRows();
    const auto& state = context.state;
    // The last flag tells whether the report box holds only whitespace.
    const SettingsPage page { rows, state.viewSpeed, state.report.open,
                              editor().getReportBox().getText().trim().isEmpty() };
    const auto sheet = sheetContext();
    settings.refresh ({ sheet, frames, page, scale, backgroundKey() });
}

void OverlaySheets::paintSettingsSheet (juce::Graphics& g)
{
    auto& state = context.state;
    auto& animations = context.animations;
    const float scale = UI::physicalScale (g);
    editor().stepOverlayOpen();
    editor().stepTrimDisplay();
    const float p = editor().overlayProgress();
    const double now = context.now();
    auto& flip = animations.reportFlip;
    auto& reveal = state.report.reveal;

    // A page switch cross-fades only once the sheet has come to rest.
    const bool form = state.report.open;
    // When the sheet is at rest with content drawn, a page switch keeps the old picture and runs
    // the flip and reveal from 0 to 1. Otherwise the old picture is dropped and both jump to 1.
    if (form != settings.lastPage)
    {
        if (settings.content.isValid() && p >= 0.995f)
        {
            settings.oldContent = settings.content;
            settings.oldScale = settings.scale;
            flip.retarget (0.0f, now, false);
            flip.retarget (1.0f, now, true);
            reveal.retarget (0.0f, now, false);
            reveal.retarget (1.0f, now, true);
        }
        else
        {
            settings.oldContent = {};
            flip.retarget (1.0f, now, false);
            reveal.retarget (1.0f, now, false);
        }
        settings.lastPage = form;
    }
    state.report.revealReady = settings.lastPage == state.report.open;

    const int law = context.processor.getLaw();
    // A law change cross-fades only on the rows page, once a previous law is known (lastLaw ≥ 0),
    // with content drawn and the sheet at rest.
    if (settings.lastLaw >= 0 && law != settings.lastLaw && ! form && ! settings.lastPage && settings.content.isValid()
        && p >= 0.995f)
    {
        // Rows are re-rendered into the content image itself: the old picture must be a copy.
        settings.oldContent = settings.content.createCopy();
        settings.oldScale = settings.scale;
        flip.retarget (0.0f, now, false);
        flip.retarget (1.0f, now, true);
    }
    settings.lastLaw = law;

    const float flipValue = flip.valueAt (now, Profiles::flip140);
    // The old picture lives only while the flip moves. Without it, no cross-fade is drawn.
    if (! flip.isMoving())
        settings.oldContent = {};
    const bool crossFading = flip.isMoving() && settings.oldContent.isValid();

    refreshSettingsImage (scale);
    paintBackdrop (g);
    const float offset = overlaySlideOffset (p, context.unit(), scale);
    // The slide offset is zeroed during a cross-fade so that the old and new pictures stay
    // aligned.
    settings.draw (g, context.width, p, crossFading ? 0.0f : offset, crossFading, flipValue);
    editor().getLayers().tooltip->paintSheetHint (g, "st", p, offset);

    // The rim sits one physical pixel below y = 74 units and is two physical pixels tall. At scale
    // 2 that is 0.5 and 1 logical px. Flooring s at 1 keeps it from growing beyond 2 logical px
    // below 1x.
    const float u = context.unit(), s = std::max (scale, 1.0f);
    UI::paintSheetRim (g, context.look.skin, { 262.0f * u, 74.0f * u + 1.0f / s + offset, 568.0f * u, 2.0f / s }, p,
                       animations.paneRimBreath.value);
}

BrowserView OverlaySheets::browserView() const
{
    auto& presets = editor().getPresets();
    auto& logic = editor().getBrowser();
    const auto& help = context.state.help;

    BrowserView view;
    view.entries = &presets.presetEntries;
    view.categories = presets.presetCategories;
    view.category = presets.browserCategory;
    view.search = logic.browserSearch;
    view.typing = logic.browserTyping;
    view.filtered = logic.filteredPresetIndices();
    view.selection = logic.browserSelection;
    view.scroll = logic.browserScroll;
    view.current = presets.currentPresetIndex();
    // Edited is reported only when there is a current preset.
    view.edited = view.current >= 0 && presets.isPresetEditedCached();
    view.confirming = logic.isConfirmationRunning();
    view.confirmText = logic.deleteConfirmText();
    view.actionOffsets = logic.presetActionOffsets();
    view.hint = logic.presetHintText (editor().getLayers().tooltip->hoverHintDue(), help.key, help.text);
    // Summary and factory flag are filled only when the selection points at an entry.
    if (const auto* entry = view.selected())
    {
        view.summary = presets.presetSummary (*entry);
        view.selectedFactory = presets.isFactoryPresetEntry (*entry);
    }
    return view;
}

void OverlaySheets::refreshBrowserImage (float scale, const BrowserView& view)
{
    auto& logic = editor().getBrowser();
    const auto sheet = sheetContext();
    const auto* entry = view.selected();
    const auto& animations = context.animations;
    // The pending delete index is passed only while a confirmation runs; otherwise it is -1.
    browser.refresh ({ sheet, frames, browserPainter, view, scale, editor().getPresets().presetListGeneration,
                       backgroundKey(), entry != nullptr ? entry->file.getFullPathName() : juce::String(),
                       view.confirming ? logic.pendingDeleteIndex() : -1, animations.browserCursorWell.isMoving(),
                       animations.browserCardFlip.isMoving(), context.now() });
}

void OverlaySheets::paintPresetOverlay (juce::Graphics& g)
{
    auto& logic = editor().getBrowser();
    const float scale = UI::physicalScale (g);
    // A lapsed confirmation drops its pending delete before the view is built, so the view no
    // longer shows it.
    if (! logic.isConfirmationRunning())
        logic.dropDelete();

    // One view for the image and the frame: building it reads the preset files' summaries.
    const auto view = browserView();
    refreshBrowserImage (scale, view);
    editor().stepOverlayOpen();
    const float p = editor().overlayProgress();
    paintBackdrop (g);
    const float offset = overlaySlideOffset (p, context.unit(), scale);

    auto& animations = context.animations;
    // Until the flip tween is initialised, the card is drawn fully turned.
    const float flip = animations.browserCardFlip.initialised ? animations.browserCardFlip.value : 1.0f;
    browser.draw (g, sheetContext(), view, p, offset, animations.browserCursorWell.value, flip,
                  animations.browserCursorWell.isMoving(), animations.browserCardFlip.isMoving(), context.now());
    UI::paintSheetRim (g, context.look.skin, browserPainter.rimRect.translated (0.0f, offset), p,
                       animations.paneRimBreath.value);
}

bool OverlaySheets::wantsRepaint (double now)
{
    if (context.state.overlay != overlayBrowser)
        return false;
    const auto& logic = editor().getBrowser();
    // Only the browser asks for repaints: when a confirmation has lapsed with a delete still
    // pending, so that paint drops it, or when the image is stale.
    const bool lapsed = logic.pendingDeleteIndex() >= 0 && ! logic.isConfirmationRunning();
    return lapsed || browser.stale();
}

void OverlaySheets::prewarm()
{
    // Each call does at most one piece of work, in the order backdrop, settings image, browser
    // image. Successive calls warm them one by one.
    if (context.width <= 0 || context.height <= 0)
        return;
    const float scale = context.physicalScale;
    if (! backdrop.image.isValid())
    {
        UI::paintPictureBackdrop (backdrop, context.width, context.height, scale, context.look.skin);
        return;
    }
    if (settings.content.isValid())
    {
        auto& presets = editor().getPresets();
        // The browser is warmed only once a preset list exists and while it is closed and not yet
        // composited. The selection is reset and centred first.
        if (presets.presetListSignature >= 0 && context.state.overlay != overlayBrowser
            && ! browser.composite.isValid())
        {
            auto& logic = editor().getBrowser();
            logic.resetBrowserSelection (true);
            logic.centreBrowserSelection();
            refreshBrowserImage (scale, browserView());
        }
        return;
    }
    refreshSettingsImage (scale);
}

BrowserPressActions OverlaySheets::browserActions() const
{
    auto& ed = editor();
    BrowserPressActions actions;
    // The actions hold the editor by reference, so they must not outlive it. Reveal is skipped
    // when the service has no handler.
    actions.closeOverlay = [&ed] { ed.closeOverlay(); };
    actions.reveal = [&ed] (const juce::File& file)
    {
        if (ed.getServices().revealFile)
            ed.getServices().revealFile (file);
    };
    actions.repaint = [&ed] { ed.repaint(); };
    return actions;
}

void OverlaySheets::openOverlay (int kind) { editor().openOverlay (kind); }

void OverlaySheets::closeOverlay() { editor().closeOverlay(); }

SheetPress OverlaySheets::press (juce::Point<float> point, int clicks, bool shift)
{
    if (context.state.overlay == overlaySettings)
        return pressSettings (point, clicks, shift);
    return pressBrowser (editor().getBrowser(), editor().getPresets(), context.width, point, clicks, browserActions());
}

void OverlaySheets::keyPressed (const juce::KeyPress& key)
{
    if (context.state.overlay == overlayBrowser)
        browserKey (editor().getBrowser(), editor().getPresets(), key, browserActions());
}

void OverlaySheets::wheelAt (juce::Point<float> point, float deltaY, bool smooth)
{
    // Wheel input counts only in the browser, and only over its list.
    if (context.state.overlay != overlayBrowser || ! browserListBounds (context.width).contains (point))
        return;
    browserWheel (editor().getBrowser(), deltaY, smooth);
    editor().repaint();
}

SheetPress OverlaySheets::pressSettings (juce::Point<float> point, int clicks, bool shift)
{
    auto& ed = editor();
    auto& state = context.state;
    const int width = context.width;
    // A press outside the sheet closes it and reports the close.
    if (! settingsSheetBounds (width).contains (point))
    {
        ed.closeOverlay();
        return SheetPress::closed;
    }
    if (state.report.open)
    {
        // While the report form is open, the send button sends and then hides the form, and the
        // other button only hides it. Any other press inside is absorbed.
        const bool send = reportFormButtonBounds (width, true).contains (point);
        if (send)
            ed.sendBug();
        if (send || reportFormButtonBounds (width, false).contains (point))
            ed.hideReportForm();
        ed.repaint();
        return SheetPress::handled;
    }

    const auto rows = ed.buildSettingsRows();
    const int i = settingsRowAt (rows, width, point);
    // Only actionable rows respond. On the speed row, shift steps the speed back one place, (v +
    // 3) % 4, so 0 becomes 3 and 2 becomes 1, whichever choice was hit.
    if (i >= 0 && rows[(size_t) i].actionable)
    {
        if (rows[(size_t) i].kind == rowSpeed)
        {
            const int choice = speedChoiceAt (width, i, findSettingsRow (rows, rowSound) >= 0, point);
            if (choice >= 0)
            {
                state.viewSpeed = shift ? (state.viewSpeed + 3) % 4 : choice;
                ed.markDirty();
            }
        }
        else
            ed.settingsAction (rows[(size_t) i].kind, clicks, point);
    }
    ed.repaint();
    return SheetPress::handled;
}

juce::MouseCursor::StandardCursorType OverlaySheets::cursorAt (juce::Point<float> point)
{
    const auto& state = context.state;
    // The cursor comes from the settings hit test, which is told whether settings and the report
    // form are open.
    return settingsHitAt (editor().buildSettingsRows(), context.width, point, state.overlay == overlaySettings,
                          state.report.open);
}
}  // namespace Wembrix::Hushwarden

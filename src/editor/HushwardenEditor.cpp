// Editor construction and destruction, sizing, visibility, focus, the first-open marker and the
// report box.
#include "editor/HushwardenEditor.h"

#include "editor/EditorSize.h"
#include "editor/FirstOpenMarker.h"
#include "look/Fonts.h"
#include "shell/HushwardenProcessor.h"
#include "shell/StateFiles.h"

namespace Wembrix::Hushwarden
{
namespace
{
// Every editor of every instance in the process that counts itself as showing.
std::atomic<int> visibleEditors { 0 };
}  // namespace

// One atomic counter shared by every editor of every instance in the process.
int HushwardenEditor::visibleEditorCount() noexcept { return visibleEditors.load(); }

HushwardenEditor::HushwardenEditor (HushwardenProcessor& p) : HushwardenEditor (p, Environment {}) {}

// Members initialise in declaration order: context is built before layers and gestures, so it
// holds only gestures' address at this point, and layers is made from the already built context.
HushwardenEditor::HushwardenEditor (HushwardenProcessor& p, Environment env)
    : juce::AudioProcessorEditor (p), processor (p), environment (std::move (env)), clock (environment.clock),
      presets (p, [this] { return clock.currentTime(); },
               { [this] { input.pushUndoState(); }, [this] { bumpViewChange(); }, [this] { repaint(); } }),
      browser (presets, {}, environment.services.saveChooser),
      context { p, look, state, animations, display, clock, {}, {}, {}, {}, &gestures },
      layers (makeEditorLayers (context)),
      gestures (p, state, clock, { [this] { repaint(); }, [this] { markDirty(); } }),
      modeParameter (findParameter (p, "p10"))
{
    // These hooks capture this and are filled in the body, after every member exists.
    context.editor = this;
    context.busy = [this] { return isAnimating() || state.drag.kind != dragNone; };
    context.commands.pushUndoState = [this] { input.pushUndoState(); };
    context.commands.bumpViewChange = [this] { bumpViewChange(); };
    context.commands.markDirty = [this] { markDirty(); };
    context.commands.repaint = [this] { repaint(); };
    context.commands.grabKeyboardFocus = [this] { grabKeyboardFocus(); };
    context.commands.endGrip = [this] { gestures.endGrip(); };
    context.backgroundArt = [this] { return layers.background->art(); };
    context.trimWheelOpen = [this] { return gestures.trim.wheelActive; };
    context.cardsAnimate = [this] { return getPeer() == nullptr || windowShowing(); };
    context.hoverHintDue = [this] { return shouldShowHoverHint(); };
    context.presets = &presets;
    connectHelp();
    // Consent is read once here; an absent consent service counts as no consent.
    crashReportConsent = environment.services.telemetryConsentGiven && environment.services.telemetryConsentGiven();

    if (environment.followDisplay)
        vblank = std::make_unique<juce::VBlankAttachment> (this, [this] { onVBlank (clock.currentTime() / 1000.0); });

    // The size stored by resized() on an earlier open seeds the opening width.
    const int storedWidth = processor.uiWidth.load();
    const int storedHeight = processor.uiHeight.load();

    setLookAndFeel (&gripLook);
    setResizable (true, true);
    // The editor opens tall with the extra row; setTimeAndLimitsOpen drops the row if the host
    // will not give the taller height.
    state.extraRow = true;
    applySizeLimits (true);
    const int width = EditorSize::openingWidth (storedWidth, storedHeight);
    // Height always follows from width, keeping the editor on the tall layout's aspect ratio.
    setSize (width, EditorSize::heightFor (width, true));
    setWantsKeyboardFocus (true);

    registerAnimations (registry, animations);
    configureReportBox();
    configureReportForm();

    if (environment.services.readPictureSwitch)
        environment.services.readPictureSwitch (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    dirty = true;
}

HushwardenEditor::~HushwardenEditor()
{
    // Background work stops and gestures end before any member is destroyed, and both
    // look-and-feels are detached from their components first.
    layers.background->stopWork();
    gestures.endAll();
    reportBox.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    // Only an editor that counted itself as showing gives its count back, keeping the shared total
    // balanced.
    if (countedVisible)
    {
        countedVisible = false;
        visibleEditors.fetch_sub (1);
    }
    // No tick may run into a half-destroyed editor.
    vblank.reset();
}

void HushwardenEditor::configureReportBox()
{
    const auto& skin = look.skin;
    const auto text = UI::colourFromFloats (skin.skinInk, 1.0f);
    const auto accent = UI::colourFromFloats (skin.skinAmber, 1.0f);
    reportBox.setLookAndFeel (&caretLook);
    // Fill and both outlines are transparent, so the box draws only text, caret and selection over
    // what the editor paints.
    for (const int id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                          juce::TextEditor::focusedOutlineColourId })
        reportBox.setColour (id, juce::Colours::transparentBlack);
    reportBox.setColour (juce::TextEditor::textColourId, text);
    reportBox.setColour (juce::TextEditor::highlightColourId, accent.withAlpha (0.25f));
    reportBox.setColour (juce::TextEditor::highlightedTextColourId, text);
    reportBox.setColour (juce::CaretComponent::caretColourId, accent);
    reportBox.setBorder ({ 0, 0, 0, 0 });
    reportBox.setIndents (0, 0);
    reportBox.setFont (Look::font (14.0f, 2.0f));
    reportBox.setMultiLine (true, true);
    reportBox.setReturnKeyStartsNewLine (true);
    reportBox.setTextToShowWhenEmpty ("> what happened, and what you expected",
                                      UI::colourFromFloats (skin.skinInkDim, 1.0f));
    reportBox.onEscapeKey = [this] { onReportEscape(); };
    reportBox.onTextChange = [this] { onReportTextChanged(); };
    // Added as a hidden child; the report form shows it.
    addChildComponent (reportBox);
}

void HushwardenEditor::applySizeLimits (bool tall)
{
    const auto limits = EditorSize::limitsFor (tall);
    getConstrainer()->setFixedAspectRatio (limits.aspectRatio);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
}

bool HushwardenEditor::isTallLayout() const { return EditorSize::isTall (state.extraRow, getWidth(), getHeight()); }

void HushwardenEditor::setTimeAndLimitsOpen (bool)
{
    if (isTallLayout())
        return;
    state.extraRow = true;
    {
        // rowChanging stays true through these setSize calls, so resized() skips the background's
        // noteResize for the editor's own row change.
        const juce::ScopedValueSetter<bool> ownResize (state.rowChanging, true);
        applySizeLimits (true);
        const int tallHeight = EditorSize::heightFor (getWidth(), true);
        if (getHeight() != tallHeight)
            setSize (getWidth(), tallHeight);
        if (getHeight() != tallHeight)
        {
            // The host refused the taller window: lay the editor out without the row.
            state.extraRow = false;
            applySizeLimits (false);
            setSize (getWidth(), EditorSize::heightFor (getWidth(), false));
        }
    }
    dirty = true;
    repaint();
}

void HushwardenEditor::resized()
{
    processor.uiWidth.exchange (getWidth());
    // Stored on the processor so the next editor opens at this size.
    processor.uiHeight.exchange (getHeight());
    // An open band menu stays beside its band: its anchor scales with the width, as every place in
    // the picture does.
    if (state.input.bandMenuBand >= 0 && context.width > 0)
        state.input.bandMenuAnchor *= (float) getWidth() / (float) context.width;
    context.width = getWidth();
    context.height = getHeight();
    context.tall = isTallLayout();
    // An open report form's box follows its frame.
    if (state.report.open)
        layOutReportBox();
    if (! state.rowChanging)
        layers.background->noteResize (uiNow());
    dirty = true;
    repaint();
}

void HushwardenEditor::visibilityChanged()
{
    if (isVisible())
        return;
    gestures.endWidthWheel();
    gestures.endTrimWheel();
    gestures.endGrip();
}

void HushwardenEditor::focusLost (FocusChangeType)
{
    gestures.endWidthWheel();
    gestures.endTrimWheel();
    if (state.drag.kind == dragTrim)
        gestures.endGrip();
}

void HushwardenEditor::onVisibilityChange (bool shown)
{
    // On show the shared count rises and repainting resumes; on hide the pointer moves off to (-1,
    // -1), the hover help is cleared and every open gesture ends, so nothing stale shows on
    // return.
    countedVisible = shown;
    layers.picture->setShown (shown);
    int count = 0;
    if (shown)
    {
        count = visibleEditors.fetch_add (1) + 1;
        dirty = true;
        resumePending = true;
        resetAnimations();
        divider.framesSincePaint = 1000;
    }
    else
    {
        count = visibleEditors.fetch_sub (1) - 1;
        state.pointer.inside = false;
        state.pointer.position = { -1.0f, -1.0f };
        state.help.text.clear();
        state.help.key.clear();
        gestures.endWidthWheel();
        gestures.endTrimWheel();
        gestures.endGrip();
        resetAnimations();
    }
    // The logger receives the shared count after this change.
    if (environment.services.logVisibilityChange)
        environment.services.logVisibilityChange (*this, shown, count);
}

void HushwardenEditor::markFirstOpen()
{
    // Runs once per editor: the factory bank stamp, then the first-open marker in the state
    // folder.
    if (state.firstOpenDone)
        return;
    state.firstOpenDone = true;
    if (environment.services.ensureFactoryBankStamp)
        environment.services.ensureFactoryBankStamp (*this);
    writeFirstOpenMarker (Standalone::stateFolder());
}

void HushwardenEditor::onReportEscape()
{
    if (state.report.open)
        hideReportForm();
}

void HushwardenEditor::onReportTextChanged() { repaint(); }
}  // namespace Wembrix::Hushwarden

// The product's editor window: a small owner of the editor's state, painters and clocks. It sizes
// itself on the 1200-unit design canvas, ticks with the display, decides each frame whether to
// repaint within its paint budget, paints its layers in a fixed order, steps the animation
// channels, and ends every gesture it began when it is hidden or closed. Message thread only.
#pragma once

#include "editor/AnimationRegistry.h"
#include "editor/DisplayStates.h"
#include "editor/EditorAnimations.h"
#include "editor/EditorGestures.h"
#include "editor/EditorInput.h"
#include "editor/EditorLayers.h"
#include "editor/EditorServices.h"
#include "editor/EditorState.h"
#include "editor/FrameClock.h"
#include "editor/FrameDivider.h"
#include "editor/HelpTexts.h"
#include "editor/ProcessorReadout.h"
#include "editor/RepaintRegions.h"
#include "editor/SettingsRows.h"
#include "look/EditorLooks.h"
#include "look/SkinColours.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetLibrary.h"
#include "services/BugReportForm.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;

class HushwardenEditor : public juce::AudioProcessorEditor
{
public:
    using BlockCaretLook = UI::BlockCaretLook;
    using GripLook = UI::GripLook;

    // Where the editor's time, its window's showing state and its neighbours' services come from.
    // Tests and the off-screen snapshot replace them.
    struct Environment
    {
        MillisecondSource clock;  // empty: the high-resolution counter
        std::function<bool()> windowShowing;  // empty: the component is showing on a desktop
        EditorServices services = defaultEditorServices();
        bool followDisplay = true;  // tick with the display's vertical blank
    };

    explicit HushwardenEditor (HushwardenProcessor& processor);
    HushwardenEditor (HushwardenProcessor& processor, Environment environment);
    ~HushwardenEditor() override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void focusLost (FocusChangeType cause) override;
    void minimisationStateChanged (bool isNowMinimised) override;
    // Pointer, wheel and keys: dispatched by zone (EditorInput).
    void mouseMove (const juce::MouseEvent& event) override { input.mouseMove (event); }
    void mouseExit (const juce::MouseEvent& event) override { input.mouseExit (event); }
    void mouseDown (const juce::MouseEvent& event) override { input.mouseDown (event); }
    void mouseDrag (const juce::MouseEvent& event) override { input.mouseDrag (event); }
    void mouseUp (const juce::MouseEvent& event) override { input.mouseUp (event); }
    void mouseDoubleClick (const juce::MouseEvent& event) override { input.mouseDoubleClick (event); }
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override
    {
        input.mouseWheelMove (event, wheel);
    }
    bool keyPressed (const juce::KeyPress& key) override { return input.keyPressed (key); }

    // Frame tick: the display's time stamp in seconds, then the tick itself.
    void onVBlank (double seconds);
    void onFrame();
    // The repaint decision for a tick whose dirty flag is clear.
    bool needsRepaint();
    // The UI clock: the frame time inside a paint, else the current time (ms).
    double uiNow() const { return clock.uiNow(); }
    double animationNow() const { return uiNow(); }
    // Something shown changed: the next eligible tick paints.
    void markDirty() { dirty = true; }
    // Input just happened: the divider stays at 1 for 100 ms.
    void markInteraction() { interaction.mark (uiNow()); }
    // On a quiet tick: at most one missing overlay image is built.
    void prewarmOverlayArt();

    // Lifecycle and size.
    void onVisibilityChange (bool shown);
    void applySizeLimits (bool tall);
    bool isTallLayout() const;
    bool isTallLayoutPlain() const { return isTallLayout(); }
    void setTimeAndLimitsOpen (bool open);
    void markFirstOpen();
    void onReportEscape();
    void onReportTextChanged();

    // Animation channels and display states.
    void stepDisplayStates();
    void stepOverlayOpen();
    void stepOverlayCloseFade();
    void stepTrimDisplay();
    void stepModeSwitch();
    void resetAnimations();
    bool isAnimating();
    bool anyChannelMoving (double now) const { return registry.anyMoving (now); }
    bool bandDotsMoving() const;
    bool bandJustPlaced (double windowMs) const;
    bool anyDragActive() const { return state.strip.anyGlide(); }
    double bumpViewChange();

    // Hover help: the help of the zone at a point, whether the hover help is due to show, and the
    // band being edited (a band drag, or a width wheel within 250 ms; -1 for none).
    HelpHit helpAt (juce::Point<float> point);
    bool shouldShowHoverHint() const;
    int activeBandIndex() const;

    // Overlay sheets: the settings sheet with its report form (kind 1) and the preset browser
    // (kind 2). Opening one closes the other; closing starts the fade-out and resets the sheet.
    void openOverlay (int kind);
    void closeOverlay();
    // The open sheet's slide-in progress, else the fading sheet's visibility, else 0.
    float overlayProgress() const;
    // The veil once it has been set, else overlayProgress.
    float overlayFade() const;
    // How much of the main view shows through: 1 without a sheet.
    float mainViewVisibility() const;
    // The mouse cursor, set only when it differs from the last one set.
    void setCursorKind (juce::MouseCursor::StandardCursorType kind);

    // The settings sheet's rows, its row actions and the report form.
    SettingsFacts settingsFacts() const;
    std::vector<SettingsRow> buildSettingsRows() const { return Hushwarden::buildSettingsRows (settingsFacts()); }
    int findSettingsRow (int kind) const { return Hushwarden::findSettingsRow (buildSettingsRows(), kind); }
    void settingsAction (int kind, int clicks, juce::Point<float> position);
    UpdateStatusCopy updateStatus() const;
    void openReportForm();
    void hideReportForm();
    // Sends the report box's text when it is not blank.
    void sendBug();

    // The parts of the editor, for the parts and for tests.
    HushwardenProcessor& getProcessor() noexcept { return processor; }
    EditorContext& getContext() noexcept { return context; }
    EditorState& getState() noexcept { return state; }
    EditorLayers& getLayers() noexcept { return layers; }
    EditorGestures& getGestures() noexcept { return gestures; }
    EditorAnimations& getAnimations() noexcept { return animations; }
    const AnimationRegistry& getRegistry() const noexcept { return registry; }
    DisplayStates& getDisplayStates() noexcept { return display; }
    FrameClock& getClock() noexcept { return clock; }
    FrameDivider& getDivider() noexcept { return divider; }
    PaintCost& getPaintCost() noexcept { return paintCost; }
    const UI::LookColours& getLook() const noexcept { return look; }
    PresetLibrary& getPresets() noexcept { return presets; }
    PresetBrowser& getBrowser() noexcept { return browser; }
    EditorInput& getInput() noexcept { return input; }
    juce::TextEditor& getReportBox() noexcept { return reportBox; }
    bool hasConsent() const noexcept { return crashReportConsent; }
    const EditorServices& getServices() const noexcept { return environment.services; }
    // The window is shown and not minimised (or the test's stand-in says so).

    // Editors counted as showing, across every instance in the process.
    static int visibleEditorCount() noexcept;
    bool isCountedVisible() const noexcept { return countedVisible; }
    // Repaints the frame tick has asked for so far.
    int paintRequestCount() const noexcept { return paintRequests; }
    int64_t frameCount() const noexcept { return frameCounter; }

private:
    HushwardenProcessor& processor;
    Environment environment;
    FrameClock clock;
    UI::LookColours look;
    EditorState state;
    PresetLibrary presets;
    PresetBrowser browser;
    EditorAnimations animations;
    DisplayStates display;
    EditorContext context;
    EditorLayers layers;
    AnimationRegistry registry;
    EditorGestures gestures;
    EditorInput input { *this };
    FrameDivider divider;
    PaintCost paintCost;
    InteractionWindow interaction;
    BlockCaretLook caretLook;
    GripLook gripLook;
    juce::TextEditor reportBox;
    std::unique_ptr<Standalone::BugReportForm> reportForm;
    bool crashReportConsent = false;
    std::unique_ptr<juce::VBlankAttachment> vblank;

    juce::RangedAudioParameter* modeParameter = nullptr;

    // Frame-tick state.
    int64_t frameCounter = 0;
    bool dirty = true;
    bool countedVisible = false;
    bool minimised = false;  // as the window's peer last reported it
    bool resumePending = false;
    bool firstPaintDone = false;
    double lastIdleRepaint = -1e9;
    int paintRequests = 0;
    ProcessorCounters seen;
    bool onlyAudioWanted = false;
    RepaintRegions regions;
    juce::RectangleList<int> copiedOver;  // what the background leaves out this paint

    bool windowShowing() const;
    bool showingOnScreen() const;
    // The editor has a window and it is hidden or minimised (sheets then open and close at once).
    bool windowHidden() const;
    bool engineHighResolution() const;
    bool showingForGovernor (double now) const;
    // Asks the window to repaint what the tick changed: all of the editor, or the audio's regions.
    void requestRepaint (bool whole);
    void pushPendingBands();
    void stepReportReveal();
    void configureReportBox();
    // The report box's place, font and line pitch for the editor's width.
    void layOutReportBox();
    void configureReportForm();
    float trimDisplayTarget() const;
    float deltaTarget() const;
    int modeTarget() const;
    void restTween (UI::Tween& tween, float value);
    // Hands the help zones the parts they ask: sheets, band card and handles, tilt, meter zones.
    void connectHelp();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HushwardenEditor)
};
}  // namespace Wembrix::Hushwarden

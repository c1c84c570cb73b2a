// The painters the editor calls in each frame, in this order: background, header, picture panel,
// meter column, control strip, overlay sheet and tooltip. Each is an interface with the frame's
// hooks of its part (what it steps, rewinds, snaps or asks to repaint) and the input hooks through
// which the editor's pointer, wheel and key handlers reach it; the editor owns one of each and
// knows nothing of how they draw. Every hook but paint does nothing by default, so a stand-in
// layer (a test's spy) need only draw. The work bands' input (BandInput) is a part of its own
// beside the painters.
#pragma once

#include "editor/DisplayStates.h"
#include "editor/EditorAnimations.h"
#include "editor/EditorState.h"
#include "editor/FrameClock.h"
#include "editor/HelpHooks.h"
#include "look/BackgroundArt.h"
#include "look/SkinColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Wembrix::UI
{
struct BackgroundArtImage;
class BakedLayers;
}  // namespace Wembrix::UI

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;
class PresetLibrary;
class EditorBands;
class EditorGestures;
class HushwardenEditor;

// One pointer event as the input handlers see it.
struct PointerInput
{
    juce::Point<float> position;  // logical pixels of the editor
    bool shift = false;
    bool ctrl = false;  // the command key where the platform has one
    bool rightButton = false;
    int clicks = 1;  // the press's click count (2: second press of a double-click)

    static PointerInput from (const juce::MouseEvent& event);
};

// Editor operations the parts call back into; the editor sets every one.
struct EditorCommands
{
    // Stores the processor's present state as an undo entry; before every edit.
    std::function<void()> pushUndoState;
    // Opens the 250 ms window in which the display treats changes as the editor's own.
    std::function<void()> bumpViewChange;
    // The next eligible frame tick paints; repaint at once.
    std::function<void()> markDirty, repaint;
    // The editor takes the keyboard focus.
    std::function<void()> grabKeyboardFocus;
    // Ends the drag in progress from outside the pointer handlers.
    std::function<void()> endGrip;
};

// What every part of the editor works with: the processor, the look, the view state, the animated
// values and the clock, plus the size and scale of the frame being drawn.
struct EditorContext
{
    HushwardenProcessor& processor;
    const UI::LookColours& look;
    EditorState& state;
    EditorAnimations& animations;
    DisplayStates& display;
    const FrameClock& clock;

    // An animation or a drag runs: idle work (the background's spare render) waits.
    std::function<bool()> busy;
    EditorCommands commands;
    // The background art now drawn (may be null), and whether an output-trim wheel burst is open.
    std::function<const UI::BackgroundArtImage*()> backgroundArt;
    std::function<bool()> trimWheelOpen;
    // The editor's gestures (the band-width wheel) and whether band cards unroll and fold (no
    // window, or its window shows): set by the editor. The work bands' shared parts, made with the
    // layers (null without gestures).
    EditorGestures* gestures = nullptr;
    std::function<bool()> cardsAnimate {};
    std::shared_ptr<EditorBands> bands {};
    // The editor itself, for parts that act on it (the sheets open and close, send a report).
    HushwardenEditor* editor = nullptr;
    // The hover help is due to show (the editor's shouldShowHoverHint).
    std::function<bool()> hoverHintDue {};
    // The editor's presets on disk: the display name, the edited test.
    PresetLibrary* presets = nullptr;
    // The other parts' share of the help zones.
    HelpHooks help {};

    int width = 0, height = 0;  // logical pixels
    float physicalScale = 2.0f;  // 1..4, taken at every paint
    bool tall = true;  // laid out 786 units high

    float unit() const { return (float) width / 1200.0f; }  // one design unit in pixels
    double now() const { return clock.uiNow(); }
};

class EditorLayer
{
public:
    virtual ~EditorLayer() = default;
    virtual void paint (juce::Graphics& g) = 0;
};

// The background art under everything, with its idle render worker.
class BackgroundLayer : public EditorLayer
{
public:
    // Paints, leaving out areas (logical pixels) that later layers copy over with the art under
    // them; true when it left them out (the art was drawn as it is), false when it drew them.
    virtual bool paintLeavingOut (juce::Graphics& g, const juce::RectangleList<int>& areas)
    {
        juce::ignoreUnused (areas);
        paint (g);
        return false;
    }
    // Every frame tick, with the tick's time: adopts or starts a render.
    virtual void frameTick (double now) {}
    // A resize of the window (not the editor's own): the old image may be stretched for a while.
    virtual void noteResize (double now) {}
    // Frames must keep coming: the old image is stretched after a resize, or new art waits to be
    // swapped in.
    virtual bool needsRepaint() const { return false; }
    // The art the editor will show is in place (an off-screen snapshot waits for it).
    virtual bool settled() const { return true; }
    // Joins the render worker; the editor's first step of destruction.
    virtual void stopWork() {}
    // The art now drawn, for painters that composite over it; null when there is none.
    virtual const UI::BackgroundArtImage* art() const { return nullptr; }
};

class HeaderLayer : public EditorLayer
{
public:
    // A digest of everything the header would draw now: when it is unchanged, so are its pixels.
    virtual juce::uint64 contentSignature() { return 0; }
    // Its layers baked onto the art, if any: the background may leave out what they copy.
    virtual UI::BakedLayers* bakedLayers() { return nullptr; }
};

// The picture panel: the picture, its band dots and the band card, and the display bands behind
// them.
class PictureLayer : public EditorLayer
{
public:
    // Once per paint, before the painters: the display bands follow the processor's work bands.
    virtual void syncDisplayBands() {}
    // Once per paint (stepping) and when animations snap to rest (not stepping): the targets of the
    // band-dot, own-curve, card and veil channels.
    virtual void updateBandDots (double now, bool stepping) {}
    // When animations snap to rest: the card's caches and reveal, the picture field's fade.
    virtual void resetAnimations() {}
    // The picture field still fades.
    virtual bool isAnimating() const { return false; }
    // After a hidden period: the painter's step clocks (when set) go back to clock.
    virtual void resume (double clock) {}
    // Drops a hovered or selected band that no longer exists.
    virtual void validateBandSelection() {}
    // The editor starts or stops showing: the engine's display feed runs only while it shows.
    virtual void setShown (bool shown) {}
};

class MeterLayer : public EditorLayer
{
public:
    virtual void resume (double clock) {}
};

class StripLayer : public EditorLayer
{
public:
    // Once per painted frame, before the strip paints: the shown values follow the processor.
    virtual void syncFromProcessor() {}
    // The strip's own reveal and hover channels still move.
    virtual bool isAnimating() const { return false; }
    // A digest of everything the strip would draw now (with the processor's values it follows at
    // the next paint): when it is unchanged, so are its pixels.
    virtual juce::uint64 contentSignature() { return 0; }
    // Its layers baked onto the art, if any: the background may leave out what they copy.
    virtual UI::BakedLayers* bakedLayers() { return nullptr; }
};

// The settings sheet and the preset browser, with their cached images.
class OverlayLayer : public EditorLayer
{
public:
    // Something of the sheets must be drawn again: a delete confirmation ran out, the browser's
    // image is stale.
    virtual bool wantsRepaint (double now) { return false; }
    // On a quiet tick: builds at most one missing cached image.
    virtual void prewarm() {}
    // Once per paint (stepping) and when animations snap to rest (not stepping): the targets of
    // the veil, the rim light and the browser's channels.
    virtual void updateChannels (double now, bool stepping) {}

    // The editor's openOverlay and closeOverlay: the input opens a sheet (1 settings, 2 preset
    // browser) from the header and closes it on Escape and on presses outside it. The sheet's
    // kind lives in EditorState::overlay; a layer without sheets opens none.
    virtual void openOverlay (int kind) {}
    virtual void closeOverlay() {}
    // A press while a sheet is open, at y >= 62 units outside the meter column: the sheet takes it
    // (its presses, or a close when it lies outside the sheet). The pointer handler stops after it
    // and notes the close time when the sheet closed.
    virtual void mouseDown (const PointerInput& input) {}
    // A wheel step while the preset browser is open (deltaY positive away from the user).
    virtual void mouseWheel (const PointerInput& input, float deltaY, bool smooth) {}
    // A key while the preset browser is open; the browser takes every key.
    virtual void keyPressed (const juce::KeyPress& key) {}
    // The mouse cursor over the settings sheet (the pointing hand over its actions).
    virtual juce::MouseCursor::StandardCursorType cursorAt (juce::Point<float> point)
    {
        return juce::MouseCursor::NormalCursor;
    }
    // The help of the open sheet's zone at a point (SheetHelp); empty where none applies.
    virtual HelpHit helpAt (juce::Point<float>) { return {}; }
};

class TooltipLayer : public EditorLayer
{
public:
    virtual bool hintFading() const { return false; }
    // When animations snap to rest: the tooltip shows or hides at once.
    virtual void snap() {}
    // The hover help is due (the sheets' hint lines show it).
    virtual bool hoverHintDue() const { return false; }
    // The settings sheet's hint line: help whose key starts with prefix, at the sheet's opacity,
    // moved down by the sheet's slide.
    virtual void paintSheetHint (juce::Graphics& g, const juce::String& prefix, float opacity, float yOffset) {}
    // The help for the zone under a point (the editor's helpAt), asked on every mouse move.
    virtual HelpHit helpAt (juce::Point<float> point) { return {}; }
    // The hover hint shows now; until then its anchor follows the pointer.
    virtual bool shouldShowHoverHint() { return false; }
};

// The work bands' share of the input: band geometry, the band edits the pointer and keys reach,
// and the drags of the kinds band (2), band-card field (9) and selection rectangle (10). The
// pointer handlers call it at the steps where a press, drag, release, wheel step or hover reaches
// the bands; the default takes nothing.
class BandInput
{
public:
    virtual ~BandInput() = default;

    // The band whose handle lies under p, or -1.
    virtual int bandHandleAt (juce::Point<float> p) { return -1; }
    // The band menu's item under p, or -1 (the menu's band is in InputState::bandMenuBand).
    virtual int bandMenuItemAt (juce::Point<float> p) { return -1; }
    // The band card shows and holds p.
    virtual bool cardContains (juce::Point<float> p) { return false; }
    // The help of the band card's field at p (the shape, the band, the card's own fields); empty
    // on no field.
    virtual HelpHit cardHelpAt (juce::Point<float> p) { return {}; }

    // A press that reached the band card, a band handle or the picture (the pointer handler's
    // steps after the strip): true when taken (a card field, a handle, or a Shift-press in the
    // picture that starts a selection rectangle). A press in the picture that is not taken clears
    // the selection.
    virtual bool mouseDown (const PointerInput& input) { return false; }
    // A drag and the release of the kinds band, band-card field and selection rectangle. The
    // release comes before the undo-drop rule and the reset of the drag state.
    virtual void mouseDrag (const PointerInput& input) {}
    virtual void mouseUp (const PointerInput& input) {}
    // Hover: the band menu's item and the card field under the pointer.
    virtual void mouseMove (const PointerInput& input) {}
    // A wheel step in the picture plot: the width of the band under the pointer or of the
    // selected band. True when taken.
    virtual bool mouseWheel (const PointerInput& input, float deltaY) { return false; }

    // Band edits: a band-menu item applied to a band; a band added at a picture point (the new
    // band, or -1 when none was added); every selected band removed (one undo entry).
    virtual void applyMenuItem (int band, int item) {}
    virtual int addBandAt (juce::Point<float> p) { return -1; }
    virtual void removeSelectedBands() {}
};

struct EditorLayers
{
    std::unique_ptr<BackgroundLayer> background;
    std::unique_ptr<HeaderLayer> header;
    std::unique_ptr<PictureLayer> picture;
    std::unique_ptr<MeterLayer> meters;
    std::unique_ptr<StripLayer> strip;
    std::unique_ptr<OverlayLayer> overlay;
    std::unique_ptr<TooltipLayer> tooltip;
    std::unique_ptr<BandInput> bands;
};

// The editor's painters and the bands' input. A part that is not built yet gets a layer that draws
// nothing and takes no input.
EditorLayers makeEditorLayers (EditorContext& context);
}  // namespace Wembrix::Hushwarden

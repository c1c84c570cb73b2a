// The painters the editor calls in each frame, in this order: background, header, picture panel,
// meter column, control strip, overlay sheet and tooltip. Each is an interface with the frame's
// hooks of its part (what it steps, rewinds, snaps or asks to repaint); the editor owns one of each
// and knows nothing of how they draw. A part not built yet is a layer that draws nothing.
#pragma once

#include "editor/DisplayStates.h"
#include "editor/EditorAnimations.h"
#include "editor/EditorState.h"
#include "editor/FrameClock.h"
#include "editor/HelpHooks.h"
#include "look/BackgroundArt.h"
#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;
class PresetLibrary;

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
    // The hover help is due to show (the editor's shouldShowHoverHint).
    std::function<bool()> hoverHintDue;
    // The editor's presets on disk: the display name, the edited test.
    PresetLibrary* presets = nullptr;
    // The background art now drawn (null before the first), for painters that key on it.
    std::function<const UI::BackgroundArtImage*()> backgroundArt;
    // The other parts' share of the help zones.
    HelpHooks help;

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
    // The art now drawn, or null.
    virtual const UI::BackgroundArtImage* currentArt() const { return nullptr; }
};

class HeaderLayer : public EditorLayer
{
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
    // The help of the open sheet's zone at a point (SheetHelp); empty where none applies.
    virtual HelpText helpAt (juce::Point<float>) { return {}; }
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
};

// The editor's painters. A part that is not built yet gets a layer that draws nothing.
EditorLayers makeEditorLayers (EditorContext& context);
}  // namespace Wembrix::Hushwarden

// The editor's work-band parts and their per-frame steps and painters.
#include "editor/EditorBands.h"

#include "editor/EditorGestures.h"
#include "look/LookMode.h"
#include "picture/BandDots.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
// Members are built in declaration order: editing, then card and menu on top of it, then context
// and hooks. editing therefore reads h.editing before std::move empties h into hooks, and
// reordering the members would hand editing moved-from hooks.
EditorBands::EditorBands (EditorContext& c, EditorGestures& gestures, Hooks h)
    : editing (c, gestures, h.editing), card (editing), menu (editing), context (c), hooks (std::move (h))
{
}

// The glide window is open while the UI clock is before the view-change deadline. The dragged or
// width-wheeled band is passed as active so it never glides. The records and each band's birth
// timer are written in place.
void EditorBands::syncDisplayBands()
{
    DisplayBandFrame frame;
    frame.now = context.now();
    frame.glideWindow = frame.now < context.state.viewChangeDeadline;
    frame.activeBand = editing.activeBandIndex();
    Hushwarden::syncDisplayBands (context.state.displayBands, editing.bands(), frame, context.animations.bands);
}

// sameBand is read before the placement update. The channel animates only when asked to and when
// the card shows the same band as last frame, so a card moving to another band snaps. Starting to
// drag one of its fields snaps the card solid at once. The target is 1 while a field of this band
// is dragged, its menu is open, or the pointer is over the card at its handle with no overlay
// open.
void EditorBands::updateCardChannels (double now, bool animate)
{
    auto& state = context.state;
    const int f = editing.cardBand();
    const bool sameBand = state.bands.cardPlacement.lastFrameBand == f;
    card.updatePlacement (now, animate);
    state.cardBand = f;
    if (f < 0)
        return;
    const bool dragging = state.drag.kind == dragCardField && state.drag.index == f;
    const bool hovering = state.overlay == overlayNone && card.bandCardAtHandle().contains (state.pointer.position);
    const float target = dragging || state.input.bandMenuBand == f || hovering ? 1.0f : 0.0f;
    context.animations.cardSolid.retarget (target, now, animate && sameBand && ! (dragging && target > 0.5f));
}

// Records marked unfilled take the processor's bands on the next sync with no glide or fade.
void EditorBands::resetAnimations()
{
    for (auto& record : context.state.displayBands)
        record.initialised = false;
    context.state.bands.cardPlacement.valid = false;
    overlay.reset (editing.cardBand(), context.animations.cardReveal);
}

DSP::WorkBand EditorBands::displayBand (int band) const
{
    return Hushwarden::displayBand (context.state.displayBands, band, editing.bands());
}

juce::Point<float> EditorBands::bandDotPosition (int band) const
{
    return BandGeometry::handlePosition (editing.width(), displayBand (band));
}

// An empty animates hook counts as animating. The card at the handle uses the stored band's
// handle, while the drawn card follows the displayed dot, which may be gliding. The content is
// filled only while a band has a card. Hover is cleared under an overlay, and solo reads bit f of
// the processor's listen mask.
void EditorBands::paintPictureOverlay (juce::Graphics& g)
{
    const auto& state = context.state;
    UI::BandCardFrame frame;
    frame.cardBand = editing.cardBand();
    frame.animate = hooks.animates ? hooks.animates() : true;
    frame.visibility = mainViewVisibility();
    frame.now = context.now();
    frame.width = editing.width();
    const int f = frame.cardBand;
    if (f >= 0)
    {
        frame.cardAtHandle = card.bandCardBounds (editing.bandHandlePosition (f));
        frame.dot = bandDotPosition (f);
        frame.card = card.bandCardBounds (frame.dot);
        auto& content = frame.content;
        content.band = f;
        content.record = editing.band (f);
        content.hoveredField = state.overlay != overlayNone ? -1 : state.bands.hoveredCardField;
        content.draggedField =
            state.drag.kind == dragCardField && state.drag.index == f ? state.bands.cardDrag.field : -1;
        content.solo = (context.processor.bandListenMask.load() & (1 << f)) != 0;
        content.texts = card.valueTexts();
    }
    auto& animations = context.animations;
    overlay.paint (g, context.look.skin, frame, { animations.cardReveal, animations.cardFold, animations.cardSolid });
}

void EditorBands::paintRubberBand (juce::Graphics& g)
{
    UI::paintRubberBand (g, context.look.skin, context.state.input.rubberRect, editing.width());
}

// The index is clamped only to read a record. An out-of-range band draws at full presence and is
// highlighted only if it equals the active band. In range, a band is highlighted when its
// selection bit is set or it is the active band.
void EditorBands::paintBandDot (juce::Graphics& g, int i, const DSP::WorkBand& band)
{
    const auto& state = context.state;
    const bool inRange = i >= 0 && i < DSP::workBandCount;
    const auto& record = state.displayBands[(size_t) std::clamp (i, 0, DSP::workBandCount - 1)];
    UI::BandDotLook look;
    look.presence = inRange && record.initialised ? record.presence : 1.0f;
    look.highlighted = (inRange && ((editing.selectionMask() >> i) & 1) != 0) || i == editing.activeBandIndex();
    look.on = band.on != 0;
    look.hovered = state.overlay == overlayNone && editing.bandHandleAt (state.pointer.position) == i;
    look.target = band.target;
    look.accent = context.look.palette.accent;
    UI::paintBandDot (g, BandGeometry::handlePosition (editing.width(), band), editing.width(), look);
}

// A menu whose band is no longer active is closed here, during the paint, and nothing is drawn.
void EditorBands::paintBandMenu (juce::Graphics& g)
{
    const auto& input = context.state.input;
    if (input.bandMenuBand < 0)
        return;
    if (! editing.isActive (input.bandMenuBand))
    {
        editing.closeBandMenu();
        return;
    }
    BandMenuView view;
    view.width = editing.width();
    view.anchor = input.bandMenuAnchor;
    view.hoverItem = input.bandMenuHoverItem;
    view.band = editing.band (input.bandMenuBand);
    view.sampleRate = context.processor.getSampleRate();
    menuPainter.paint (g, context.look, view);
}
}  // namespace Wembrix::Hushwarden

// The frame tick and the frame paint: what advances on every vertical blank, the idle governor,
// the paint request through the frame divider, and the painters in their order.
#include "editor/HushwardenEditor.h"

#include "look/BakedLayers.h"
#include "look/ImageEffects.h"
#include "shell/HushwardenProcessor.h"

#include <array>

namespace Wembrix::Hushwarden
{
namespace
{
constexpr double hiddenRepaintMs = 500.0;  // a hidden editor paints twice a second
constexpr double pointerShowsMs = 2000.0;  // recent pointer input counts as showing
constexpr double unsetTickInterval = 8.33;
}  // namespace

void HushwardenEditor::onVBlank (double seconds)
{
    clock.noteVBlank (seconds * 1000.0);
    onFrame();
}

bool HushwardenEditor::windowShowing() const
{
    return environment.windowShowing ? environment.windowShowing() : showingOnScreen();
}

// Component::isShowing asks the window system whether the window is minimised, on X11 a round trip
// to the server on every call. A round trip reads the input events waiting on the connection into
// the client's queue, and a host's run loop, which waits on the connection, then sees nothing to
// dispatch until the next event comes in: asked every frame, clicks and keys would go unhandled
// while the editor animates. The minimised state comes from the peer's notice instead.
bool HushwardenEditor::showingOnScreen() const
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return getPeer() != nullptr && ! minimised;
}

void HushwardenEditor::minimisationStateChanged (bool isNowMinimised) { minimised = isNowMinimised; }

bool HushwardenEditor::showingForGovernor (double now) const
{
    return windowShowing() || now - state.pointer.lastInput < pointerShowsMs;
}

void HushwardenEditor::requestRepaint (bool whole)
{
    ++paintRequests;
    const PartSignatures now { layers.header->contentSignature(), layers.strip->contentSignature() };
    if (whole)
    {
        regions.whole (getWidth(), getHeight(), now);
        repaint();
        return;
    }
    for (const auto& area : regions.audioOnly (getWidth(), getHeight(), now))
        repaint (area);
}

void HushwardenEditor::pushPendingBands()
{
    if (! processor.hostsHushwardenKind())
        return;
    for (int band = 0; band < DSP::workBandCount; ++band)
        if (processor.bandGripCount (band) > 0 && processor.bandHostWritePending (band))
            processor.pushWorkBandToHost (band, false);
}

void HushwardenEditor::stepReportReveal()
{
    auto& report = state.report;
    if (! report.revealPending)
        return;
    report.reveal.valueAt (uiNow(), Profiles::reportReveal);
    if (! report.open || state.overlay != overlaySettings)
    {
        report.revealPending = false;
        return;
    }
    if (! report.reveal.isMoving() && report.revealReady)
    {
        report.revealPending = false;
        reportBox.setVisible (true);
        reportBox.grabKeyboardFocus();
        repaint();
    }
}

void HushwardenEditor::onFrame()
{
    const double now = clock.currentTime();
    ++frameCounter;
    clock.noteTick (now);
    gestures.frameTick (now);
    input.frameTick (now);
    processor.uiHeartbeatMs = now;
    pushPendingBands();
    stepReportReveal();
    layers.background->frameTick (now);
    // File work (the factory presets and the marker) stays off the paint path.
    if (firstPaintDone)
        markFirstOpen();

    const bool showing = showingForGovernor (now);
    if (showing != countedVisible)
        onVisibilityChange (showing);
    if (! showing)
    {
        if (now - lastIdleRepaint < hiddenRepaintMs)
            return;
        lastIdleRepaint = now;
        dirty = false;
        requestRepaint (true);
        return;
    }

    const bool wasDirty = dirty;
    const bool wanted = dirty || needsRepaint();
    divider.countFrame();
    if (! wanted)
    {
        prewarmOverlayArt();
        // Every eighth quiet tick lets the divider settle without painting.
        if (frameCounter % 8 != 0)
            return;
    }

    FrameDivider::Tick tick;
    tick.now = now;
    tick.budget = clock.budget();
    tick.editors = std::max (1, visibleEditorCount());
    tick.interacting = interaction.active (now, interaction.on && isAnimating(), state.pointer.inside);
    tick.repaintWanted = wanted;
    if (! divider.admit (tick, paintCost))
        return;

    dirty = false;
    divider.notePaintRequest (now, tick.budget);
    // An open or fading sheet covers the picture with what it shows: the whole editor.
    const bool sheet = state.overlay != overlayNone || display.closeFading;
    requestRepaint (wasDirty || ! wanted || ! onlyAudioWanted || sheet);
    divider.probe (tick, paintCost);
}

void HushwardenEditor::prewarmOverlayArt() { layers.overlay->prewarm(); }

void HushwardenEditor::paint (juce::Graphics& g)
{
    clock.beginPaint();
    // A painter that throws must not freeze later timing at this frame.
    const juce::ScopeGuard endFrame { [this] { clock.endPaint(); } };

    layers.picture->syncDisplayBands();
    stepDisplayStates();
    context.physicalScale = UI::physicalScale (g);
    if (resumePending)
    {
        resumePending = false;
        const double interval = clock.tickInterval > 0.0 ? clock.tickInterval : unsetTickInterval;
        layers.picture->resume (clock.frameTime - interval);
        layers.meters->resume (clock.frameTime - interval);
    }

    const double start = clock.currentTime();
    const auto draw = [&g] (EditorLayer& layer)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        layer.paint (g);
    };
    // The art under what the header's and the strip's baked layers copied on the last frame is
    // left out: they copy the same pixels over it, and draw the art into what they no longer copy.
    const auto bakes = std::array<UI::BakedLayers*, 2> { layers.header->bakedLayers(), layers.strip->bakedLayers() };
    copiedOver.clear();
    for (auto* bake : bakes)
        if (bake != nullptr)
            copiedOver.add (bake->reserveCopiedAreas());
    bool leftOut = false;
    {
        const juce::Graphics::ScopedSaveState saved (g);
        leftOut = layers.background->paintLeavingOut (g, copiedOver);
    }
    if (! leftOut)
        for (auto* bake : bakes)
            if (bake != nullptr)
                bake->releaseReserved();
    draw (*layers.header);
    draw (*layers.picture);
    draw (*layers.meters);
    layers.strip->syncFromProcessor();
    stepModeSwitch();
    draw (*layers.strip);
    draw (*layers.overlay);
    draw (*layers.tooltip);

    const double paintMs = clock.currentTime() - start;
    paintCost.record (paintMs);
    if (environment.services.logPaintStats)
        environment.services.logPaintStats (*this, paintMs);
    firstPaintDone = true;
}
}  // namespace Wembrix::Hushwarden

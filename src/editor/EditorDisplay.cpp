// Stepping the animation channels and the hand-stepped display states once per paint, snapping
// them all to rest, and the questions the frame tick asks about motion.
#include "editor/HushwardenEditor.h"

#include "look/LookMode.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
namespace
{
// bumpViewChange sets state.viewChangeDeadline to now + 250 ms, and bandDotsMoving reports motion
// until then. A view change therefore keeps the frame tick animating for a quarter second even
// when no band is moving.
constexpr double viewChangeMs = 250.0;
}  // namespace

float HushwardenEditor::trimDisplayTarget() const
{
    // The target is 1 while the trim is dragged or a trim wheel burst is open, and 0 otherwise.
    // stepTrim eases display.trimDisplay toward it, and isAnimating stays true until the two are
    // equal.
    return state.drag.kind == dragTrim || gestures.trim.wheelActive ? 1.0f : 0.0f;
}

// The target is 1 when slot 0's delta is at least 1 and 0 otherwise. For example, a delta of 3
// gives 1 and a delta of 0 gives 0.
float HushwardenEditor::deltaTarget() const { return processor.getRack().slots[0].delta.load() >= 1 ? 1.0f : 0.0f; }

int HushwardenEditor::modeTarget() const
{
    // The host parameter is preferred. Without one, the value falls back to slot 0's
    // macroTarget[10].
    const float value =
        modeParameter != nullptr ? modeParameter->getValue() : processor.getRack().slots[0].macroTarget[10].load();
    return DisplayStates::modeIndex (value);
}

void HushwardenEditor::stepOverlayOpen() { display.stepOverlayOpen (uiNow()); }

void HushwardenEditor::stepOverlayCloseFade() { display.stepOverlayCloseFade (uiNow()); }

void HushwardenEditor::stepTrimDisplay()
{
    // The last argument is true only when the editor has a peer but is not on screen, for example
    // when minimised. With no peer it is false.
    display.stepTrim (uiNow(), trimDisplayTarget(), getPeer() != nullptr && ! showingOnScreen());
}

void HushwardenEditor::stepModeSwitch() { display.stepMode (uiNow(), modeTarget()); }

void HushwardenEditor::stepDisplayStates()
{
    // One timestamp serves the calls that take it explicitly; the step helpers read uiNow
    // themselves.
    const double now = uiNow();
    stepOverlayOpen();
    stepOverlayCloseFade();
    stepTrimDisplay();
    // These two calls step with true here. resetAnimations makes the same calls with false.
    layers.picture->updateBandDots (now, true);
    layers.overlay->updateChannels (now, true);
    display.stepDelta (now, deltaTarget());
    registry.step (now);
}

// Retargets the tween to value with the flag false; resetAnimations uses this to settle each tween
// it resets.
void HushwardenEditor::restTween (UI::Tween& tween, float value) { tween.retarget (value, uiNow(), false); }

void HushwardenEditor::resetAnimations()
{
    const double now = uiNow();
    registry.snap();
    layers.picture->updateBandDots (now, false);
    layers.overlay->updateChannels (now, false);
    layers.picture->resetAnimations();
    // The delta display is set straight to its target, so deltaSettled holds at once.
    display.delta = deltaTarget();

    const auto& meter = processor.meter;
    // Each clip tween rests at 1 while that meter's clip hold is still positive, so a reset does
    // not blank a live clip mark.
    restTween (animations.clipRed, meter.clipHold > 0.0f ? 1.0f : 0.0f);
    restTween (animations.clipRedLeft, meter.clipHoldLeft > 0.0f ? 1.0f : 0.0f);
    restTween (animations.clipRedRight, meter.clipHoldRight > 0.0f ? 1.0f : 0.0f);
    // The rim breath and the veil rest fully up while a sheet is open and at 0 when none is.
    const float sheetOpen = state.overlay != overlayNone ? 1.0f : 0.0f;
    restTween (animations.paneRimBreath, sheetOpen);
    restTween (animations.veil, sheetOpen);
    restTween (animations.plateLight, 1.0f);

    for (auto& knob : state.strip.knob)
        knob = {};
    for (auto& value : state.strip.row)
        value = { StripShown::rowUnset };

    // These negative sentinels disarm the checks below them. A placedBand of -1 makes
    // bandJustPlaced false, and an overlayProgress of 1 clears isAnimating's overlay test.
    display.mode = -1.0f;
    display.modeStart = -1.0;
    state.placedBand = -1;
    state.placedTime = -1.0;
    state.viewChangeDeadline = -1.0;
    display.overlayProgress = 1.0f;
    display.overlayStart = -1.0;
    display.closeFading = false;
    display.closeVisibility = 0.0f;
    display.closingKind = 0;
    layers.tooltip->snap();
    // The trim display is matched to its target, so isAnimating's trim comparison is false right
    // after a reset.
    display.trimDisplay = trimDisplayTarget();
    interaction.on = false;
}

bool HushwardenEditor::isAnimating()
{
    const double now = uiNow();
    // The result is true as soon as any single source of motion is still running: channels, delta,
    // drags, mode switch, band dots, tooltip, overlay, picture, trim or strip.
    return anyChannelMoving (now) || ! display.deltaSettled (deltaTarget()) || anyDragActive() || display.modeRunning()
        || bandDotsMoving() || layers.tooltip->hintFading()
        || (state.overlay != overlayNone && display.overlayProgress < 1.0f) || display.closeFading
        || layers.picture->isAnimating() || display.trimDisplay != trimDisplayTarget() || layers.strip->isAnimating();
}

bool HushwardenEditor::bandDotsMoving() const
{
    for (const auto& band : state.displayBands)
        if (band.isMoving())
            return true;
    // After every band has settled, motion still counts until the deadline from bumpViewChange.
    return uiNow() < state.viewChangeDeadline;
}

bool HushwardenEditor::bandJustPlaced (double windowMs) const
{
    // Negative sentinels, as left by resetAnimations, mean no band was placed.
    if (state.placedBand < 0 || state.placedTime < 0.0)
        return false;
    // In skin 16, the band whose card is shown never counts as just placed.
    if (UI::isSkin16() && state.placedBand == state.cardBand)
        return false;
    // For example, a band placed at 1000 ms with windowMs 300 counts as just placed until 1300 ms.
    return uiNow() < state.placedTime + windowMs;
}

double HushwardenEditor::bumpViewChange()
{
    state.viewChangeDeadline = uiNow() + viewChangeMs;
    return state.viewChangeDeadline;
}
}  // namespace Wembrix::Hushwarden

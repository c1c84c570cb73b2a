// A press: the zones of the window tested in their order (band menu, logo, sheets, header,
// "frozen" label, "sc", strip, band card and handles, picture, meter column), and the strip's
// controls.
#include "editor/EditorInput.h"

#include "editor/HushwardenEditor.h"
#include "look/LookMode.h"
#include "shell/HushwardenProcessor.h"
#include "shell/UnitVocabulary.h"
#include "shell/ValueMappings.h"
#include "shell/WorkBandAccess.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
// Each set bit of multiDragMask is a gripped work band: a mask of 0b101 releases bands 0 and 2.
// The mask is cleared afterwards, so no band is released twice.
void EditorInput::releaseMultiDrag()
{
    auto& mask = state.drag.multiDragMask;
    for (int band = 0; band < DSP::workBandCount; ++band)
        if ((mask >> band) & 1)
            editor.getProcessor().gripBand (band, false);
    mask = 0;
}

// The close time feeds mouseDown's double-click rule, so the second click of a double-click does
// not act on whatever lay under the sheet.
void EditorInput::closeOverlayByPress()
{
    editor.getLayers().overlay->closeOverlay();
    state.input.overlayClosedAt = now();
}

// Drag state is reset first. Zones are then tested in a fixed order, and each branch returns once
// it takes the press, so the first zone that matches wins where zones overlap.
void EditorInput::mouseDown (const juce::MouseEvent& event)
{
    const auto input = PointerInput::from (event);
    const auto p = input.position;
    auto& layers = editor.getLayers();
    auto& in = state.input;
    const double time = now();
    editor.markInteraction();
    state.pointer.lastInput = time;
    // The second press of a double-click: the logo's link must not open.
    if (input.clicks > 1)
        in.logoOpenAt = -1.0;

    // A band drag that never saw its release still holds grips.
    if (state.drag.multiDragMask != 0)
        releaseMultiDrag();
    resetDrag();
    in.abCopyPressed = false;
    in.rubberRect = {};
    in.pictureHintMuted = false;
    gestures.endWidthWheel();

    // An open band menu takes the whole press and closes. An item is applied only if the press
    // hits one and the band still has a frequency above zero in slot 0.
    if (in.bandMenuBand >= 0)
    {
        const int band = in.bandMenuBand;
        in.bandMenuBand = -1;
        in.bandMenuHoverItem = -1;
        in.menuClosedAt = time;
        clearHelp();
        const int item = layers.bands->bandMenuItemAt (p);
        if (item >= 0 && DSP::workBand (editor.getProcessor().getRack(), 0, band).hz > 0.0f)
            layers.bands->applyMenuItem (band, item);
        repaint();
        return;
    }
    // A second click that lands within the double-click time of a menu or overlay closing is
    // dropped.
    if (input.clicks > 1 && (time - in.menuClosedAt < doubleClickMs() || time - in.overlayClosedAt < doubleClickMs()))
        return;

    const bool sheet = state.overlay != overlayNone;
    // The logo press only arms dragLogo with its press point. A band handle drawn over the
    // wordmark takes the press instead.
    if (! sheet && UI::containsHalfOpen (zone (Zones::wordmark), p) && layers.bands->bandHandleAt (p) < 0)
    {
        clearHelp();
        state.drag.kind = dragLogo;
        state.drag.pressPoint = p;
        return;
    }
    clearHelp();

    // With a sheet open, presses below the header go to the overlay, except in the meter column.
    // If the overlay closed itself, its close time is recorded for the double-click rule.
    if (sheet && p.y >= Zones::headerHeight * unit() && ! UI::containsHalfOpen (zone (MeterZones::column), p))
    {
        layers.overlay->mouseDown (input);
        if (state.overlay == overlayNone)
            in.overlayClosedAt = now();
        repaint();
        return;
    }

    if (pressHeader (input))
        return;

    if (! sheet && UI::containsHalfOpen (frozenLabelBounds(), p))
    {
        startTip (frozenLabelBounds(), p, PressTip::zone);
        state.frozen = false;
        editor.markDirty();
        repaint();
        return;
    }

    // The sc button starts a duck drag from slot 0's duck value, clamped to 0..1. The undo state
    // is pushed before the drag changes anything.
    if (UI::containsHalfOpen (zone (Zones::scButton), p))
    {
        recordPressTime (context.animations.scPressFlash, context.now(), pressFlashWindowMs);
        startTip (zone (Zones::scButton), p, PressTip::scButton);
        pushUndoState();
        auto& drag = state.drag;
        drag.kind = dragDuck;
        drag.index = 100;
        drag.pressPoint = p;
        drag.startValue = std::clamp (editor.getProcessor().getRack().slots[0].duck.load(), 0.0f, 1.0f);
        editor.markDirty();
        return;
    }

    const auto layout = stripLayoutOf (context);
    if (layout.contains (p))
    {
        startTip ({}, p, PressTip::stripControl);
        clickStripControl (layout.controlAt (p), input, layout);
        repaint();
        return;
    }

    if (layers.bands->mouseDown (input))
        return;
    // A press on the picture that the bands did not take clears both the single and the multi-band
    // selection. On skin 16 the picture panel counts as picture too.
    if (UI::containsHalfOpen (zone (Zones::pictureBounds), p)
        || (UI::isSkin16() && UI::containsHalfOpen (zone (Zones::picturePanel), p)))
    {
        state.selectedBand = -1;
        state.selectedBandsMask = 0;
    }

    // Every press that gets this far reaches the meters, including the picture presses above.
    meters.press (input);
}

// Returns true when the header took the press, which ends mouseDown.
bool EditorInput::pressHeader (const PointerInput& input)
{
    const auto p = input.position;
    auto& processor = editor.getProcessor();
    auto& overlay = *editor.getLayers().overlay;
    const auto in = [&] (juce::Rectangle<float> r) { return UI::containsHalfOpen (zone (r), p); };

    if (in (Zones::previousArrow) || in (Zones::nextArrow))
    {
        editor.getBrowser().stepPreset (in (Zones::previousArrow) ? -1 : 1);
        repaint();
        return true;
    }
    if (in (Zones::nameBar))
    {
        if (state.overlay == overlayBrowser)
            closeOverlayByPress();
        else
            overlay.openOverlay (overlayBrowser);
        repaint();
        return true;
    }
    auto& slot = processor.getRack().slots[0];
    if (in (Zones::abCopyArrow))
    {
        // The copy direction is taken from the A/B side that is active before abCompare(true)
        // runs.
        state.input.abCopyDirection = ! slot.abActive;
        pushUndoState();
        processor.abCompare (true);
        state.drag.kind = dragAbCopy;
        state.drag.pressPoint = p;
        state.input.abCopyPressed = true;
        context.animations.abCopyFlash = -1.0;
        context.animations.abCopiedReceipt = context.now();
        editor.markDirty();
        repaint();
        return true;
    }
    if (in (Zones::abLetters))
    {
        // The letters split at letterBFrom. Pressing the letter already active does nothing unless
        // shift is held. A real switch also clears the band listen mask.
        const bool pressedB = p.x >= Zones::letterBFrom * unit();
        if (input.shift || pressedB != slot.abActive)
        {
            pushUndoState();
            editor.bumpViewChange();
            processor.bandListenMask.store (0);
            processor.abCompare (input.shift);
        }
        repaint();
        return true;
    }
    if (in (Zones::settingsButton))
    {
        if (state.overlay == overlaySettings)
            closeOverlayByPress();
        else
            overlay.openOverlay (overlaySettings);
        repaint();
        return true;
    }
    if (in (Zones::freezeButton))
    {
        state.frozen = ! state.frozen;
        editor.markDirty();
        repaint();
        return true;
    }
    return false;
}

void EditorInput::clickStripControl (int control, const PointerInput& input, const UI::StripPanelLayout& layout)
{
    auto& processor = editor.getProcessor();
    auto& slot = processor.getRack().slots[0];
    auto& drag = state.drag;
    const double ui = context.now();
    switch (control)
    {
        case UI::stripStereo:
        {
            // Macro 4's 0..1 value maps to three modes; the factor 2.99 keeps 1.0 at mode 2 rather
            // than 3, and 0.5 gives 1.495, so mode 1.
            const int mode = std::clamp ((int) (strip.macroValue (4) * 2.99f), 0, 2);
            pushUndoState();
            // Shift steps backwards: mode 0 goes to 2. The new mode is written at the middle of
            // its third, so mode 2 becomes 2.5/3, about 0.833.
            const int next = input.shift ? (mode + 2) % 3 : (mode + 1) % 3;
            strip.setSlotParamInGesture (4, ((float) next + 0.5f) / 3.0f);
            return;
        }
        case UI::stripMode:
        {
            // The half is clamped to at least 0. Pressing the half already shown returns before
            // the undo push. Otherwise the value is the centre of the half: half 1 gives 0.75.
            const int half = std::max (0, switchHalfAt (layout.control (UI::stripMode), input.position));
            if (half == DisplayStates::modeIndex (strip.macroValue (10)))
                return;
            pushUndoState();
            strip.setSlotParamInGesture (10, ((float) half + 0.5f) * 0.5f);
            return;
        }
        case UI::stripDelta:
            recordPressTime (context.animations.keyPressFlash[0], ui, pressFlashWindowMs);
            // Passes true when the delta value is below 1, which toggles delta.
            processor.setDelta (slot.delta.load() < 1);
            return;
        case UI::stripBypass:
            recordPressTime (context.animations.keyPressFlash[1], ui, pressFlashWindowMs);
            processor.setBypass (! slot.bypass.load());
            return;
        case UI::stripTilt:
            // A slope gesture begins only when the tilt press reports a slope index of 0 or more.
            if (const int s = tilt.press (input, layout); s >= 0)
                gestures.ledger.begin (parameters.slope (s), GestureOwner::drag);
            return;
        case UI::stripOut: meters.startTrimDrag (input.position, 2); return;
        default: break;
    }
    // All other controls are treated as knobs. Controls with no macro slot, and the max-cut
    // control, are ignored.
    const int macro = UI::knobSlotOf (control);
    if (macro < 0 || macro >= DSP::macroCount || control == UI::stripMaxCut)
        return;
    // The grab flash is indexed from stripAmount, so only controls from stripAmount to
    // stripSensitivity get one.
    if (control >= UI::stripAmount && control <= UI::stripSensitivity)
        recordPressTime (context.animations.knobGrab[(size_t) (control - UI::stripAmount)], ui, knobGrabWindowMs);
    pushUndoState();
    drag.kind = dragKnob;
    drag.index = macro;
    drag.pressPoint = input.position;
    // The drag starts from the display value, not the raw slot value.
    drag.startValue = DSP::displayValue (macro, strip.macroValue (macro));
    gestures.ledger.begin (parameters.macro (macro), GestureOwner::drag);
}
}  // namespace Wembrix::Hushwarden

// The wheel (the preset list, a band's width, the output trim, the strip's knobs and tilt slopes)
// and the keys (Escape, Delete, the browser's keys, undo and redo).
#include "editor/EditorInput.h"

#include "editor/HushwardenEditor.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// For example, steps 400 ms apart on one knob stay in one undo entry, and a step 700 ms after the
// last one pushes a new entry.
constexpr double wheelGroupMs = 600.0;  // a pause longer than this starts a new undo entry
}  // namespace

// The interaction and the pointer's last-input time are set before any early return, so even an
// ignored wheel counts as input. The browser sheet takes the wheel only over its list, and any
// other open sheet swallows it. With no sheet open, the bands get the first chance over the
// picture and the strip gets the rest.
void EditorInput::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto input = PointerInput::from (event);
    editor.markInteraction();
    state.pointer.lastInput = now();
    auto& layers = editor.getLayers();

    if (state.overlay == overlayBrowser)
    {
        // A step with zero vertical delta is not passed on to the list.
        if (UI::containsHalfOpen (zone (Zones::browserList), input.position) && wheel.deltaY != 0.0f)
            layers.overlay->mouseWheel (input, wheel.deltaY, wheel.isSmooth);
        return;
    }
    if (state.overlay != overlayNone)
        return;
    // The bands layer returns true only when it used the step; otherwise the wheel falls through
    // to the strip.
    if (UI::containsHalfOpen (zone (Zones::pictureBounds), input.position)
        && layers.bands->mouseWheel (input, wheel.deltaY))
        return;
    wheelStrip (input, wheel);
}

// An undo state is pushed only when the control changes or the pause since the last step exceeds
// wheelGroupMs. The time is refreshed on every step, so a steady stream of steps on one control
// stays one entry however long it lasts.
void EditorInput::groupWheelUndo (int key)
{
    auto& in = state.input;
    const double time = now();
    if (key != in.wheelUndoKey || time - in.wheelUndoTime > wheelGroupMs)
        pushUndoState();
    in.wheelUndoKey = key;
    in.wheelUndoTime = time;
    state.lastWheelSlot = key;
    state.lastWheelTime = context.now();
}

void EditorInput::wheelStrip (const PointerInput& input, const juce::MouseWheelDetails& wheel)
{
    const auto layout = stripLayoutOf (context);
    // Zero and non-finite deltas are dropped here, so no step below sees NaN.
    if (! layout.contains (input.position) || wheel.deltaY == 0.0f || ! std::isfinite (wheel.deltaY))
        return;
    const int control = layout.controlAt (input.position);
    // For knobs and slopes only the direction of deltaY counts; the output trim alone uses the
    // size of a smooth delta.
    const float sign = wheel.deltaY > 0.0f ? 1.0f : -1.0f;

    if (control == UI::stripOut)
    {
        // A smooth wheel scales the delta, so deltaY 0.05 with step 0.5 gives 0.05 x 8 x 0.5 =
        // 0.2. A notched wheel moves a whole step: 0.5, or 0.1 with Ctrl.
        const float step = input.ctrl ? 0.1f : 0.5f;
        meters.wheelOutputTrim (wheel.isSmooth ? wheel.deltaY * 8.0f * step : sign * step);
        return;
    }
    if (control == UI::stripTilt)
    {
        const int s = UI::tiltSlopeHit (layout, input.position);
        // A negative index means the pointer is on the tilt control but not on any slope.
        if (s < 0)
            return;
        const float present = tilt.slopeValue (s);
        // Slopes stay in -1..1 and move by 0.04, or 0.01 with Ctrl. At a limit the clamped value
        // equals the present one, and the step returns before any undo entry is pushed.
        const float v = std::clamp (present + sign * (input.ctrl ? 0.01f : 0.04f), -1.0f, 1.0f);
        if (v == present)
            return;
        // Slope undo keys are TiltSection::dragBase plus the slope index; the knob steps below use
        // the bare macro slot.
        groupWheelUndo (TiltSection::dragBase + s);
        tilt.wheelSlope (s, v);
        return;
    }
    const int macro = UI::knobSlotOf (control);
    if (macro < 0 || macro >= DSP::macroCount)
        return;
    groupWheelUndo (macro);
    // The step acts on the value as shown (SENSITIVITY runs inverted).
    const float step = sign * (input.ctrl ? 0.005f : 0.02f);
    // The stored value is mapped to its shown form, stepped, clamped to 0..1 and mapped back with
    // the same displayValue. For the inverted SENSITIVITY slot, a wheel step up therefore raises
    // the shown value and lowers the stored one.
    const float shown = std::clamp (DSP::displayValue (macro, strip.macroValue (macro)) + step, 0.0f, 1.0f);
    strip.setSlotParamInGesture (macro, DSP::displayValue (macro, shown));
    repaint();
}

// The checks run in order. An open band menu takes Escape first. With no sheet open, Escape clears
// the selection and Delete or Backspace removes the selected bands. The browser takes every key,
// and Escape closes a sheet or the report form. Command+Z undoes, or redoes with Shift, only with
// no sheet or the settings sheet open. A false return leaves the key unhandled.
bool EditorInput::keyPressed (const juce::KeyPress& key)
{
    editor.markInteraction();
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isAnyModifierKeyDown();
    const int code = key.getKeyCode();
    const bool escape = plain && code == juce::KeyPress::escapeKey;
    auto& in = state.input;
    auto& layers = editor.getLayers();

    if (in.bandMenuBand >= 0 && escape)
    {
        in.bandMenuBand = -1;
        in.bandMenuHoverItem = -1;
        repaint();
        return true;
    }
    if (state.overlay == overlayNone)
    {
        // Escape counts as handled whenever a card is shown or any band is selected, and it clears
        // both selection fields.
        if (escape && (state.cardBand >= 0 || state.selectedBand >= 0 || state.selectedBandsMask != 0))
        {
            state.selectedBand = -1;
            state.selectedBandsMask = 0;
            repaint();
            return true;
        }
        if (plain && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
            && selectionMask (state, editor.getProcessor()) != 0)
        {
            layers.bands->removeSelectedBands();
            return true;
        }
    }
    if (state.overlay == overlayBrowser)
    {
        layers.overlay->keyPressed (key);
        return true;
    }
    if (escape)
    {
        // With no sheet open, a plain Escape that reached this point is left unhandled.
        if (state.overlay == overlayNone)
            return false;
        if (state.report.open)
            editor.onReportEscape();
        else
            layers.overlay->closeOverlay();
        return true;
    }
    // The key code is upper-cased so Z and z both match.
    const bool undoKey = mods.isCommandDown() && juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code) == 'Z';
    if (undoKey && (state.overlay == overlayNone || state.overlay == overlaySettings))
    {
        // Any width-wheel gesture in progress is ended before the undo or redo runs.
        gestures.endWidthWheel();
        if (mods.isShiftDown())
            redo();
        else
            undo();
        return true;
    }
    return false;
}
}  // namespace Wembrix::Hushwarden

// A drag by its kind, and the release that ends it: gestures closed, the click that did not move
// giving its undo snapshot back, the drag state reset.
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
// Both the duck drag and the knob drag compute startValue - dy * speed / (22 * c()). For example,
// with c() = 10, moving 110 px up at full speed adds 0.5.
constexpr float knobTravelC = 22.0f;  // a full sweep takes 22c of vertical travel
}  // namespace

void EditorInput::mouseDrag (const juce::MouseEvent& event)
{
    const auto input = PointerInput::from (event);
    const auto p = input.position;
    auto& drag = state.drag;
    // The count and the time of this input feed showingForGovernor. Pointer input within the last
    // 2000 ms counts as the editor showing.
    ++state.pointer.dragEvents;
    state.pointer.lastInput = now();
    // Holding ctrl slows the duck and the wide trim mode to a quarter.
    const float speed = input.ctrl ? 0.25f : 1.0f;
    // moved latches once the pointer strays more than 1 px on either axis from the press point.
    // Nothing here sets it back to false.
    if (std::abs (p.x - drag.pressPoint.x) > 1.0f || std::abs (p.y - drag.pressPoint.y) > 1.0f)
        drag.moved = true;
    // dy is measured from the press point, not from the last event. Each step recomputes from
    // startValue, so steps never accumulate.
    const float dy = p.y - drag.pressPoint.y;
    auto& slot = editor.getProcessor().getRack().slots[0];

    switch (drag.kind)
    {
        case dragBand:
        case dragCardField:
        case dragSelection:
            // Nothing reaches a band before the pointer has moved: a click never changes a band
            // without the undo entry that the release would otherwise drop.
            if (drag.moved)
                editor.getLayers().bands->mouseDrag (input);
            return;
        // An AB copy press does nothing while dragging; its work happens on release.
        case dragAbCopy: return;
        case dragDuck:
            if (drag.moved)
            {
                const float amount = std::clamp (drag.startValue - dy * speed / (knobTravelC * c()), 0.0f, 1.0f);
                slot.duck.store (amount);
                // Raising the duck above 0 also switches the sidechain on.
                if (amount > 0.0f && ! slot.sidechainOn.load())
                    slot.sidechainOn.store (true);
                repaint();
            }
            return;
        case dragKnob: knobDragStep (dy, speed); break;
        case dragLoudnessTarget: meters.targetDragStep (p.y); break;
        case dragTrim:
        {
            // With index 1 or higher, the step is dy / unit() * 0.1, and ctrl scales it by a
            // further 0.2. Otherwise it is dy * speed / c(); for example, with c() = 10, a drag of
            // 20 px down lowers the trim by 2 dB.
            const float step = drag.index >= 1 ? dy / unit() * 0.1f * (input.ctrl ? 0.2f : 1.0f) : dy * speed / c();
            // No trim value is written until the pointer has moved. setOutputTrimPending may hold
            // the value for the next frame tick.
            if (drag.moved)
                gestures.setOutputTrimPending (drag.startValue - step);
            break;
        }
        default: break;
    }
    // Only the kinds that break out of the switch update the stored pointer position. The kinds
    // that return skip it.
    state.pointer.position = p;
    repaint();
}

void EditorInput::knobDragStep (float dy, float speed)
{
    const auto& drag = state.drag;
    const float g = std::clamp (drag.startValue - dy * speed / (knobTravelC * c()), 0.0f, 1.0f);
    // Indexes at or above dragBase address tilt slopes rather than macros.
    if (drag.index >= TiltSection::dragBase)
    {
        const int s = drag.index - TiltSection::dragBase;
        // Maps 0..1 onto -1..1; for example, g 0.75 gives a slope of 0.5.
        const float v = 2.0f * g - 1.0f;
        // The tilt is written, switched on and its slope display reset only when the value
        // actually changes.
        if (v != tilt.slopeValue (s))
        {
            tilt.setSlope (s, v);
            tilt.ensureTiltOn();
            tilt.resetSlopeDisplay (s);
        }
        return;
    }
    // Any other index is a macro, written through its display mapping of g.
    strip.setSlotParam (drag.index, DSP::displayValue (drag.index, g));
}

void EditorInput::releaseKnob()
{
    const auto& drag = state.drag;
    if (drag.index >= 0 && drag.index < DSP::macroCount)
    {
        // A macro drag ends its host gesture through the ledger.
        gestures.ledger.end (parameters.macro (drag.index));
        return;
    }
    const int s = drag.index - TiltSection::dragBase;
    // Slopes from 2 up to slopeCount end a ledger gesture. Slopes 0 and 1 tell the host of a
    // non-parameter change, and only when they moved.
    if (s >= 2 && s < TiltSection::slopeCount)
        gestures.ledger.end (parameters.slope (s));
    else if (s >= 0 && s < 2 && drag.moved)
        editor.getProcessor().updateHostDisplay (nonParameterChange());
}

void EditorInput::mouseUp (const juce::MouseEvent& event)
{
    const auto input = PointerInput::from (event);
    const auto p = input.position;
    auto& drag = state.drag;
    auto& in = state.input;
    auto& processor = editor.getProcessor();
    auto& slot = processor.getRack().slots[0];
    editor.markInteraction();

    // The kind is copied before resetDrag clears it, so the undo rule below can still read it.
    const int kind = drag.kind;
    switch (kind)
    {
        case dragLogo:
            // Opened only once no second click can follow, so a double-click shows the about
            // box alone.
            if (! drag.moved && input.clicks <= 1)
                in.logoOpenAt = now() + doubleClickMs();
            break;
        // An AB copy release returns early, so it skips the undo rule and records only its flash.
        case dragAbCopy:
            in.abCopyPressed = false;
            recordPressTime (context.animations.abCopyFlash, context.now(), pressFlashWindowMs);
            resetDrag();
            state.pointer.position = p;
            editor.markDirty();
            repaint();
            return;
        case dragSelection:
            editor.getLayers().bands->mouseUp (input);
            in.rubberRect = {};
            break;
        case dragDuck:
        {
            const float amount = std::clamp (slot.duck.load(), 0.0f, 1.0f);
            // An unmoved click toggles the duck. With the sidechain on and an amount above 0 it
            // switches off; otherwise it switches on, and an amount of 0 becomes 0.5.
            if (! drag.moved)
            {
                if (slot.sidechainOn.load() && amount > 0.0f)
                    slot.sidechainOn.store (false);
                else
                {
                    slot.sidechainOn.store (true);
                    if (amount <= 0.0f)
                        slot.duck.store (0.5f);
                }
            }
            else
            {
                in.pictureHintMuted = true;
                in.releasePoint = p;
            }
            processor.updateHostDisplay (nonParameterChange());
            break;
        }
        case dragKnob: releaseKnob(); break;
        case dragTrim:
            // The pending value is written before the gesture ends, so the last value lands inside
            // it.
            gestures.flushOutputTrim();
            gestures.endTrimGesture();
            break;
        case dragBand:
        case dragCardField: editor.getLayers().bands->mouseUp (input); break;
        case dragLoudnessTarget:
            if (drag.moved)
                processor.updateHostDisplay (nonParameterChange());
            break;
        default: break;
    }

    // Duck, selection, logo and AB copy releases stay outside the undo rule.
    const bool undoRule = kind == dragNone || kind == dragBand || kind == dragTrim || kind == dragKnob
        || kind == dragLoudnessTarget || kind == dragCardField;
    if (undoRule)
    {
        // A press that turned out to be a click gives its snapshot back.
        if (! drag.moved && kind != dragNone)
            history.dropPressSnapshot();
        // A saved redo is released on every release that falls under the undo rule, moved or not.
        history.releaseSavedRedo();
        if (drag.moved && (kind == dragKnob || kind == dragCardField))
        {
            in.pictureHintMuted = true;
            in.releasePoint = p;
        }
    }
    // The drag is cleared after every kind that reaches the end of the switch.
    resetDrag();
    state.pointer.position = p;
    repaint();
}
}  // namespace Wembrix::Hushwarden

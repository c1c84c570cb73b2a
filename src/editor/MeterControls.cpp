// Output trim wheel and reset, and the meter column's zones.
#include "editor/MeterControls.h"

#include "editor/EditorGestures.h"
#include "editor/EditorParameters.h"
#include "look/LookMode.h"
#include "look/StripLayout.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Wheel steps less than 250 ms apart form one burst. Steps at 0, 200 and 400 ms make one undo
// entry; a step at 700 ms starts a new one.
constexpr double burstEndMs = 250.0;
// Bounds of the loudness target in dB. A drag can reach -60..0, but a stored target stays inside
// this range.
constexpr float targetMin = -40.0f, targetMax = -3.0f;
}  // namespace

juce::String dbText (float dB)
{
    // A non-finite value is shown as 0. The sign is dropped whenever the magnitude rounds to
    // "0.0", so -0.04 reads "0.0 db" and never "-0.0 db".
    if (! std::isfinite (dB))
        dB = 0.0f;
    // The host's trim text, but unsigned where it reads 0.0.
    if (DSP::fixedText (std::abs (dB), 1) == "0.0")
        return "0.0 db";
    return DSP::trimText (dB).toLowerCase();
}

MeterControls::MeterControls (EditorContext& c, EditorGestures& g) : context (c), gestures (g) {}

juce::Rectangle<float> MeterControls::outputTrimBounds() const
{
    // The 16 look has no trim readout, so it gets an empty zone.
    return UI::isSkin16() ? juce::Rectangle<float>() : units ({ 1080.0f, 578.4f, 96.0f, 27.6f });
}

juce::Rectangle<float> MeterControls::loudnessWordBounds() const
{
    return units (UI::isSkin16() ? juce::Rectangle<float> { 1128.0f, 570.3f, 44.0f, 15.6f }
                                 : juce::Rectangle<float> { 1128.0f, 62.0f, 48.0f, 26.4f });
}

juce::Rectangle<float> MeterControls::loudnessResetBounds() const
{
    return units (UI::isSkin16() ? juce::Rectangle<float> { 1128.0f, 551.444f, 44.0f, 18.0f }
                                 : juce::Rectangle<float> { 1128.0f, 547.2f, 48.0f, 31.2f });
}

juce::Rectangle<float> MeterControls::levelReadoutBounds() const
{
    return UI::isSkin16() ? units ({ 1084.0f, 551.444f, 44.0f, 18.0f }) : juce::Rectangle<float>();
}

juce::Rectangle<float> MeterControls::loudnessTargetBounds() const
{
    // In design units: for a -14 dB target, level = 46/60 ≈ 0.767 and top = 88.4 + 458.8 × 0.233 -
    // 30 ≈ 165.4. The whole rectangle is scaled at the end. A non-finite target sits at the bar
    // bottom.
    if (UI::isSkin16())
        return {};
    // The right bar (x 1143.36, 24.96 wide) grown by 1.5c each side, 5c high, centred on the
    // target's height on the -60..0 dB bar scale.
    const auto& bars = MeterZones::domeBars;
    const float target = context.processor.getRack().slots[0].eqSettings.lufsTarget.load();
    const float level = std::isfinite (target) ? std::clamp ((target + 60.0f) / 60.0f, 0.0f, 1.0f) : 0.0f;
    const float top = bars.getY() + bars.getHeight() * (1.0f - level) - 30.0f;
    return units ({ 1125.36f, top, 60.96f, 60.0f });
}

void MeterControls::setLoudnessTarget (float dB)
{
    // Non-finite input is ignored and leaves the stored target unchanged.
    if (! std::isfinite (dB))
        return;
    context.processor.getRack().slots[0].eqSettings.lufsTarget.store (std::clamp (dB, targetMin, targetMax));
}

void MeterControls::targetDragStep (float y)
{
    const auto bars = units (MeterZones::domeBars);
    // The position is measured from the bottom of the scaled bar. The height is floored at 1 to
    // avoid dividing by zero. A pointer halfway up gives t = 0.5, which is -30 dB. A pointer at
    // the bottom gives -60, which setLoudnessTarget lifts to -40.
    const float t = std::clamp ((bars.getBottom() - y) / std::max (bars.getHeight(), 1.0f), 0.0f, 1.0f);
    setLoudnessTarget ((float) DSP::nearestEven (60.0 * t - 60.0));
}

void MeterControls::wheelOutputTrim (float step)
{
    auto& trim = gestures.trim;
    const double now = context.clock.currentTime();
    // A new burst begins when none is active or the gap is 250 ms or more. The undo snapshot is
    // taken before the gesture opens, and the pending value starts from the host's value.
    if (! trim.wheelActive || now - trim.wheelTime >= burstEndMs)
    {
        gestures.endTrimWheel();
        context.commands.pushUndoState();
        gestures.beginTrimGesture (GestureOwner::trimWheel);
        trim.wheelActive = true;
        trim.pendingValue = gestures.outputTrimValue();
    }
    trim.wheelTime = now;
    // Steps add onto the unsent pending value, so a quick burst accumulates even before the host
    // reports back. From 0 dB, three +0.5 steps give 1.5.
    const float base = trim.pending ? trim.pendingValue : gestures.outputTrimValue();
    gestures.setOutputTrimPending (base + step);
}

void MeterControls::resetOutputTrim()
{
    // Any wheel burst is closed before the snapshot is taken. The gesture then opens, the 0 dB
    // write is flushed and the gesture closes at once, which makes a single edit.
    gestures.endTrimWheel();
    context.commands.pushUndoState();
    context.commands.bumpViewChange();
    gestures.beginTrimGesture (GestureOwner::drag);
    gestures.trim.pending = true;
    gestures.trim.pendingValue = 0.0f;
    gestures.flushOutputTrim();
    gestures.endTrimGesture();
    context.commands.repaint();
}

void MeterControls::startTrimDrag (juce::Point<float> point, int index)
{
    gestures.endTrimWheel();
    context.commands.pushUndoState();
    auto& drag = context.state.drag;
    drag.kind = dragTrim;
    drag.index = index;
    drag.pressPoint = point;
    drag.startValue = gestures.outputTrimValue();
    gestures.beginTrimGesture (GestureOwner::drag);
}

bool MeterControls::press (const PointerInput& input)
{
    const auto p = input.position;
    auto& slot = context.processor.getRack().slots[0];
    auto& drag = context.state.drag;
    // The target marker is tested first. At a -3 dB target its top is about 81.3 units, which
    // overlaps the mode word (62..88.4), so a press there grabs the marker.
    if (UI::containsHalfOpen (loudnessTargetBounds(), p))
    {
        // The undo snapshot is taken at the press, before any drag step changes the target.
        context.commands.pushUndoState();
        drag.kind = dragLoudnessTarget;
        drag.pressPoint = p;
        drag.startValue = slot.eqSettings.lufsTarget.load();
        return true;
    }
    if (UI::containsHalfOpen (loudnessWordBounds(), p))
    {
        const int mode = slot.eqSettings.loudnessMode.load();
        // The mode cycles 0 → 1 → 2 → 0. The clamp keeps a negative stored mode at 0, for example
        // (-2 + 1) % 3 = -1 becomes 0.
        slot.eqSettings.loudnessMode.store (std::clamp ((mode + 1) % 3, 0, 2));
        // The mode is not a parameter, so the host is told about a non-parameter change.
        context.processor.updateHostDisplay (nonParameterChange());
        context.commands.repaint();
        return true;
    }
    if (UI::containsHalfOpen (loudnessResetBounds(), p))
    {
        // The audio thread owns the meter's fields: it restarts them at its next block.
        context.processor.meter.requestReset();
        context.commands.repaint();
        return true;
    }
    if (UI::containsHalfOpen (levelReadoutBounds(), p))
    {
        // Clearing the clip is requested from the meter, as a restart is.
        context.processor.meter.requestClipClear();
        context.commands.repaint();
        return true;
    }
    if (UI::containsHalfOpen (outputTrimBounds(), p))
    {
        // Index 0 marks this as the DOME readout drag.
        startTrimDrag (p, 0);
        return true;
    }
    return false;
}
}  // namespace Wembrix::Hushwarden

// Strip values, words and readouts, the glide of the shown values, and the macro writes.
#include "editor/StripModel.h"

#include "editor/MeterControls.h"
#include "shell/FxRack.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// How long a shown value takes to glide to a new target.
constexpr double glideMs = 200.0;
// Inside the view-change window, a knob snaps only when within 0.00001 of its target; outside it,
// when within 0.03.
constexpr float knobNearOpen = 0.00001f, knobNearClosed = 0.03f;
// Shown values at or below this count as never set.
constexpr float rowUnsetBelow = -999.0f;

// NaN and infinities become 0, so clamp01 always returns a number in 0..1.
float finiteOr0 (float x) { return std::isfinite (x) ? x : 0.0f; }
float clamp01 (float x) { return std::clamp (finiteOr0 (x), 0.0f, 1.0f); }

// One step of a shown value toward v: the snap rule decided by the caller, else the glide.
void follow (ShownValue& value, float v, bool snap, double now)
{
    // A snap jumps straight to v and marks the value as not gliding (start -1).
    if (snap)
    {
        value.shown = value.to = v;
        value.start = -1.0;
        return;
    }
    // A new glide starts from the current shown value when idle or when the target moved
    // mid-glide, so retargeting never jumps.
    if (value.start < 0.0 || value.to != v)
    {
        value.from = value.shown;
        value.to = v;
        value.start = now;
    }
    // For example, 100 ms into a glide t is 0.5, and shown is from + ease(1, 0.5) times (v -
    // from).
    const double t = std::clamp ((now - value.start) / glideMs, 0.0, 1.0);
    value.shown = value.from + DSP::ease (1, t) * (v - value.from);
    // At the end the value lands exactly on v and the glide stops.
    if (t >= 1.0)
    {
        value.shown = v;
        value.start = -1.0;
    }
}
}  // namespace

void recordPressTime (double& t, double now, double window)
{
    // The time is kept only while it lies in [0, window) from now. A time in the future, where now
    // - t is negative, is replaced as well.
    if (t >= 0.0 && now - t >= 0.0 && now - t < window)
        return;
    t = now;
}

int switchHalfAt (juce::Rectangle<float> mode, juce::Point<float> point)
{
    if (! UI::containsHalfOpen (mode, point))
        return -1;
    // The exact middle counts as the right half because the test is >=.
    return point.x >= mode.getX() + mode.getWidth() / 2.0f ? 1 : 0;
}

UI::ControlStrip::Geometry drawerStripGeometry (int width)
{
    // Here c is a hundredth of the width and u is 1/1200 of it. At width 1200, c = 12 and g =
    // min(1020, 792) = 792. The strip is then centred at x 204, and y = 52.3 times 12 = 627.6.
    const float c = (float) width / 100.0f, u = (float) width / 1200.0f;
    const float g = std::min (1044.0f * u - 2.0f * c, 66.0f * c);
    // The max keeps the clamp's upper bound at or above its lower bound when the strip is too wide
    // to fit.
    const float x = std::clamp (50.0f * c - g / 2.0f, 24.0f * u + c, std::max (24.0f * u + c, 1068.0f * u - c - g));
    const float y = (60.0f - 1.0f - 4.8f - 1.9f) * c;
    return UI::ControlStrip::Geometry::compute (x, y, g, c, 0.0f, 0.0f, false, 1.4f);
}

UI::StripPanelLayout stripLayoutOf (const EditorContext& context)
{
    return UI::StripPanelLayout::build (context.width, context.tall);
}

int StripModel::rowIndexOf (int control)
{
    switch (control)
    {
        // Row positions 0 to 5 match the order of strip.row; controls outside the row give -1.
        case UI::stripAttack: return 0;
        case UI::stripRelease: return 1;
        case UI::stripTransients: return 2;
        case UI::stripResonanceFocus: return 3;
        case UI::stripMix: return 4;
        case UI::stripOut: return 5;
        default: return -1;
    }
}

StripModel::StripModel (EditorContext& c, const EditorParameters& p, const TiltSection& t)
    : context (c), parameters (p), tilt (t)
{
}

float StripModel::macroValue (int macro) const
{
    if (macro < 0 || macro >= DSP::macroCount)
        return 0.0f;
    // The host parameter is preferred; without one, slot 0's macro target is read.
    if (auto* parameter = parameters.macro (macro))
        return plainValue (*parameter);
    return context.processor.getRack().slots[0].macroTarget[(size_t) macro].load();
}

juce::String StripModel::paramText (int macro) const { return DSP::controlValueText (macro, macroValue (macro)); }

float StripModel::twoWayValue() const
{
    const float shown = context.display.mode;
    // A non-negative display mode means the switch is animating, so its in-between position is
    // shown.
    if (shown >= 0.0f)
        return shown;
    return (float) DisplayStates::modeIndex (macroValue (10));
}

float StripModel::outputTrim() const
{
    if (parameters.trim != nullptr)
        return plainValue (*parameters.trim);
    return context.processor.getRack().slots[0].outputGainDb.load();
}

juce::String StripModel::controlValueWord (int control) const
{
    const auto& slot = context.processor.getRack().slots[0];
    switch (control)
    {
        case UI::stripStereo: return DSP::controlValueText (4, macroValue (4));
        // Mode index 0 shows SOFT; any other index shows HARD.
        case UI::stripMode: return DisplayStates::modeIndex (macroValue (10)) == 0 ? "SOFT" : "HARD";
        case UI::stripDelta: return slot.delta.load() >= 1 ? "ON" : "OFF";
        case UI::stripBypass: return slot.bypass.load() ? "ON" : "OFF";
        case UI::stripAmount:
        case UI::stripSharpness:
        case UI::stripSensitivity:
        {
            const int macro = UI::knobSlotOf (control);
            return juce::String (DSP::macroPercent (macro, macroValue (macro)));
        }
        case UI::stripTilt:
        {
            // When slopeAt finds a slope for the current layout, that slope's value is shown as a
            // percentage; otherwise the word is the tilt's on or off state.
            const int s = tilt.slopeAt (stripLayoutOf (context));
            if (s >= 0)
                return percentText (tilt.slopeValue (s)).toUpperCase();
            return tilt.tiltOn() ? "ON" : "OFF";
        }
        case UI::stripTimeAndLimits: return context.tall ? "OPEN" : "SHUT";
        case UI::stripOut: return dbText (outputTrim()).toUpperCase();
        case UI::stripMix:
        case UI::stripAttack:
        case UI::stripRelease:
        case UI::stripTransients:
        case UI::stripMaxCut:
        case UI::stripResonanceFocus: return paramText (UI::knobSlotOf (control));
        default: return {};
    }
}

juce::String StripModel::controlValueText (int control) const
{
    const auto& strip = context.state.strip;
    // A knob's gliding value is shown only while it is gliding and has been set.
    if (control >= UI::stripAmount && control <= UI::stripSensitivity)
    {
        const auto& knob = strip.knob[(size_t) (control - UI::stripAmount)];
        if (knob.start >= 0.0 && knob.shown >= 0.0f)
            return juce::String (DSP::wholePercent (knob.shown));
    }
    else if (const int row = rowIndexOf (control); row >= 0)
    {
        // A row control shows its shown value while gliding, OUT in dB and the others as their
        // macro's text.
        const auto& value = strip.row[(size_t) row];
        if (value.start >= 0.0)
            return control == UI::stripOut ? dbText (value.shown).toUpperCase()
                                           : DSP::controlValueText (UI::knobSlotOf (control), value.shown);
    }
    else if (control == UI::stripTilt)
    {
        const int s = tilt.slopeAt (stripLayoutOf (context));
        if (s >= 0 && strip.slope[(size_t) s].start >= 0.0)
            return percentText (strip.slope[(size_t) s].shown).toUpperCase();
    }
    // When nothing glides, the readout is the control's plain word.
    return controlValueWord (control);
}

float StripModel::rowTarget (int row) const
{
    // The macros behind rows 0 to 4; row 5 is the output trim.
    static constexpr int rowMacros[5] = { 8, 9, 5, 7, 3 };
    return row == 5 ? outputTrim() : macroValue (rowMacros[row]);
}

void StripModel::syncFromProcessor()
{
    auto& strip = context.state.strip;
    const auto& drag = context.state.drag;
    const double now = context.now();
    // The view-change window is the only time the editor's own changes glide.
    const bool open = now < context.state.viewChangeDeadline;
    // True when the value is already gliding toward this exact target.
    const auto gliding = [] (const ShownValue& value, float v) { return value.start >= 0.0 && value.to == v; };
    const auto dragged = [&drag] (int index) { return drag.kind == dragKnob && drag.index == index; };

    for (int i = 0; i < 3; ++i)
    {
        auto& value = strip.knob[(size_t) i];
        float v = macroValue (i);
        // The third knob shows the inverse of its macro: 1 - value.
        if (i == 2)
            v = 1.0f - clamp01 (v);
        v = clamp01 (v);
        const float near = std::abs (v - value.shown);
        // A knob snaps when unset, dragged, near enough, or outside the window and not already
        // gliding to v. So outside the window, only glides that have already begun run to their
        // end.
        const bool snap = value.shown < 0.0f || dragged (i) || near <= (open ? knobNearOpen : knobNearClosed)
            || (! open && ! gliding (value, v));
        follow (value, v, snap, now);
    }
    // -1 marks OUT, which has no macro and so is never checked as a knob drag.
    static constexpr int rowSlots[6] = { 8, 9, 5, 7, 3, -1 };
    for (int row = 0; row < 6; ++row)
    {
        auto& value = strip.row[(size_t) row];
        const float v = rowTarget (row);
        // A row also snaps when it already equals its target, so follow never starts an empty
        // glide.
        const bool snap = value.shown <= rowUnsetBelow || (rowSlots[row] >= 0 && dragged (rowSlots[row]))
            || (! open && ! gliding (value, v)) || v == value.shown;
        follow (value, v, snap, now);
    }
    for (int s = 0; s < TiltSection::slopeCount; ++s)
    {
        auto& value = strip.slope[(size_t) s];
        const float v = tilt.slopeValue (s);
        const bool snap = value.shown <= rowUnsetBelow || dragged (TiltSection::dragBase + s)
            || (! open && ! gliding (value, v)) || v == value.shown;
        follow (value, v, snap, now);
    }
}

void StripModel::setSlotParam (int macro, float x)
{
    // A NaN here becomes 0, and any value is held to 0..1.
    x = clamp01 (x);
    // With a host parameter the value goes through it; otherwise it is written straight into rack
    // slot 0.
    if (auto* parameter = parameters.macro (macro))
        setPlainValue (*parameter, x);
    else
        DSP::setSlotParam (context.processor.getRack(), 0, macro, x);
}

void StripModel::setSlotParamInGesture (int macro, float x)
{
    // The gesture is opened and closed only when a host parameter exists.
    auto* parameter = parameters.macro (macro);
    if (parameter != nullptr)
        parameter->beginChangeGesture();
    setSlotParam (macro, x);
    if (parameter != nullptr)
        parameter->endChangeGesture();
}
}  // namespace Wembrix::Hushwarden

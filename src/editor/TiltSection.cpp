// Tilt section: geometry, values, writes, press and help.
#include "editor/TiltSection.h"

#include "editor/StripModel.h"

#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// The press flash runs its eased progress over this span: (now - press time) / 160 ms, so 80 ms
// after a press the progress is 0.5.
constexpr double lampFlashMs = 160.0;
// The main pair is stored in dB per octave and shown divided by this, so a stored 3 dB per octave
// shows as 0.5 and a stored -9 clamps to -6 and shows as -1.
constexpr float mainTiltRange = 6.0f;  // dB per octave

// A NaN read from the slot or passed in becomes 0, because std::clamp with a NaN returns the NaN
// unchanged.
float finiteOr0 (float x) { return std::isfinite (x) ? x : 0.0f; }

// One row per slope 0..7, even rows low and odd rows high; column 0 is the help key and column 1
// the text, which help() returns in the order {text, key}.
const char* const slopeHelp[TiltSection::slopeCount][2] = {
    { "t0", "tilt: level low (below 1 khz). plus looks softer down low, minus harder. double-click for off." },
    { "t1", "tilt: level high (above 1 khz). plus looks harder up top, minus softer. double-click for off." },
    { "t2",
      "tilt: detail low. plus makes the cuts wider down low, minus narrower (as far as the bass resolves). "
      "double-click for off." },
    { "t3", "tilt: detail high. plus makes the cuts narrower up top, minus wider. double-click for off." },
    { "t4", "tilt: attack low. plus grabs faster down low, minus slower. double-click for off." },
    { "t5", "tilt: attack high. plus grabs slower up top, minus faster. double-click for off." },
    { "t6", "tilt: release low. plus lets go faster down low, minus slower. double-click for off." },
    { "t7", "tilt: release high. plus lets go slower up top, minus faster. double-click for off." },
};
}  // namespace

juce::String percentText (float x) { return DSP::tiltPercentText (finiteOr0 (x)).toLowerCase(); }

TiltSection::TiltSection (EditorContext& c, const EditorParameters& p) : context (c), parameters (p) {}

juce::Rectangle<float> TiltSection::lampBounds (const UI::StripPanelLayout& layout)
{
    const auto& column = layout.control (UI::stripTilt);
    if (layout.extraRow.isEmpty() || column.isEmpty())
        return {};
    // The lamp spans from the column's left edge to 6 design units before the first pair's x; the
    // width is held at 1 or more so a narrow column never yields a negative rectangle.
    const float width = std::max (1.0f, UI::tiltColumnX (layout, 0) - 6.0f * layout.designUnit() - column.getX());
    return { column.getX(), column.getY(), width, column.getHeight() };
}

float TiltSection::slopeValue (int s) const
{
    const auto& slot = context.processor.getRack().slots[0];
    // The main pair is handled before the bounds check because it reads its own atomics and not
    // the timeTilt arrays.
    if (s == 0 || s == 1)
        return std::clamp (finiteOr0 ((s == 0 ? slot.tiltLo : slot.tiltHi).load()), -mainTiltRange, mainTiltRange)
            / mainTiltRange;
    if (s < 0 || s >= slopeCount)
        return 0.0f;
    // Pairs after the main one map to array index k: slopes 2 and 3 use k = 0, 4 and 5 use k = 1,
    // 6 and 7 use k = 2; even s reads the low array and odd s the high one.
    const auto k = (size_t) (s / 2 - 1);
    return std::clamp (finiteOr0 ((s % 2 == 0 ? slot.timeTiltLo[k] : slot.timeTiltHi[k]).load()), -1.0f, 1.0f);
}

int TiltSection::slopeAt (const UI::StripPanelLayout& layout) const
{
    const auto& drag = context.state.drag;
    // A running slope drag wins over everything else, so the dragged slope stays lit even when the
    // pointer leaves it.
    if (drag.kind == dragKnob && drag.index >= dragBase && drag.index < dragBase + slopeCount)
        return drag.index - dragBase;
    if (context.state.overlay != overlayNone)
        return -1;
    return UI::tiltSlopeHit (layout, context.state.pointer.position);
}

float TiltSection::lampFlash (double now) const
{
    const double start = context.animations.tiltLampFlash;
    // A negative start means no press has been recorded, so there is no flash.
    return start < 0.0 ? 0.0f : DSP::ease (4, (now - start) / lampFlashMs);
}

bool TiltSection::tiltOn() const { return context.processor.getRack().slots[0].tiltOn.load(); }

void TiltSection::setSlope (int s, float x)
{
    if (s < 0 || s >= slopeCount)
        return;
    x = std::clamp (finiteOr0 (x), -1.0f, 1.0f);
    auto& slot = context.processor.getRack().slots[0];
    if (s < 2)
    {
        (s == 0 ? slot.tiltLo : slot.tiltHi).store (std::clamp (mainTiltRange * x, -mainTiltRange, mainTiltRange));
        auto& other = s == 0 ? slot.tiltHi : slot.tiltLo;
        // The pair's other slope is rewritten with its own value after the non-finite-to-0 and ±6
        // sanitising.
        other.store (std::clamp (finiteOr0 (other.load()), -mainTiltRange, mainTiltRange));
    }
    else
    {
        const auto k = (size_t) (s / 2 - 1);
        (s % 2 == 0 ? slot.timeTiltLo[k] : slot.timeTiltHi[k]).store (x);
        // Only the time slopes have a host parameter; no gesture is begun here, which is why
        // resetSlope and wheelSlope wrap this call.
        if (auto* parameter = parameters.slope (s))
            setPlainValue (*parameter, x);
    }
    context.commands.repaint();
}

void TiltSection::setTiltOn (bool on)
{
    // The slot is written first, so the audio side follows even when no tiltOn parameter exists.
    context.processor.getRack().slots[0].tiltOn.store (on);
    if (auto* parameter = parameters.tiltOn)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
        parameter->endChangeGesture();
    }
    // The non-parameter change is reported whether or not the parameter exists.
    context.processor.updateHostDisplay (nonParameterChange());
}

void TiltSection::ensureTiltOn()
{
    // Switching only when off avoids a host gesture on every wheel step.
    if (! tiltOn())
        setTiltOn (true);
}

void TiltSection::resetSlopeDisplay (int s)
{
    if (s < 0 || s >= slopeCount)
        return;
    auto& shown = context.state.strip.slope[(size_t) s];
    // Shown and target are set to the same value and start to -1, so no glide runs toward the new
    // value.
    shown.shown = shown.to = slopeValue (s);
    shown.start = -1.0;
}

int TiltSection::press (const PointerInput& input, const UI::StripPanelLayout& layout)
{
    // The lamp is tested before the slopes, so a point inside both toggles tilt and starts no
    // drag.
    if (UI::containsHalfOpen (lampBounds (layout), input.position))
    {
        recordPressTime (context.animations.tiltLampFlash, context.now(), pressFlashWindowMs);
        // The undo entry is pushed before the toggle, so undo brings back the previous switch
        // state.
        context.commands.pushUndoState();
        setTiltOn (! tiltOn());
        context.commands.repaint();
        return -1;
    }
    const int s = UI::tiltSlopeHit (layout, input.position);
    if (s < 0)
        return -1;
    context.commands.pushUndoState();
    auto& drag = context.state.drag;
    drag.kind = dragKnob;
    drag.index = dragBase + s;
    drag.pressPoint = input.position;
    // The drag's start value maps -1..1 onto 0..1, so a slope at -0.5 starts the drag at 0.25.
    drag.startValue = (slopeValue (s) + 1.0f) / 2.0f;
    return s;
}

void TiltSection::resetSlope (int s)
{
    context.commands.pushUndoState();
    context.commands.bumpViewChange();
    auto* parameter = parameters.slope (s);
    // The main pair has no parameter, so it gets no gesture and the host hears a non-parameter
    // change instead.
    if (parameter != nullptr)
        parameter->beginChangeGesture();
    setSlope (s, 0.0f);
    if (parameter != nullptr)
        parameter->endChangeGesture();
    else
        context.processor.updateHostDisplay (nonParameterChange());
}

void TiltSection::wheelSlope (int s, float v)
{
    // No undo entry is pushed here; unlike resetSlope, tilt is switched on afterwards.
    auto* parameter = parameters.slope (s);
    if (parameter != nullptr)
        parameter->beginChangeGesture();
    setSlope (s, v);
    if (parameter != nullptr)
        parameter->endChangeGesture();
    ensureTiltOn();
    resetSlopeDisplay (s);
    context.commands.repaint();
}

HelpHit TiltSection::help (juce::Point<float> point, const UI::StripPanelLayout& layout) const
{
    // While a sheet is open, both the lamp and the slope hit tests are skipped, so only the
    // general tilt text with key "c5" can show.
    const bool sheet = context.state.overlay != overlayNone;
    if (! sheet && UI::containsHalfOpen (lampBounds (layout), point))
        return { tiltOn() ? "tilt is on. click to bypass every slope -- they keep their values. touching any slope "
                            "turns it back on."
                          : "tilt is off: every slope is bypassed and keeps its value. click to turn it on, or just "
                            "move a slope.",
                 "ts" };
    const int s = sheet ? -1 : UI::tiltSlopeHit (layout, point);
    if (s < 0)
        return { "tilt: each row is two slopes around 1 khz, low and high. drag one up or down, double-click for off.",
                 "c5" };
    // The table's columns are swapped into the HelpHit's text and key.
    return { slopeHelp[s][1], slopeHelp[s][0] };
}
}  // namespace Wembrix::Hushwarden

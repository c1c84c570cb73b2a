// The model behind the control strip: the value each control shows (its word and its readout,
// gliding after changes the editor made itself), the shown values following the processor once
// per painted frame, the MODE switch position, and the macro writes of drags, wheel and
// double-clicks. The strip painter reads it; the input writes through it. Message thread only.
#pragma once

#include "editor/EditorLayers.h"
#include "editor/EditorParameters.h"
#include "editor/TiltSection.h"
#include "look/StripLayout.h"

namespace Wembrix::Hushwarden
{
// Press flashes: a second press inside the window keeps the first flash running.
constexpr double pressFlashWindowMs = 48.0;  // DELTA, BYPASS, the tilt lamp, "sc"
constexpr double knobGrabWindowMs = 105.0;  // AMOUNT, SHARPNESS, SENSITIVITY
// Sets t to now unless it is set and now - t lies in [0, window).
void recordPressTime (double& t, double now, double window);

// The MODE switch's half under a point: -1 outside, 0 left, 1 right (the middle counts as right).
int switchHalfAt (juce::Rectangle<float> mode, juce::Point<float> point);

// The strip geometry the picture keeps its texts out of: a compact strip centred in the picture
// panel with both open amounts 0.
UI::ControlStrip::Geometry drawerStripGeometry (int width);

// The strip layout at the editor's width, with its extra row when the layout is tall.
UI::StripPanelLayout stripLayoutOf (const EditorContext& context);

class StripModel
{
public:
    // The order of the row's shown values: ATTACK, RELEASE, TRANSIENTS, RESONANCE FOCUS, MIX, OUT.
    static int rowIndexOf (int control);

    StripModel (EditorContext& context, const EditorParameters& parameters, const TiltSection& tilt);

    // A macro's current value: its host parameter's, else slot 0's; 0 outside 0..11.
    float macroValue (int macro) const;
    // The value text of a macro at its current value.
    juce::String paramText (int macro) const;
    // The MODE switch's position: its display while it animates, else 0 (SOFT) or 1 (HARD).
    float twoWayValue() const;
    // The output trim as the host has it, in dB.
    float outputTrim() const;

    // The control's value word and its readout (the word, or the gliding value while it glides).
    juce::String controlValueWord (int control) const;
    juce::String controlValueText (int control) const;

    // Once per painted frame: the knobs', row's and slopes' shown values follow the processor,
    // with a 200 ms glide inside the view-change window.
    void syncFromProcessor();

    // A macro value from a drag, wheel step or double-click (x clamped to 0..1): to the host
    // parameter without a gesture of its own, else into slot 0.
    void setSlotParam (int macro, float x);
    // The same inside a change gesture of its own (a press, wheel step or reset that is one edit).
    void setSlotParamInGesture (int macro, float x);

private:
    EditorContext& context;
    const EditorParameters& parameters;
    const TiltSection& tilt;

    float rowTarget (int row) const;
};
}  // namespace Wembrix::Hushwarden

// What the control strip painters read of the editor for one paint: sizes, colours, pointer and
// drag, the controls' display values and texts, and the animation channels and timers that light
// the strip. The editor fills it every paint; tests fill it by hand.
#pragma once

#include "look/SkinColours.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

namespace Wembrix::UI
{
// One of the DELTA and BYPASS keys.
struct StripSwitchState
{
    bool on = false;  // slot 0's flag
    float lit = 0.0f;  // the "delta key" / "bypass key" channel
    bool litInitialised = false;  // before the channel's first goal the flag stands in for it
    double pressFlashStart = -1.0;  // "key press flash", -1 when unset
    double onPulseStart = -1.0;  // "key on pulse", -1 when unset
};

struct StripPaintState
{
    int width = 1200, height = 786;  // logical pixels
    bool expanded = true;  // the strip layout has its extra row
    bool tallLayout = true;  // the editor's layout is tall: the extra row is drawn
    SkinColours skin;

    // The background art (physical pixels, (0, 0) at the editor's origin; may be invalid) and its key.
    juce::Image background;
    juce::uint64 backgroundKey = 0;
    // The frame shows that art as it is (not stretched over a resize), at the paint's scale.
    bool backgroundDrawnAsIs = false;

    int hoveredControl = -1;  // StripControlId under the pointer
    bool knobDrag = false;  // a knob-type drag runs
    int dragTarget = -1;  // its macro slot, or 120 + n for tilt slope n
    bool overlayOpen = false;
    juce::Point<float> pointer;  // logical pixels

    std::array<float, 3> knobValues {};  // AMOUNT, SHARPNESS, SENSITIVITY display values, 0..1
    float modeValue = 0.0f;  // MODE position, 0 soft .. 1 hard
    // The readout text of a control (its value, including a drag preview).
    std::function<juce::String (int)> valueText;

    std::array<float, 3> knobLetGo {};  // "knob let-go" per knob
    std::array<double, 3> knobGrabStart { -1.0, -1.0, -1.0 };  // "knob grab" per knob
    StripSwitchState delta, bypass;
    float drawerFrost = 0.0f;  // the extra row's reveal

    // Extra row, per column TRANSIENTS, RESONANCE FOCUS, TILT, STEREO, MIX, OUT.
    std::array<float, 6> drawerCell {}, drawerCellHover {}, drawerCellHand {};
    bool tiltOn = false;  // slot 0's tilt-on flag
    float tiltLampFlash = 0.0f;  // 1 at the press, falling to 0
    std::array<float, 8> slopeValues {};  // display values of the eight tilt slopes, -1..1 (may glide)
    std::array<float, 8> slopeSettings {};  // the slopes' set values, -1..1
};
}  // namespace Wembrix::UI

// The control strip's controls: their ids, the macro slot each edits, their captions, and the
// label widths of the tilt section that the strip layout and its painters share.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::UI
{
// The 19 controls of the strip; -1 (none) stands for no control.
enum StripControlId : int
{
    stripNone = -1,
    stripStereo = 0,
    stripMix = 1,
    stripMode = 2,
    stripDelta = 3,
    stripBypass = 4,
    stripAmount = 5,
    stripSharpness = 6,
    stripSensitivity = 7,
    stripAttack = 8,
    stripRelease = 9,
    stripTransients = 10,
    stripMaxCut = 11,
    stripResonanceFocus = 12,
    stripTilt = 13,
    stripTimeAndLimits = 14,
    stripDetailTilt = 15,
    stripAttackTilt = 16,
    stripReleaseTilt = 17,
    stripOut = 18,
};

constexpr int stripControlCount = 19;
// What knobSlotOf gives for the tilt section.
constexpr int tiltGroupSlot = 101;

// The macro slot a control edits, tiltGroupSlot for TILT, -1 for every other id.
int knobSlotOf (int control);
// The control's caption in capitals; empty for ids without one.
juce::String controlCaption (int control);

// Design units: the width of a tilt pair's label column and of the section's label column.
float knobLabelWidth();
float tiltLabelWidth();
}  // namespace Wembrix::UI

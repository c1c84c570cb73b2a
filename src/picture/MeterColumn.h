// The meter column right of the picture: each paint steps the shown levels and draws the column in
// the frame's look, then its readouts. It owns everything the column keeps from paint to paint.
// Message thread only.
#pragma once

#include "picture/DomeMeters.h"
#include "picture/MeterFrame.h"
#include "picture/MeterReadouts.h"
#include "picture/NeedleMeters.h"

namespace Wembrix::UI
{
class MeterColumn
{
public:
    explicit MeterColumn (MeterTweens tweens) : needle (tweens) {}

    void paint (juce::Graphics& g, const MeterFrame& frame);

    // After a hidden period: the smoothing clock, when set, goes back to clock, so the first frame
    // moves by one frame's time.
    void resume (double clock);

    // When a shown peak hold starts to fall (ms), for the repaint decision; -1 when none (always
    // in DOME, which keeps no holds).
    double holdEnd() const noexcept { return lastLookNeedle ? needle.holdEnd() : -1.0; }

    MeterDisplay shown;
    NeedleMeters needle;
    DomeMeters dome;
    MeterReadouts readouts;

private:
    bool lastLookNeedle = true;
};
}  // namespace Wembrix::UI

// The editor's clocks: the display's frame period estimated from vertical-blank time stamps, the
// smoothed interval between frame ticks, and the paint clock snapped to the next expected vertical
// blank so that every painter of one frame sees the same instant. Times are milliseconds of a
// high-resolution counter that tests replace. Message thread only.
#pragma once

#include "picture/FrameInterval.h"

#include <functional>

namespace Wembrix::Hushwarden
{
// Milliseconds of a monotonic high-resolution counter.
using MillisecondSource = std::function<double()>;

// juce::Time::getMillisecondCounterHiRes.
double systemMilliseconds();

class FrameClock
{
public:
    explicit FrameClock (MillisecondSource source = systemMilliseconds);

    // The counter now.
    double currentTime() const { return source(); }

    // A vertical-blank time stamp: steps between 1 and 60 ms (exclusive) refine the period
    // estimate; a much faster step resets it; a skipped blank or an implausible step leaves it.
    void noteVBlank (double stampMs);
    // A frame tick at now: gaps under 60 ms refine the smoothed tick interval.
    void noteTick (double now);

    // Starts a paint: the frame time becomes the next expected vertical blank after the current
    // time (or the current time without an estimate), never earlier than the previous paint's.
    double beginPaint();
    // Ends a paint: the frame time is unset again.
    void endPaint() { frameTime = -1.0; }

    // The frame time inside a paint, else the current time.
    double uiNow() const { return frameTime >= 0.0 ? frameTime : source(); }
    bool inPaint() const { return frameTime >= 0.0; }

    // The paint budget: one tick interval when known, else 8.33 ms.
    double budget() const { return tickInterval > 0.0 ? tickInterval : 8.33; }

    double vblankTime = 0.0;  // the last time stamp
    double period = 0.0;  // 0: not yet measured
    double paintClock = 0.0;  // presentation time of the last paint
    double frameTime = -1.0;
    double lastTick = 0.0;
    double tickInterval = 0.0;  // 0: not yet measured

private:
    MillisecondSource source;
};
}  // namespace Wembrix::Hushwarden

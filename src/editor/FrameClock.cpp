// Frame period, tick interval and paint clock.
#include "editor/FrameClock.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
double systemMilliseconds() { return juce::Time::getMillisecondCounterHiRes(); }

// An empty source falls back to the system counter.
FrameClock::FrameClock (MillisecondSource s) : source (s ? std::move (s) : MillisecondSource (systemMilliseconds)) {}

void FrameClock::noteVBlank (double stampMs)
{
    // A vblankTime of 0 means no stamp yet, so the first stamp only sets the reference.
    if (vblankTime > 0.0)
    {
        const double step = stampMs - vblankTime;
        if (step > 1.0 && step < 60.0)
        {
            // A step under 0.6 of the estimate, such as 8.3 ms against 16.7 ms, replaces it at
            // once. Steps under 1.5 times the estimate are blended in at 5%. Longer steps, such as
            // a skipped blank near 33 ms, leave it as it is.
            if (period <= 0.0 || step < 0.6 * period)
                period = step;
            else if (step < 1.5 * period)
                period = 0.95 * period + 0.05 * step;
        }
    }
    vblankTime = stampMs;
}

void FrameClock::noteTick (double now)
{
    if (lastTick > 0.0 && now - lastTick < 60.0)
    {
        const double gap = now - lastTick;
        tickInterval = tickInterval <= 0.0 ? gap : 0.9 * tickInterval + 0.1 * gap;
    }
    lastTick = now;
}

double FrameClock::beginPaint()
{
    const double now = source();
    double clock = now;
    const double p = period, t0 = vblankTime;
    // With p 16.7, t0 100 and now 125: floor(25 / 16.7) = 1, so clock = 2 x 16.7 + 100 = 133.4. A
    // stamp older than four periods falls back to now.
    if (p > 1.0 && p < 60.0 && t0 > 0.0 && now - t0 >= 0.0 && now - t0 <= 4.0 * p)
        clock = (std::floor ((now - t0) / p) + 1.0) * p + t0;
    // Taking the maximum keeps the paint clock from running backwards.
    paintClock = std::max (clock, paintClock);
    frameTime = paintClock;
    return frameTime;
}
}  // namespace Wembrix::Hushwarden

// Hand-stepped display states.
#include "editor/DisplayStates.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::Hushwarden
{
namespace
{
// Moves value toward target by at most step, stopping at the target.
float approach (float value, float target, float step)
{
    return value < target ? std::min (target, value + step) : std::max (target, value - step);
}
}  // namespace

// The start of -1 makes the clock start at the first step, not at this call.
void DisplayStates::beginOverlayOpen()
{
    overlayProgress = 0.0f;
    overlayStart = -1.0;
}

// The fade scales from the progress at the close, so an overlay closed while half open fades out
// from half visibility.
void DisplayStates::beginOverlayClose()
{
    closeFading = true;
    progressAtClose = overlayProgress;
    closeVisibility = overlayProgress;
    closeStart = -1.0;
}

// Once progress reaches 1 it returns before touching the start. Example: at 75 ms, t = 0.5 and
// rest = 0.5, so progress = 1 - 0.125 = 0.875.
void DisplayStates::stepOverlayOpen (double now)
{
    if (overlayProgress >= 1.0f)
        return;
    if (overlayStart < 0.0)
        overlayStart = now;
    const double t = (now - overlayStart) / overlayOpenMs;
    if (t >= 1.0)
    {
        overlayProgress = 1.0f;
        return;
    }
    const double rest = 1.0 - std::clamp (t, 0.0, 1.0);
    overlayProgress = (float) (1.0 - rest * rest * rest);
}

void DisplayStates::stepOverlayCloseFade (double now)
{
    if (! closeFading)
        return;
    if (closeStart < 0.0)
        closeStart = now;
    const double t = std::clamp ((now - closeStart) / overlayCloseMs, 0.0, 1.0);
    // At the end of the fade the closing kind goes back to 0, meaning no overlay is fading.
    if (t >= 1.0)
    {
        closeFading = false;
        closeVisibility = 0.0f;
        closingKind = 0;
        return;
    }
    const double rest = 1.0 - t;
    closeVisibility = (float) (rest * rest * rest * progressAtClose);
}

// Each step moves by (elapsed / 140 ms) of the 0..1 range, capped at 1. For example, a 35 ms gap
// between paints moves 0.25.
void DisplayStates::stepTrim (double now, float target, bool jump)
{
    if (trimLastStep < 0.0 || jump)
        trimDisplay = target;
    else
        trimDisplay = approach (trimDisplay, target, (float) std::clamp ((now - trimLastStep) / trimSwingMs, 0.0, 1.0));
    trimLastStep = now;
}

// The first step (delta still -1) takes the target. The gap is capped at 100 ms, so after a long
// pause one step moves at most 100 / 240, about 0.42. The step time is recorded even when settled,
// so a new target moves by the gap since the previous paint.
void DisplayStates::stepDelta (double now, float target)
{
    if (delta < 0.0f)
        delta = target;
    else if (delta != target)
    {
        double dt = deltaLastStep < 0.0 ? 0.0 : now - deltaLastStep;
        dt = std::clamp (dt, 0.0, deltaMaxStepMs);
        delta = approach (delta, target, (float) (dt / deltaSwingMs));
    }
    deltaLastStep = now;
}

void DisplayStates::stepMode (double now, int target)
{
    if (mode < 0.0f)
    {
        mode = (float) target;
        modeTarget = target;
        modeStart = -1.0;
        return;
    }
    if (mode == (float) target && ! modeRunning())
        return;
    // The sweep restarts from the present shown value only when none is running or the target has
    // changed. A repeated target lets a running sweep finish.
    if (! modeRunning() || modeTarget != target)
    {
        modeFrom = mode;
        modeTarget = target;
        modeStart = now;
    }
    // The curve is the smoothstep 3t² - 2t³. At 90 ms, t = 0.5 and the switch is halfway. t < 0
    // only if the clock goes back before the start.
    const double t = (now - modeStart) / modeMs;
    if (t < 0.0)
        mode = modeFrom;
    else if (t < 1.0)
        mode = modeFrom + (float) ((modeTarget - modeFrom) * t * t * (3.0 - 2.0 * t));
    else
    {
        mode = (float) modeTarget;
        modeStart = -1.0;
    }
}

// A non-finite value gives 0. 0.5 x 1.99 = 0.995 truncates to 0, and 1.0 x 1.99 gives 1, so values
// up to about 0.5025 read as SOFT.
int DisplayStates::modeIndex (float value)
{
    if (! std::isfinite (value))
        return 0;
    return std::clamp ((int) (value * 1.99f), 0, 1);
}
}  // namespace Wembrix::Hushwarden

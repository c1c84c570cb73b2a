// Tween stepping and retargeting.
#include "look/Tween.h"

#include "shell/ValueMappings.h"

namespace Wembrix::UI
{
float Tween::valueAt (double now, const TweenProfile& profile)
{
    // While idle (start negative) the value stays where the last movement or retarget left it.
    if (start < 0.0)
        return value;
    const bool upward = to >= from;
    const double duration = upward ? profile.up : profile.down;
    if (duration > 0.0)
    {
        // t is the elapsed fraction, e.g. start 100, now 150, duration 200 gives t = 0.25, eased
        // between from and to.
        const double t = (now - start) / duration;
        if (t < 1.0)
        {
            value = from + (to - from) * DSP::ease (upward ? profile.easingUp : profile.easingDown, t);
            return value;
        }
    }
    // A zero duration, or t at or past 1, lands exactly on to and goes idle.
    value = to;
    start = -1.0;
    return to;
}

void Tween::retarget (float goal, double now, bool animate)
{
    if (initialised && animate)
    {
        if (goal == to)
            return;
        from = value;
        to = goal;
        // A goal equal to the current value needs no movement, so the tween stays idle.
        start = value == goal ? -1.0 : now;
        return;
    }
    value = from = to = goal;
    start = -1.0;
    initialised = true;
}
}  // namespace Wembrix::UI

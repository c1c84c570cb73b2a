// Meter level smoothing and the smooth peak fall.
#include "picture/MeterSmoothing.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
constexpr float snapDb = 0.01f;
// A published peak falls at this rate, and the shown peak keeps falling at it between updates.
constexpr double fallDbPerMs = 0.03;  // the audio thread's peak fall, 30 dB/s
// Half the fall rate, so a drop over one interval counts as the fall even when it arrives late or
// ragged.
constexpr double steepDbPerMs = 0.015;  // a drop at least this steep counts as the fall
}  // namespace

void approachLevel (float coefficient, float& displayed, float target)
{
    // An unset value or a coefficient that is 0 or less (or NaN) jumps straight to the target.
    if (displayed <= meterUnsetDb || ! (coefficient > 0.0f))
    {
        displayed = target;
        return;
    }
    // Keeps the coefficient's share of the distance each call. Example with 0.8: going from -20
    // toward -10 gives -18.
    displayed = target + (displayed - target) * coefficient;
    if (std::abs (displayed - target) <= snapDb)
        displayed = target;
}

// first follows the target and displayed follows first, giving a softer start than one stage.
void approachLevelTwoStage (float coefficient, float& first, float& displayed, float target)
{
    if (displayed <= meterUnsetDb || first <= meterUnsetDb || ! (coefficient > 0.0f))
    {
        first = displayed = target;
        return;
    }
    first = target + (first - target) * coefficient;
    displayed = first + (displayed - first) * coefficient;
    // Snaps only when both stages are close, so displayed cannot jump while first is still away
    // from the target.
    if (std::abs (first - target) <= snapDb && std::abs (displayed - target) <= snapDb)
        first = displayed = target;
}

float smoothPeakFall (PeakFallState& state, Tween& catchUp, const TweenProfile& settleProfile, float x, double now)
{
    auto& s = state;
    if (x != s.lastSeen)
    {
        // Without an earlier update the gap is -1.
        const double gap = s.lastTime >= 0.0 ? now - s.lastTime : -1.0;
        // Only gaps between 0.5 and 250 ms feed the mean interval, at 0.8 old and 0.2 new.
        if (gap > 0.5 && gap < 250.0)
            s.interval = s.interval <= 0.0 ? gap : 0.8 * s.interval + 0.2 * gap;
        const double h = s.interval > 0.0 ? s.interval : gap;
        // The time the drop is judged over: normally the mean interval, but at least 4 ms and at
        // most the real gap. Example with interval 10 ms and gap 12 ms: m is 10, so a drop of 0.15
        // dB or more counts as falling.
        const double m = gap < 4.0 ? 4.0 : std::min (std::max (h, 4.0), gap);
        s.falling = x < s.lastSeen && s.lastSeen - x >= m * steepDbPerMs;
        if (s.falling)
            s.expectedFall = (s.lastSeen - x) / fallDbPerMs;
        // A new update replaces the tween with a fresh one, ending any ease in progress.
        catchUp = Tween {};
        catchUp.initialised = true;
        s.lastSeen = x;
        s.lastTime = now;
    }
    else if (s.falling && s.interval > 0.0 && now - s.lastTime > 2.0 * std::max (s.expectedFall, s.interval))
    {
        // The updates stalled: the extra fall shown since the last one eases back over 120 ms.
        s.falling = false;
        // The most extra fall the extrapolation below can have shown, since it stops after one
        // interval.
        const auto d = (float) (s.interval * fallDbPerMs);
        catchUp.retarget (d, now, false);
        catchUp.retarget (0.0f, now, true);
    }

    // Between updates of a falling peak, falls on from lastSeen at 30 dB/s for at most one
    // interval. Example with lastSeen -10 and interval 20 ms: -10.24 after 8 ms, never below
    // -10.6.
    if (s.falling && s.interval > 0.0)
        return (float) (s.lastSeen - std::min (s.interval, now - s.lastTime) * fallDbPerMs);
    if (! catchUp.isMoving())
        return x;
    // While easing, the value stays lastSeen minus the remaining catch-up, never above lastSeen.
    return s.lastSeen - std::max (0.0f, catchUp.valueAt (now, settleProfile));
}
}  // namespace Wembrix::UI

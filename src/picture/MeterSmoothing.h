// How the meter column's shown levels follow the meter: exponential approach in one or two stages,
// and a peak that falls smoothly at frame rate although the audio thread publishes it only once
// per block. Values in dB; -190 or less marks a shown value that has none yet. Message thread.
#pragma once

#include "look/Tween.h"

namespace Wembrix::UI
{
// Below this a shown level counts as not set: the next approach jumps to its target.
constexpr float meterUnsetDb = -190.0f;

// displayed moves toward target by coefficient (0 or less, or an unset value, jumps); it snaps to
// the target within 0.01 dB.
void approachLevel (float coefficient, float& displayed, float target);
// Two chained stages with one coefficient, snapping when both are within 0.01 dB.
void approachLevelTwoStage (float coefficient, float& first, float& displayed, float target);

// One channel's published peak as last seen, and the rate at which it has been arriving.
struct PeakFallState
{
    float lastSeen = -200.0f;
    double lastTime = -1.0;  // ms, -1 none
    double interval = 0.0;  // mean update interval, ms; 0 none
    bool falling = false;
    double expectedFall = 0.0;  // ms
};

// The shown peak for the published peak x at now: between two updates of a falling peak it keeps
// falling at 30 dB/s for at most one update interval; when the updates stall, catchUp eases the
// last step away over 120 ms (read through settleProfile).
float smoothPeakFall (PeakFallState& state, Tween& catchUp, const TweenProfile& settleProfile, float x, double now);
}  // namespace Wembrix::UI

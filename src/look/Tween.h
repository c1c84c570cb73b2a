// Animated values: a Tween moves toward its goal over a TweenProfile's rise or fall time with
// that direction's easing. Times are milliseconds of the editor's frame clock, passed in.
#pragma once

#include <cstdint>

namespace Wembrix::UI
{
// Easing kinds are those of the shared ease function: 1 ease-out cubic, 2 smoothstep, 3 flash
// (quick rise, quadratic fall), 4 linear fall, anything else linear rise.
struct TweenProfile
{
    double up = 0.0;  // duration when the goal is at or above the start
    double down = 0.0;  // duration when the goal is below the start
    uint8_t easingUp = 0;
    uint8_t easingDown = 0;
};

struct Tween
{
    float value = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
    double start = -1.0;  // negative while idle
    bool initialised = false;

    // Steps the movement to now and returns the value; an ended movement leaves value = to.
    float valueAt (double now, const TweenProfile& profile);
    // Starts a movement from the current value toward goal; the first goal, and any goal set
    // without animation, is taken at once.
    void retarget (float goal, double now, bool animate);

    bool isMoving() const { return start >= 0.0; }
};
}  // namespace Wembrix::UI

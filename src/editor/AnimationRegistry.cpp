// Animation channels and timers.
#include "editor/AnimationRegistry.h"

namespace Wembrix::Hushwarden
{
bool AnimationRegistry::addChannel (UI::Tween& tween, const UI::TweenProfile& profile, const char* name)
{
    if (channels >= maxChannels)
        return false;
    // Packs kind and index into one slot: 0x100 marks a channel, and the low 8 bits hold its
    // index, which fits because both limits are below 256. The slot is channels + timers before
    // either increments, so order lists both kinds in registration order.
    order[(size_t) (channels + timers)] = (uint16_t) (0x100 | channels);
    channelList[(size_t) channels++] = { &tween, &profile, name };
    return true;
}

bool AnimationRegistry::addTimer (double& start, double duration, const char* name)
{
    if (timers >= maxTimers)
        return false;
    order[(size_t) (channels + timers)] = (uint16_t) timers;
    timerList[(size_t) timers++] = { &start, duration, name };
    return true;
}

void AnimationRegistry::step (double now)
{
    for (int i = 0; i < channels; ++i)
    {
        auto& c = channelList[(size_t) i];
        c.tween->valueAt (now, *c.profile);
    }
}

bool AnimationRegistry::anyMoving (double now) const
{
    for (int i = 0; i < channels; ++i)
        if (channelList[(size_t) i].tween->isMoving())
            return true;
    for (int i = 0; i < timers; ++i)
    {
        const auto& t = timerList[(size_t) i];
        // A negative start means unset, which snap writes as -1. With start 2.0 and duration 0.5,
        // the timer counts as moving at 2.4 but not at 2.5.
        if (*t.start >= 0.0 && now - *t.start < t.duration)
            return true;
    }
    return false;
}

void AnimationRegistry::snap()
{
    for (int i = 0; i < channels; ++i)
    {
        auto& tween = *channelList[(size_t) i].tween;
        // Setting from, value and to equal and start to -1 leaves the tween resting at its goal
        // with no run pending.
        tween.from = tween.value = tween.to;
        tween.start = -1.0;
    }
    for (int i = 0; i < timers; ++i)
        *timerList[(size_t) i].start = -1.0;
}
}  // namespace Wembrix::Hushwarden

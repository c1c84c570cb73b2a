// One place to ask whether anything on the editor still moves: every tween of the editor is
// registered once as a channel with its profile and name, every one-shot flash as a timer with
// its start time and duration; all are stepped once per paint and snapped to rest together.
// Message thread only; nothing here allocates after construction.
#pragma once

#include "look/Tween.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Wembrix::Hushwarden
{
struct AnimationChannel
{
    UI::Tween* tween = nullptr;
    const UI::TweenProfile* profile = nullptr;
    const char* name = "";
};

// A flash or pulse: runs while start >= 0 and the clock is before start + duration.
struct AnimationTimer
{
    double* start = nullptr;
    double duration = 0.0;
    const char* name = "";
};

class AnimationRegistry
{
public:
    static constexpr int maxChannels = 192;
    static constexpr int maxTimers = 24;

    // Entries beyond the limits are dropped; false then.
    bool addChannel (UI::Tween& tween, const UI::TweenProfile& profile, const char* name);
    bool addTimer (double& start, double duration, const char* name);

    // Steps every channel, in registration order, to now.
    void step (double now);
    // A channel runs, or a timer has started and now - start < its duration.
    bool anyMoving (double now) const;
    // Every channel rests at its goal (from, value := to, start -1); every timer is unset.
    void snap();

    int channelCount() const noexcept { return channels; }
    int timerCount() const noexcept { return timers; }
    const AnimationChannel& channel (int i) const { return channelList[(size_t) i]; }
    const AnimationTimer& timer (int i) const { return timerList[(size_t) i]; }

    // Registration order across both lists: entry i is a channel (true) or a timer (false).
    bool isChannelEntry (int i) const { return (order[(size_t) i] & 0x100) != 0; }
    int entryIndex (int i) const { return order[(size_t) i] & 0xff; }
    int entryCount() const noexcept { return channels + timers; }

private:
    std::array<AnimationChannel, maxChannels> channelList {};
    std::array<AnimationTimer, maxTimers> timerList {};
    std::array<uint16_t, maxChannels + maxTimers> order {};
    int channels = 0, timers = 0;
};
}  // namespace Wembrix::Hushwarden

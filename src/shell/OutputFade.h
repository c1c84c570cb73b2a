// The processor's output fade: ramps the output to silence on request (to hide an engine rebuild)
// and back in after a given number of silent samples, 10 ms per ramp.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace Wembrix::Hushwarden
{
struct OutputFade
{
    std::atomic<int32_t> fadeOutRequested { 0 };  // message thread asks for silence
    std::atomic<int32_t> fadedOut { 0 };  // audio thread reports silence reached
    std::atomic<int32_t> fadeInDelay { -1 };  // silent samples before the fade-in; -1 none
    std::atomic<int32_t> blockCounter { 0 };  // blocks since the last prepare
    std::atomic<std::thread::id> audioThreadId {};
    float gain = 1.0f;
    float step = 1.0f / 480.0f;
    int32_t fadeInCountdown = 0;
    bool fadingIn = false;
};
}  // namespace Wembrix::Hushwarden

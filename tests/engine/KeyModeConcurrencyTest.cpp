// The sidechain mode under load: the state reader switches it between DETECT and UNMASK on another
// thread while the audio thread chooses the key path of its hops. Run under ThreadSanitizer too.
#include "engine/HushwardenEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

using namespace Wembrix::DSP;

TEST (KeyModeConcurrency, EveryHopTakesOneWholeKeyPathWhileTheModeChanges)
{
    auto engine = std::make_unique<HushwardenEngine>();
    HushwardenEngine& e = *engine;
    EngineSwitches switches;
    switches[EngineSwitches::unmask] = 1;
    e.applySwitches (switches);
    e.prepare (48000.0);
    for (size_t i = 0; i < e.keyRing.size(); ++i)
        e.keyRing[i] = 0.1f * std::sin (0.13f * (float) i);
    static const float keySample = 0.0f;
    e.keyChannels = { &keySample, &keySample };
    e.duck = 1.0f;

    std::atomic<bool> stop { false };
    std::atomic<int> hops { 0 }, wrong { 0 };
    std::thread audio (
        [&]
        {
            while (! stop.load())
            {
                e.selectKeyPath();
                if (e.unmaskActive + e.duckActive != 1)
                    ++wrong;
                ++hops;
            }
        });
    for (int k = 0; k < 2000 || hops.load() < 200; ++k)
    {
        e.sidechainMode = k % 2;
        std::this_thread::yield();
    }
    stop = true;
    audio.join();
    EXPECT_EQ (wrong.load(), 0);
}

// Resolution changes on the message thread while an audio thread runs blocks the way a host's
// wrapper does (under the processing lock, skipped while suspended). Run under ThreadSanitizer too.
#include "engine/HushwardenEngine.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

TEST (ReconfigurationConcurrency, ResolutionChangesWhileAudioRuns)
{
    Wembrix::Hushwarden::HushwardenProcessor p;
    p.prepareToPlay (48000.0, 256);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> b (4, 256);
            juce::MidiBuffer midi;
            juce::Random r (3);
            while (! stop.load())
            {
                for (int ch = 0; ch < 4; ++ch)
                    for (int i = 0; i < 256; ++i)
                        b.setSample (ch, i, r.nextFloat() - 0.5f);
                {
                    const juce::ScopedLock processing (p.getCallbackLock());
                    if (! p.isSuspended())
                        p.processBlock (b, midi);
                }
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (b.getSample (0, i)))
                        finite = false;
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    for (int change = 0; change < 6; ++change)
    {
        while (blocks.load() < (change + 1) * 20)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        p.setResolution ((change % 2) == 0);
        p.setLaw (1 + (change % 2));
    }
    stop = true;
    audio.join();
    EXPECT_TRUE (finite.load());
    EXPECT_EQ (p.getRack().slots[0].hushwarden->highResolution.load(), 0);
    EXPECT_EQ (p.getLatencySamples(), 1024);
}

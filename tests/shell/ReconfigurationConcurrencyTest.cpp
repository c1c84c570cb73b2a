// Resolution changes on the message thread while an audio thread runs blocks the way a host's
// wrapper does (under the processing lock, skipped while suspended). Run under ThreadSanitizer too.
#include "engine/HushwardenEngine.h"
#include "shell/HushwardenProcessor.h"
#include "support/WrapperAudioThread.h"

#include <gtest/gtest.h>

#include <thread>

TEST (ReconfigurationConcurrency, ResolutionChangesWhileAudioRuns)
{
    Wembrix::Hushwarden::HushwardenProcessor p;
    p.prepareToPlay (48000.0, 256);
    Wembrix::Testing::WrapperAudioThread audio (p, { 256, 3, std::chrono::microseconds (200), {} });

    for (int change = 0; change < 6; ++change)
    {
        while (audio.blocks() < (change + 1) * 20)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        p.setResolution ((change % 2) == 0);
        p.setLaw (1 + (change % 2));
    }
    audio.stop();
    EXPECT_TRUE (audio.finite());
    EXPECT_EQ (p.getRack().slots[0].hushwarden->highResolution.load(), 0);
    EXPECT_EQ (p.getLatencySamples(), 1024);
}

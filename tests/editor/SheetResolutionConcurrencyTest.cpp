// The settings sheet's resolution link while audio runs: the press returns at once, whatever the
// audio thread holds, and the engine is rebuilt on a later message-thread tick behind the fade.
#include "SheetTestSupport.h"
#include "engine/HushwardenEngine.h"
#include "support/WrapperAudioThread.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
int highResolution (HushwardenProcessor& p) { return p.getRack().slots[0].hushwarden->highResolution.load(); }

float resolutionRow (HushwardenEditor& editor) { return settingsRowTop (1, false) + 18.0f; }

}  // namespace

TEST (SheetResolutionConcurrency, APressNeverWaitsForABlockHoldingTheProcessingLock)
{
    SheetRig rig;
    auto& processor = rig.processor;
    processor.prepareToPlay (48000.0, 512);
    rig.openAndSettle (overlaySettings);

    // Blocks have run on an audio thread, which now sits in a long block holding the lock until the
    // test lets go (the minute is a safety net: a press or tick that waited for the lock would
    // return only after it, with the lock released).
    juce::WaitableEvent holding, letGo;
    std::atomic<bool> released { false };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (4, 512);
            juce::MidiBuffer midi;
            {
                const juce::ScopedLock processing (processor.getCallbackLock());
                for (int i = 0; i < 3; ++i)
                {
                    buffer.clear();
                    processor.processBlock (buffer, midi);
                }
                holding.signal();
                letGo.wait (60000);
            }
            released = true;
        });
    ASSERT_TRUE (holding.wait (60000));

    // The press returns while the block still holds the lock.
    rig.press (790.0f, resolutionRow (*rig.editor));
    EXPECT_FALSE (released.load());
    EXPECT_EQ (highResolution (processor), 0);
    // Ticks come and go while the block lasts; none waits.
    pumpUntil ([] { return false; }, 150);
    EXPECT_EQ (highResolution (processor), 0);
    rig.run (3, 60.0, true);
    EXPECT_FALSE (released.load());

    letGo.signal();
    audio.join();
    ASSERT_TRUE (pumpUntil ([&] { return highResolution (processor) == 1 && ! processor.isSuspended(); }));
    EXPECT_EQ (processor.getLatencySamples(), 2048);
    EXPECT_EQ (processor.outputFade.fadeOutRequested.load(), 0);
    EXPECT_EQ (rig.editor->buildSettingsRows()[1].value, "high");
}

TEST (SheetResolutionConcurrency, ChangesWhileTheWrapperRunsBlocks)
{
    SheetRig rig;
    auto& processor = rig.processor;
    processor.prepareToPlay (48000.0, 256);
    rig.openAndSettle (overlaySettings);
    WrapperAudioThread::Options options;
    options.blockSize = 256;
    options.pause = std::chrono::microseconds (500);
    WrapperAudioThread audio (processor, options);
    ASSERT_TRUE (pumpUntil ([&] { return audio.blocks() > 20; }));

    for (const int expected : { 1, 0, 1 })
    {
        // The press only asks for the change (made later on the message thread, between blocks);
        // it never waits for one.
        rig.press (790.0f, resolutionRow (*rig.editor));
        EXPECT_NE (highResolution (processor), expected) << expected;
        ASSERT_TRUE (pumpUntil ([&] { return highResolution (processor) == expected && ! processor.isSuspended(); }))
            << expected;
        const int blocks = audio.blocks();
        ASSERT_TRUE (pumpUntil ([&] { return audio.blocks() > blocks + 10; })) << expected;
    }
    audio.stop();
    EXPECT_TRUE (audio.finite());
    EXPECT_EQ (processor.getLatencySamples(), 2048);
}

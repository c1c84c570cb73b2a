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

double millisecondsSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }
}  // namespace

TEST (SheetResolutionConcurrency, APressNeverWaitsForABlockHoldingTheProcessingLock)
{
    SheetRig rig;
    auto& processor = rig.processor;
    processor.prepareToPlay (48000.0, 512);
    rig.openAndSettle (overlaySettings);

    // Blocks have run on an audio thread, which now sits in a long block holding the lock.
    juce::WaitableEvent holding, letGo;
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (4, 512);
            juce::MidiBuffer midi;
            const juce::ScopedLock processing (processor.getCallbackLock());
            for (int i = 0; i < 3; ++i)
            {
                buffer.clear();
                processor.processBlock (buffer, midi);
            }
            holding.signal();
            letGo.wait (5000);
        });
    ASSERT_TRUE (holding.wait (5000));

    // The block holds the lock until the end of the test, so a wait would last seconds; the bounds
    // leave room for a loaded machine under the race checker.
    const double start = juce::Time::getMillisecondCounterHiRes();
    rig.press (790.0f, resolutionRow (*rig.editor));
    EXPECT_LT (millisecondsSince (start), 100.0);
    EXPECT_EQ (highResolution (processor), 0);
    // Ticks come and go while the block lasts; none waits.
    pumpUntil ([] { return false; }, 150);
    EXPECT_EQ (highResolution (processor), 0);
    const double ticks = juce::Time::getMillisecondCounterHiRes();
    rig.run (3, 60.0, true);
    EXPECT_LT (millisecondsSince (ticks), 250.0);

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
        const double start = juce::Time::getMillisecondCounterHiRes();
        rig.press (790.0f, resolutionRow (*rig.editor));
        EXPECT_LT (millisecondsSince (start), 20.0) << expected;
        ASSERT_TRUE (pumpUntil ([&] { return highResolution (processor) == expected && ! processor.isSuspended(); }))
            << expected;
        const int blocks = audio.blocks();
        ASSERT_TRUE (pumpUntil ([&] { return audio.blocks() > blocks + 10; })) << expected;
    }
    audio.stop();
    EXPECT_TRUE (audio.finite());
    EXPECT_EQ (processor.getLatencySamples(), 2048);
}

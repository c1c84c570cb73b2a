// The display feed under load: an audio thread processes blocks through the processor while a
// reader polls the engine's display spectra, deepest cut and picture counter the way the editor
// does. Run under ThreadSanitizer too; every value the reader sees must be one the hop wrote.
#include "engine/HushwardenEngine.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace Wembrix;

TEST (DisplayConcurrency, EditorReadsTheSpectraWhileBlocksRun)
{
    Hushwarden::HushwardenProcessor p;
    p.prepareToPlay (48000.0, 256);
    p.getRack().displayFeedWanted = true;  // as the editor sets it while it shows the picture
    Wembrix::Testing::parameter (p, "p0")->setValueNotifyingHost (1.0f);
    const auto* engine = p.getRack().slots[0].hushwarden.get();
    ASSERT_NE (engine, nullptr);

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> b (4, 256);
            juce::MidiBuffer midi;
            for (int block = 0; block < 600; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        b.setSample (ch, i,
                                     0.5f * std::sin (0.3f * (float) (block * 256 + i)) + 0.001f * (float) (i % 7));
                p.processBlock (b, midi);
                blocks.store (block + 1, std::memory_order_relaxed);
            }
            done = true;
        });

    int32_t lastCount = engine->pictureRowCount.load();
    int advances = 0;
    bool sane = true;
    while (! done)
    {
        const int32_t count = engine->pictureRowCount.load();
        if (count != lastCount)
        {
            ++advances;
            lastCount = count;
            for (int i = 0; i < DSP::displayBinCount; ++i)
            {
                const float level = engine->display.inputDb[(size_t) i];
                const float gain = engine->display.gainDb[(size_t) i];
                sane = sane && level >= -140.0f && level < 200.0f && gain <= 0.0f && std::isfinite (gain)
                    && std::isfinite (engine->display.detectionReferenceDb[(size_t) i]);
            }
            sane = sane && engine->deepestCutDb.load() <= 0.0f && engine->deepestCutHz.load() >= 0.0f;
        }
        std::this_thread::yield();
    }
    audio.join();
    EXPECT_TRUE (sane);
    EXPECT_GT (advances, 0);
    // 600 blocks of 256 samples: 600 hops, 320 periods of 10 ms.
    EXPECT_EQ (engine->pictureRowCount.load(), 320);
}

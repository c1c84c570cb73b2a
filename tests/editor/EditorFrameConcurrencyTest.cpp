// The editor ticks and paints on the message thread while the audio thread processes blocks: the
// counters, flags and meter values it polls are shared without locks and must not race.
#include "EditorTestSupport.h"
#include "editor/ArtBackground.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Wembrix::Testing::EditorRig;

TEST (EditorFrameConcurrency, TickAndPaintWhileAudioRuns)
{
    EditorRig rig;
    auto& processor = rig.processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (4, 256);
            juce::MidiBuffer midi;
            juce::Random random (7);
            while (! stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
                processor.processBlock (buffer, midi);
                ++blocks;
            }
        });

    int painted = 0;
    // Ticks and paints go on until the audio thread has run a good number of blocks beside them.
    for (int i = 0; i < 200 || blocks.load() < 100; ++i)
    {
        if (i % 50 == 10)
            processor.setDelta (i % 100 == 10);
        painted += rig.run (1, 60.0)[0] ? 1 : 0;
    }
    stop = true;
    audio.join();
    EXPECT_GT (painted, 0);
}

TEST (EditorFrameConcurrency, ClosingWhileTheBackgroundArtRendersJoinsTheWorker)
{
    for (const int width : { 1000, 2800 })
    {
        EditorRig rig;
        auto& editor = *rig.editor;
        editor.setSize (width, width * 786 / 1200);
        auto art = std::make_unique<Wembrix::Hushwarden::ArtBackground> (editor.getContext());
        auto* background = &art->background;
        editor.getLayers().background = std::move (art);
        // The first paint hands the first art to the worker; the editor closes while it renders.
        rig.run (2, 60.0, true);
        EXPECT_EQ (background->jobsStarted(), 1) << width;
        rig.editor.reset();
    }
}

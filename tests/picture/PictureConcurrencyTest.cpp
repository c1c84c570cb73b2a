// The picture reads the engine's display arrays, its analysis history and slot 0's history ring
// while the audio thread writes them: torn frames are acceptable, data races are not.
#include "look/SkinColours.h"
#include "picture/PicturePainter.h"
#include "picture/ProcessorPictureSource.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Wembrix;

TEST (PictureConcurrency, PaintsWhileTheEngineFeedsTheDisplay)
{
    // Stereo at 48 kHz in 256-sample blocks; the display feed is requested before the audio thread
    // starts, so processBlock writes the display data from its first block.
    Hushwarden::HushwardenProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    processor.getRack().displayFeedWanted = true;

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // Stands in for the audio thread: a 0.3 sine at 1500 Hz plus noise of at most 0.01 either way,
    // on channels 0 and 1 of a four-channel buffer, until stop is set.
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (4, 256);
            juce::MidiBuffer midi;
            juce::Random random (11);
            double phase = 0.0;
            while (! stop.load())
            {
                for (int i = 0; i < 256; ++i)
                {
                    const auto x = (float) (0.3 * std::sin (phase)) + random.nextFloat() * 0.02f - 0.01f;
                    phase += 2.0 * juce::MathConstants<double>::pi * 1500.0 / 48000.0;
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, x);
                }
                processor.processBlock (buffer, midi);
                ++blocks;
            }
        });

    UI::ProcessorPictureSource source (processor);
    UI::PicturePainter painter;
    UI::PictureStages stages;
    const UI::LookColours look;
    juce::Image image (juce::Image::ARGB, 1200, 786, true, juce::SoftwareImageType());
    double now = 1000.0;
    // At least 120 paints, and more until the audio thread has run 400 blocks, so painting and
    // processing overlap; view time steps 1/60 s per paint.
    for (int i = 0; i < 120 || blocks.load() < 400; ++i)
    {
        UI::PictureView view;
        view.now = now;
        view.look = &look;
        juce::Graphics g (image);
        painter.paint (g, view, source, stages);
        now += 1000.0 / 60.0;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    // The audio thread stops and is joined before the checks, so the counts are read with no
    // writer running.
    stop = true;
    audio.join();
    // At least one paint took the engine's frames, and a spectrum was seen.
    EXPECT_GT (painter.counts().engine, 0);
    EXPECT_TRUE (painter.spectrumSeen);
}

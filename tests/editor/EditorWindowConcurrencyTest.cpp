// The editor in real windows on the display, ticking with it, while audio threads run: opened and
// closed again and again, two editors of two processors at once, and resized across its whole
// range. The concurrency build runs these under ThreadSanitizer with JUCE's leak detector on.
#include "editor/HushwardenEditor.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Wembrix::Hushwarden::HushwardenEditor;
using Wembrix::Hushwarden::HushwardenProcessor;

// Blocks of noise through a processor, one every 5 ms, until destroyed.
class AudioThread
{
public:
    explicit AudioThread (HushwardenProcessor& p) : processor (p)
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        thread = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (4, 256);
                juce::MidiBuffer midi;
                juce::Random random (11);
                while (! stop.load())
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 256; ++i)
                            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
                    processor.processBlock (buffer, midi);
                    ++blocks;
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
                }
            });
    }
    ~AudioThread()
    {
        stop = true;
        thread.join();
        processor.releaseResources();
    }
    std::atomic<int> blocks { 0 };

private:
    HushwardenProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

// An editor as a host opens it: on the desktop, on the real clock, ticking with the display.
std::unique_ptr<HushwardenEditor> openOnDesktop (HushwardenProcessor& processor)
{
    auto editor = std::make_unique<HushwardenEditor> (processor);
    editor->addToDesktop (juce::ComponentPeer::windowIsResizable);
    editor->setVisible (true);
    return editor;
}

void runMessageLoop (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
}  // namespace

TEST (EditorWindowConcurrency, OpenAndCloseTwentyTimesWhileAudioRuns)
{
    const int base = HushwardenEditor::visibleEditorCount();
    HushwardenProcessor processor;
    AudioThread audio (processor);
    for (int i = 0; i < 20; ++i)
    {
        auto editor = openOnDesktop (processor);
        // The display ticks the editor and it paints while blocks go through the processor.
        for (int wait = 0; wait < 100 && (editor->frameCount() < 3 || editor->paintRequestCount() < 1); ++wait)
            runMessageLoop (10);
        EXPECT_GE (editor->frameCount(), 3) << i;
        EXPECT_GE (editor->paintRequestCount(), 1) << i;
        EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 1) << i;
        editor.reset();
        EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base) << i;
    }
    EXPECT_GT (audio.blocks.load(), 20);
}

TEST (EditorWindowConcurrency, TwoEditorsOfTwoInstancesAtOnce)
{
    const int base = HushwardenEditor::visibleEditorCount();
    HushwardenProcessor first, second;
    AudioThread audioA (first), audioB (second);
    auto a = openOnDesktop (first);
    auto b = openOnDesktop (second);
    b->setTopLeftPosition (400, 300);
    for (int wait = 0; wait < 300 && (a->frameCount() < 30 || b->frameCount() < 30); ++wait)
        runMessageLoop (10);
    EXPECT_GE (a->frameCount(), 30);
    EXPECT_GE (b->frameCount(), 30);
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 2);
    a.reset();
    runMessageLoop (50);
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 1);
    const auto frames = b->frameCount();
    runMessageLoop (100);
    EXPECT_GT (b->frameCount(), frames);
    b.reset();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base);
}

TEST (EditorWindowConcurrency, ResizedFromSmallestToLargestAndBack)
{
    HushwardenProcessor processor;
    AudioThread audio (processor);
    auto editor = openOnDesktop (processor);
    runMessageLoop (50);
    std::vector<int> widths;
    for (int w = 1000; w <= 2800; w += 300)
        widths.push_back (w);
    for (int w = 2800; w >= 1000; w -= 450)
        widths.push_back (w);
    for (const int w : widths)
    {
        editor->setSize (w, w * 786 / 1200);
        const auto paints = editor->paintRequestCount();
        for (int wait = 0; wait < 100 && editor->paintRequestCount() == paints; ++wait)
            runMessageLoop (10);
        EXPECT_EQ (editor->getWidth(), w);
        EXPECT_EQ (processor.uiWidth.load(), w);
        EXPECT_GT (editor->paintRequestCount(), paints) << w;
    }
    // The peer follows the component.
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_EQ (editor->getPeer()->getBounds().getWidth(), 1000);
}

// The editor in real windows on the display, ticking with it, while audio threads run: opened and
// closed again and again, two editors of two processors at once, and resized across its whole
// range. The concurrency build runs these under ThreadSanitizer with JUCE's leak detector on.
#include "editor/HushwardenEditor.h"
#include "shell/HushwardenProcessor.h"
#include "support/WrapperAudioThread.h"

#include <gtest/gtest.h>

namespace
{
using Wembrix::Hushwarden::HushwardenEditor;
using Wembrix::Hushwarden::HushwardenProcessor;

// A processor with an audio thread running blocks of noise through it, one every 5 ms.
struct PlayingProcessor
{
    PlayingProcessor()
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        audio = std::make_unique<Wembrix::Testing::WrapperAudioThread> (
            processor, Wembrix::Testing::WrapperAudioThread::Options { 256, 11, std::chrono::milliseconds (5), {} });
    }
    ~PlayingProcessor()
    {
        audio.reset();
        processor.releaseResources();
    }
    HushwardenProcessor processor;
    std::unique_ptr<Wembrix::Testing::WrapperAudioThread> audio;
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

// Runs the message loop until the condition holds: frames come with the display, later on a loaded
// machine (a minute at most, a safety net for frames that never come).
template <typename Condition>
void runMessageLoopUntil (Condition condition)
{
    for (int wait = 0; wait < 6000 && ! condition(); ++wait)
        runMessageLoop (10);
}
}  // namespace

TEST (EditorWindowConcurrency, OpenAndCloseTwentyTimesWhileAudioRuns)
{
    const int base = HushwardenEditor::visibleEditorCount();
    PlayingProcessor playing;
    auto& processor = playing.processor;
    for (int i = 0; i < 20; ++i)
    {
        auto editor = openOnDesktop (processor);
        // The display ticks the editor and it paints while blocks go through the processor.
        runMessageLoopUntil ([&] { return editor->frameCount() >= 3 && editor->paintRequestCount() >= 1; });
        EXPECT_GE (editor->frameCount(), 3) << i;
        EXPECT_GE (editor->paintRequestCount(), 1) << i;
        EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 1) << i;
        editor.reset();
        EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base) << i;
    }
    runMessageLoopUntil ([&] { return playing.audio->blocks() > 20; });
    EXPECT_GT (playing.audio->blocks(), 20);
    EXPECT_TRUE (playing.audio->finite());
}

TEST (EditorWindowConcurrency, TwoEditorsOfTwoInstancesAtOnce)
{
    const int base = HushwardenEditor::visibleEditorCount();
    PlayingProcessor first, second;
    auto a = openOnDesktop (first.processor);
    auto b = openOnDesktop (second.processor);
    b->setTopLeftPosition (400, 300);
    runMessageLoopUntil ([&] { return a->frameCount() >= 30 && b->frameCount() >= 30; });
    EXPECT_GE (a->frameCount(), 30);
    EXPECT_GE (b->frameCount(), 30);
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 2);
    a.reset();
    runMessageLoop (50);
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 1);
    const auto frames = b->frameCount();
    runMessageLoopUntil ([&] { return b->frameCount() > frames; });
    EXPECT_GT (b->frameCount(), frames);
    b.reset();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base);
}

TEST (EditorWindowConcurrency, ResizedFromSmallestToLargestAndBack)
{
    PlayingProcessor playing;
    auto& processor = playing.processor;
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
        runMessageLoopUntil ([&] { return editor->paintRequestCount() > paints; });
        EXPECT_EQ (editor->getWidth(), w);
        EXPECT_EQ (processor.uiWidth.load(), w);
        EXPECT_GT (editor->paintRequestCount(), paints) << w;
    }
    // The peer follows the component.
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_EQ (editor->getPeer()->getBounds().getWidth(), 1000);
}

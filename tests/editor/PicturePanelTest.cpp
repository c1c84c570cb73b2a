// The picture panel in the editor: the engine computes its display feed only while the editor
// shows, and the picture's timing (with the analysis hop count it drew) reaches the repaint
// decision.
#include "EditorTestSupport.h"
#include "editor/PicturePanel.h"
#include "engine/HushwardenEngine.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using Wembrix::Testing::EditorRig;

namespace
{
void play (Hushwarden::HushwardenProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (4, 256);
    juce::MidiBuffer midi;
    juce::Random random (28);
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
        processor.processBlock (buffer, midi);
    }
}

// The rig's processor prepared for stereo at 48 kHz in blocks of 256.
Hushwarden::HushwardenProcessor& prepared (EditorRig& rig)
{
    rig.processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    rig.processor.prepareToPlay (48000.0, 256);
    return rig.processor;
}
}  // namespace

TEST (PicturePanel, TheDisplayFeedRunsOnlyWhileTheEditorShows)
{
    EditorRig rig;
    auto& processor = prepared (rig);
    const auto& engine = *processor.getRack().slots[0].hushwarden;
    EXPECT_FALSE (processor.getRack().displayFeedWanted.load());

    // Not shown yet: audio runs, the picture's frame counter stands still.
    play (processor, 40);
    EXPECT_EQ (engine.pictureRowCount.load(), 0);

    rig.run (1, 60.0);
    EXPECT_TRUE (processor.getRack().displayFeedWanted.load());
    play (processor, 40);
    const int shownRows = engine.pictureRowCount.load();
    EXPECT_GT (shownRows, 0);
    rig.run (2, 60.0);
    EXPECT_TRUE (rig.editor->getState().picture.signalVisible);
    EXPECT_GT (rig.editor->getState().picture.lastEngineFrame, 0.0);

    // Hidden: the feed stops (a releasing tail may finish its last rows).
    rig.windowShowing = false;
    rig.run (1, 60.0);
    EXPECT_FALSE (processor.getRack().displayFeedWanted.load());
    rig.windowShowing = true;
    rig.run (1, 60.0);
    EXPECT_TRUE (processor.getRack().displayFeedWanted.load());

    rig.editor.reset();
    EXPECT_FALSE (processor.getRack().displayFeedWanted.load());
}

TEST (PicturePanel, ResetAnimationsEndsTheCutFadeAndSettlesThePicture)
{
    EditorRig rig;
    prepared (rig);
    rig.run (1, 60.0);
    // No frames arrive: after 60 ms the cut is hidden and fades.
    rig.run (5, 60.0, true);
    auto& panel = dynamic_cast<Hushwarden::PicturePanel&> (*rig.editor->getLayers().picture);
    EXPECT_TRUE (panel.isAnimating());
    EXPECT_FALSE (rig.editor->getState().picture.settled);
    rig.editor->resetAnimations();
    EXPECT_FALSE (panel.isAnimating());
    EXPECT_TRUE (rig.editor->getState().picture.settled);
}

TEST (PicturePanel, EveryAnalysisHopIsCountedAndThePictureRecordsTheCountItDrew)
{
    EditorRig rig;
    auto& processor = prepared (rig);
    const auto& engine = *processor.getRack().slots[0].hushwarden;
    rig.run (2, 60.0);

    const int before = engine.analysisHopCount.load();
    play (processor, 16);
    EXPECT_EQ (engine.analysisHopCount.load() - before, 16 * 256 / engine.hopSize);
    EXPECT_NE (rig.editor->getState().picture.drawnHopCount, engine.analysisHopCount.load());
    rig.run (1, 60.0, true);
    EXPECT_EQ (rig.editor->getState().picture.drawnHopCount, engine.analysisHopCount.load());
}

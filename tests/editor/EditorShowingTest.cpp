// Whether the editor counts itself as showing comes from its component state and the peer's
// minimised notices, not from asking the window system on every frame.
#include "editor/HushwardenEditor.h"
#include "shell/HushwardenProcessor.h"

#include <gtest/gtest.h>

using Wembrix::Hushwarden::HushwardenEditor;
using Wembrix::Hushwarden::HushwardenProcessor;

TEST (EditorShowing, FollowsTheDesktopVisibilityAndMinimisedNotices)
{
    const int base = HushwardenEditor::visibleEditorCount();
    HushwardenProcessor processor;
    double now = 1000.0;
    HushwardenEditor::Environment environment;
    environment.clock = [&now] { return now; };
    environment.followDisplay = false;
    HushwardenEditor editor (processor, environment);
    const auto tick = [&]
    {
        now += 16.7;
        editor.onVBlank (now / 1000.0);
    };

    // Not on the desktop: hidden, whatever its own visible flag says.
    editor.setVisible (true);
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base);

    editor.addToDesktop (0);
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 1);

    // The peer reports the window minimised, then restored.
    editor.minimisationStateChanged (true);
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base);
    editor.minimisationStateChanged (false);
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 1);

    // Inside a hidden parent.
    juce::Component parent;
    editor.removeFromDesktop();
    parent.addAndMakeVisible (editor);
    parent.addToDesktop (0);
    parent.setVisible (true);
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base + 1);
    parent.setVisible (false);
    tick();
    EXPECT_EQ (HushwardenEditor::visibleEditorCount(), base);
    parent.removeChildComponent (&editor);
}

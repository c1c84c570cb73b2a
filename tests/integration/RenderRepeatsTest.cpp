// Through the built bundle: the same render made in two separate processes is the same file, so a
// bounce repeats bit for bit from one session to the next.
#include "support/ChildOutput.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

TEST (RenderRepeats, TwoProcessesRenderTheSameBytes)
{
    const auto folder =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("repeat", "");
    ASSERT_TRUE (folder.createDirectory());
    juce::MemoryBlock renders[2];
    for (int run = 0; run < 2; ++run)
    {
        const auto out = folder.getChildFile ("out" + juce::String (run) + ".wav");
        juce::ChildProcess host;
        ASSERT_TRUE (host.start (juce::StringArray { HUSH_HOST_TOOL, HUSH_VST3_BUNDLE, "--out", out.getFullPathName(),
                                                     "--seconds", "2", "--param", "p0=1", "--param", "p4=0.5" }));
        const auto text = Wembrix::Testing::readToEnd (host, 60000);
        ASSERT_EQ (host.getExitCode(), 0u) << text;
        ASSERT_TRUE (out.loadFileAsData (renders[run]));
    }
    EXPECT_GT (renders[0].getSize(), 100000u);
    EXPECT_TRUE (renders[0] == renders[1]);
    folder.deleteRecursively();
}

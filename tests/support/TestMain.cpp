// Test entry: every test process gets a fresh temporary HOME (so nothing touches the user's files),
// an X display (the suite's virtual one when none is set) and a JUCE message thread on the main
// thread, as a host would have.
#include "VirtualDisplay.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    char pattern[] = "/tmp/hushwarden-test-home-XXXXXX";
    const char* home = ::mkdtemp (pattern);
    if (home == nullptr)
        return 3;
    ::setenv ("HOME", home, 1);
    ::setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);
    // The trash, too, lies in the temporary HOME.
    ::setenv ("XDG_DATA_HOME", (std::string (home) + "/.local/share").c_str(), 1);

    testing::InitGoogleTest (&argc, argv);
#ifdef GTEST_FLAG_GET
    const bool listing = GTEST_FLAG_GET (list_tests);
#else
    const bool listing = ::testing::GTEST_FLAG (list_tests);
#endif
    const Wembrix::Testing::TestDisplay display (HUSH_TEST_DISPLAY_FILE, ! listing);
    Wembrix::Tools::prepareVirtualDisplay();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }
    juce::File (home).deleteRecursively();
    return result;
}

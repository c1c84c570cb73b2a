// Test entry: every test process gets a fresh temporary HOME (so nothing touches the user's files),
// an X display (the suite's virtual one when none is set) and a JUCE message thread on the main
// thread, as a host would have.
#include "VirtualDisplay.h"
#include "support/TestEnvironment.h"
#if ! defined(_WIN32)
#include "support/TestDisplay.h"
#endif

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    using namespace Wembrix::Testing;
    const auto home = makeTemporaryFolder ("hushwarden-test-home-");
    if (home.empty())
        return 3;
    setEnvironmentVariable ("HOME", home.c_str());
    setEnvironmentVariable ("XDG_CONFIG_HOME", (home + "/.config").c_str());
    // The trash, too, lies in the temporary HOME.
    setEnvironmentVariable ("XDG_DATA_HOME", (home + "/.local/share").c_str());
    // Windows takes the home and application-data folders from the user's profile, not from the
    // environment: under wine each test process runs in a fresh wine prefix of its own instead
    // (tests/platform/run-under-wine.sh).

    testing::InitGoogleTest (&argc, argv);
#if ! defined(_WIN32)  // the Windows tests run under wine, off screen
#ifdef GTEST_FLAG_GET
    const bool listing = GTEST_FLAG_GET (list_tests);
#else
    const bool listing = ::testing::GTEST_FLAG (list_tests);
#endif
    const Wembrix::Testing::TestDisplay display (HUSH_TEST_DISPLAY_FILE, ! listing);
#endif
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

// Process-wide look caches register one release each and are emptied at JUCE's shutdown, cycle
// after cycle, as when a host unloads and reloads the module.
#include "look/ArtRelease.h"
#include "LookTestSupport.h"
#include "look/Fonts.h"
#include "look/FxUnitEditor.h"
#include "look/Grain.h"
#include "look/Pixelated.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <thread>

using namespace Wembrix;

TEST (ArtRelease, TwoUsesRegisterOneRelease)
{
    juce::DeletedAtShutdown::deleteAll();
    ASSERT_EQ (StaticArt::pendingReleases(), 0);
    bool registered = false;
    int firstRuns = 0, secondRuns = 0;
    StaticArt::releaseAtShutdown (registered, [&] { ++firstRuns; });
    StaticArt::releaseAtShutdown (registered, [&] { ++secondRuns; });
    EXPECT_TRUE (registered);
    EXPECT_EQ (StaticArt::pendingReleases(), 1);

    juce::DeletedAtShutdown::deleteAll();
    EXPECT_EQ (firstRuns, 1);
    EXPECT_EQ (secondRuns, 0);
    EXPECT_FALSE (registered);
    EXPECT_EQ (StaticArt::pendingReleases(), 0);

    // The next use after a shutdown registers anew.
    StaticArt::releaseAtShutdown (registered, [&] { ++secondRuns; });
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_EQ (secondRuns, 1);
}

TEST (ArtRelease, EveryCacheIsEmptiedAtEachShutdown)
{
    juce::DeletedAtShutdown::deleteAll();
    ASSERT_EQ (StaticArt::pendingReleases(), 0);
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        SCOPED_TRACE (cycle);
        Hushwarden::Look::font (12.0f, 0.0f);
        Standalone::FxUnitEditor::fontAt (12.0f, true);
        Standalone::FxUnitEditor::stripFontAt (12.0f);
        // Pixel text renders through the pixelated painter: its image, its scratch and the text cache.
        Testing::drawnImage (80, 30,
                             [] (juce::Graphics& g)
                             {
                                 Standalone::FxUnitEditor::drawPixelText (g, { 0, 0, 80, 30 }, "GAIN", 14.0f,
                                                                          juce::Colours::white,
                                                                          juce::Justification::centred);
                                 UI::fillGrain (g, { 0, 0, 10, 10 });
                             });
        EXPECT_EQ (Hushwarden::Look::fontCacheSize(), 1);
        EXPECT_EQ (Standalone::FxUnitEditor::fontCacheSize(), 2);  // bold 12 and the pixel text's plain 14
        EXPECT_EQ (Standalone::FxUnitEditor::stripFontCacheSize(), 1);
        EXPECT_EQ (Standalone::FxUnitEditor::pixelTextCacheSize(), 1);
        EXPECT_TRUE (UI::grainTextureIsMade());
        // Three font caches, the text cache, the painter images, the message thread's pixel text
        // scratch and the grain.
        EXPECT_EQ (StaticArt::pendingReleases(), 7);

        juce::DeletedAtShutdown::deleteAll();
        EXPECT_EQ (StaticArt::pendingReleases(), 0);
        EXPECT_EQ (Hushwarden::Look::fontCacheSize(), 0);
        EXPECT_EQ (Standalone::FxUnitEditor::fontCacheSize(), 0);
        EXPECT_EQ (Standalone::FxUnitEditor::stripFontCacheSize(), 0);
        EXPECT_EQ (Standalone::FxUnitEditor::pixelTextCacheSize(), 0);
        EXPECT_FALSE (UI::grainTextureIsMade());
    }
}

TEST (ArtRelease, MessageThreadThatEndsBeforeTheShutdownKeepsItsScratch)
{
    // The off-screen snapshot draws on a message thread of its own, which ends before JUCE shuts
    // down; the shutdown must leave that thread's freed scratch alone.
    juce::DeletedAtShutdown::deleteAll();
    auto* messages = juce::MessageManager::getInstance();
    std::thread painter (
        [messages]
        {
            messages->setCurrentThreadAsMessageThread();
            juce::Image out;
            for (int i = 0; i < 3; ++i)
                UI::renderPixelated (
                    UI::PixelatedKind::meterLayer, out, { 0.0f, 0.0f, 400.0f, 300.0f }, 1.0f,
                    [] (juce::Graphics& g) { g.fillAll (juce::Colours::white); }, 1, true, juce::Colours::red);
        });
    painter.join();
    messages->setCurrentThreadAsMessageThread();
    EXPECT_GE (StaticArt::pendingReleases(), 1);
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_EQ (StaticArt::pendingReleases(), 0);
}

// The about box: the version line, its place under the wordmark, the four seconds it shows and
// its cached image.
#include "editor/AboutBox.h"
#include "HeaderTestSupport.h"
#include "look/LookMode.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

TEST (AboutBox, VersionLine)
{
    // The doubled space in the date is collapsed and the whole line lowercased.
    EXPECT_EQ (versionLine ("1.0.3", "Nov  7 2026"), juce::StringArray ("hushwarden // build 1.0.3 // nov 7 2026"));
    EXPECT_EQ (versionLine ("1.0.3b", "Dec 24 2026"), juce::StringArray ("hushwarden // build 1.0.3b // dec 24 2026"));
    // This build carries no test stage.
    EXPECT_EQ (aboutVersionText(), "1.0.3");
    // With no arguments the line is built from this build's own version and date.
    const auto line = versionLine();
    ASSERT_EQ (line.size(), 1);
    EXPECT_TRUE (line[0].startsWith ("hushwarden // build 1.0.3 // ")) << line[0];
    // The build date must not keep the double space a single-digit day brings.
    EXPECT_FALSE (line[0].contains ("  "));
    EXPECT_EQ (line[0], line[0].toLowerCase());
}

TEST (AboutBox, SitsUnderTheWordmark)
{
    const auto box = aboutBoxBounds (1200, true, 1);
    EXPECT_NEAR (box.getX(), 33.6f, 1e-4f);
    EXPECT_NEAR (box.getY(), 71.6f, 1e-4f);
    EXPECT_NEAR (box.getWidth(), 408.0f, 1e-4f);
    EXPECT_NEAR (box.getHeight(), 36.0f, 1e-4f);
    // Doubling the first argument doubles Y exactly (71.6 to 143.2), so the box position scales
    // with it.
    EXPECT_NEAR (aboutBoxBounds (2400, true, 1).getY(), 143.2f, 1e-3f);
    const auto old = aboutBoxBounds (1200, false, 2);
    // 312 x 46.8 is the box the old-look test below draws its two lines in.
    EXPECT_NEAR (old.getWidth(), 312.0f, 1e-4f);
    EXPECT_NEAR (old.getHeight(), 46.8f, 1e-4f);
}

TEST (AboutBox, ShowsForFourSecondsFromOneCachedImage)
{
    SizedRig rig;
    AboutBox about;
    FunctionLayer layer ([&] (juce::Graphics& g) { about.paint (g, rig.context()); });
    // A region that lies inside the box at 33.6, 71.6 with size 408 x 36.
    const juce::Rectangle<int> inside (40, 76, 300, 26);

    auto image = rig.draw (layer);
    // Pure opaque black means nothing is drawn in the region.
    EXPECT_EQ (brightestIn (image, inside).getARGB(), 0xff000000u) << "hidden before a double-click";
    EXPECT_EQ (about.renderCount(), 0);

    const double t0 = rig.clock.now;
    // Setting the deadline is what shows the box; the checks at 3999 and 4000 ms pin showMs to a
    // 4000 ms window.
    rig.state().aboutUntil = t0 + AboutBox::showMs;
    image = rig.draw (layer);
    // The version text in c0c4b9 on the box.
    EXPECT_TRUE (closeColour (brightestIn (image, inside), 0xc0c4b9, 12)) << brightestIn (image, inside).toString();
    EXPECT_EQ (about.renderCount(), 1);

    rig.setNow (t0 + 3999.0);
    rig.draw (layer);
    EXPECT_EQ (about.renderCount(), 1) << "blitted, not rendered again";
    // A second argument of 2.0 changes the scale, which forces one new render; repeating the same
    // scale reuses it.
    rig.draw (layer, 2.0f);
    EXPECT_EQ (about.renderCount(), 2) << "a new scale renders once";
    rig.draw (layer, 2.0f);
    EXPECT_EQ (about.renderCount(), 2);

    rig.setNow (t0 + 4000.0);
    image = rig.draw (layer);
    // At exactly the deadline the box is hidden, so the end time itself is excluded.
    EXPECT_EQ (brightestIn (image, inside).getARGB(), 0xff000000u) << "gone after four seconds";
}

TEST (AboutBox, OldLookShowsTheLatency)
{
    const auto lines = oldLookAboutLines (1024, 0.0);
    EXPECT_EQ (lines[0], "build 1.0.3 // " + buildDateText());
    // 1024 / 48000 s = 21.33 ms, shown to one decimal.
    EXPECT_EQ (lines[1], "latency 21.3 ms / 1024 smp") << "48000 Hz while no rate is known";
    // 441 / 44100 s = 10.0 ms exactly.
    EXPECT_EQ (oldLookAboutLines (441, 44100.0)[1], "latency 10.0 ms / 441 smp");

    // The setter restores the previous picture mode when the test ends.
    const juce::ScopedValueSetter<int> dome (Wembrix::UI::pictureMode, Wembrix::UI::pictureModeDome);
    SizedRig rig;
    AboutBox about;
    FunctionLayer layer ([&] (juce::Graphics& g) { about.paint (g, rig.context()); });
    rig.state().aboutUntil = rig.clock.now + 100.0;
    const auto image = rig.draw (layer);
    // Two lines of text in the 312 x 46.8 box; the pixel text leaves ink on both.
    EXPECT_GT (brightestIn (image, { 46, 80, 250, 14 }).getBrightness(), 0.4f);
    EXPECT_GT (brightestIn (image, { 46, 98, 250, 14 }).getBrightness(), 0.4f);
    EXPECT_EQ (about.renderCount(), 0) << "the old look draws directly";
}

// The header bar: its geometry, the name bar's text and marker rules, the "sc" button's display
// state, the cached layer's rebuilds, and what its pixels show.
#include "editor/HeaderBar.h"
#include "HeaderTestSupport.h"
#include "editor/HeaderGeometry.h"
#include "editor/HeaderText.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
// Builds header facts with only a name and a clock time set. The default time of 10000 ms leaves
// room for the tests' start times, which sit up to 1400 ms before it.
HeaderFacts named (const juce::String& name, double now = 10000.0)
{
    HeaderFacts f;
    f.displayName = name;
    f.now = now;
    return f;
}

// Checks each of the four edges within 1e-3 and tags any failure with `what`, so a loop over zones
// reports which rectangle drifted.
void expectRect (juce::Rectangle<float> r, float x, float y, float w, float h, const char* what)
{
    EXPECT_NEAR (r.getX(), x, 1e-3f) << what;
    EXPECT_NEAR (r.getY(), y, 1e-3f) << what;
    EXPECT_NEAR (r.getWidth(), w, 1e-3f) << what;
    EXPECT_NEAR (r.getHeight(), h, 1e-3f) << what;
}
}  // namespace

TEST (HeaderGeometry, ZonesAndTheCachedAreaAtTwoWidths)
{
    for (const int width : { 1200, 2400 })
    {
        // Every expected value is the 1200-wide layout times k. At 2400, k is 2, so for example
        // the copy arrow's x becomes 290.8.
        const float k = (float) width / 1200.0f;
        expectRect (headerRects (width), 100 * k, 0, 1088 * k, 60 * k, "layer area");
        expectRect (headerRectFor (width, headerAbLetters), 112 * k, 14 * k, 86 * k, 34 * k, "a/b letters");
        expectRect (headerRectFor (width, headerSettings), 1132 * k, 14 * k, 44 * k, 34 * k, "settings");
        expectRect (headerRectFor (width, headerFreeze), 1076 * k, 14 * k, 44 * k, 34 * k, "freeze");
        expectRect (headerRectFor (width, headerCopyArrow), 145.4f * k, 14 * k, 16 * k, 34 * k, "copy arrow");
        // Index 4 names no zone, so it gets an empty rectangle rather than a stray one.
        EXPECT_TRUE (headerRectFor (width, 4).isEmpty());
        // The a zone ends where the copy arrow starts (112 + 33.4 = 145.4). The b zone starts
        // where the arrow ends (145.4 + 16 = 161.4) and runs to 198, the letters' right edge (112
        // + 86).
        expectRect (abLetterZone (width, false), 112 * k, 14 * k, 33.4f * k, 34 * k, "a zone");
        expectRect (abLetterZone (width, true), 161.4f * k, 14 * k, 36.6f * k, 34 * k, "b zone");
        EXPECT_NEAR (headerTabX (width, 0), 130 * k, 1e-3f);
        EXPECT_NEAR (headerTabX (width, 1), 168.4f * k, 1e-3f);
        EXPECT_NEAR (headerTabX (width, 2), 221.8f * k, 1e-3f);
        EXPECT_NEAR (headerTabWidth (width, 2), 16.4f * k, 1e-3f);
        EXPECT_NEAR (abTabsWidth (width), 46.8f * k, 1e-3f);
    }
    // The press zones' constants agree with the arrow and letters placed from the text widths.
    expectRect (headerRectFor (1200, headerCopyArrow), HeaderUnits::abCopyArrow.getX(), HeaderUnits::abCopyArrow.getY(),
                HeaderUnits::abCopyArrow.getWidth(), HeaderUnits::abCopyArrow.getHeight(), "copy arrow constant");
    // The press zone's constant must equal the b zone's start of 161.4 computed from the text
    // widths.
    EXPECT_NEAR (abLetterZone (1200, true).getX(), HeaderUnits::letterBFrom, 1e-3f);

    // The copy arrow points at the letter it copies to.
    const auto toB = abCopyArrowPath (1200, false).getBounds();
    // The arrow's drawn path sits 2 units inside its 145.4 to 161.4 zone on each side.
    EXPECT_NEAR (toB.getX(), 147.4f, 1e-3f);
    EXPECT_NEAR (toB.getRight(), 159.4f, 1e-3f);
    // The direction flag must change the path's shape, not just its place.
    EXPECT_NE (abCopyArrowPath (1200, false).toString(), abCopyArrowPath (1200, true).toString());
}

TEST (HeaderText, NameBarTextRules)
{
    // Each case names itself, mutates a fresh set of facts and gives the exact text expected.
    struct Case
    {
        const char* what;
        std::function<void (HeaderFacts&)> set;
        const char* text;
    };
    const std::vector<Case> cases {
        { "display name", [] (HeaderFacts&) {}, "BASS GROWL" },
        { "empty name", [] (HeaderFacts& f) { f.displayName = ""; }, "NO PRESET" },
        { "moved duck drag at 0.37",
          [] (HeaderFacts& f)
          {
              // Only a drag that has moved switches the bar to the amount; 0.37 rounds to "duck 37
              // %".
              f.duckDragMoved = true;
              f.duckAmount = 0.37f;
          },
          "duck 37 %" },
        { "duck drag beyond full",
          [] (HeaderFacts& f)
          {
              f.duckDragMoved = true;
              // An amount past 1 is shown clamped at 100 %.
              f.duckAmount = 1.7f;
          },
          "duck 100 %" },
        { "receipt just started", [] (HeaderFacts& f) { f.copiedReceiptStart = f.now; }, "copied a to b" },
        { "receipt at 1399 ms", [] (HeaderFacts& f) { f.copiedReceiptStart = f.now - 1399.0; }, "copied a to b" },
        { "receipt over at 1400 ms", [] (HeaderFacts& f) { f.copiedReceiptStart = f.now - 1400.0; }, "BASS GROWL" },
        { "copy from b",
          [] (HeaderFacts& f)
          {
              f.copiedReceiptStart = f.now - 10.0;
              f.copyAtoB = false;
          },
          "copied b to a" },
        { "duck drag wins over the receipt",
          [] (HeaderFacts& f)
          {
              f.copiedReceiptStart = f.now - 10.0;
              f.duckDragMoved = true;
              f.duckAmount = 0.5f;
          },
          "duck 50 %" },
    };
    // Each case starts again from "BASS GROWL", so no case sees an earlier one's changes.
    for (const auto& c : cases)
    {
        auto f = named ("BASS GROWL");
        c.set (f);
        EXPECT_EQ (headerText (f), juce::String (c.text)) << c.what;
    }
}

TEST (HeaderText, EditedMarkerAndNameUnderline)
{
    auto f = named ("fresh start");
    EXPECT_FALSE (showsEditedMarker (f));
    EXPECT_TRUE (editedMarkerBounds (f).isEmpty());
    f.edited = true;
    ASSERT_TRUE (showsEditedMarker (f));
    // 11 characters at size 16 and tracking 3: 135.6 wide, centred at 600.
    expectRect (editedMarkerBounds (f), 600 + 67.8f + 8, 22.15f, 6.1f, 6.1f, "marker");
    expectRect (headerNameBounds (f), 600 - 67.8f, 35 + 0.2215f * 16, 135.6f, 2, "underline");

    // A long name shrinks in size and tracking by one factor; the marker stays 8 units beside it.
    auto longName = named (juce::String::repeatedString ("x", 40));
    longName.edited = true;
    // 40 glyphs of 9.6 plus 39 gaps of 3 make 501 units. Squeezing that to 267.8 gives a factor of
    // about 0.5345, which lifts the marker's y from 22.15 only to about 24.38.
    const float full = 40 * 9.6f + 39 * 3.0f;
    const float factor = 267.8f / full;
    expectRect (editedMarkerBounds (longName), 600 + 267.8f / 2 + 8, 26.95f - 0.3f * 16 * factor, 6.1f, 6.1f,
                "shrunk marker");
    // The underline fits the whole text box.
    EXPECT_NEAR (headerNameBounds (longName).getWidth(), 296.0f, 1e-3f);

    // The marker hides during a moved duck drag and without a name.
    auto dragging = f;
    dragging.duckDragMoved = true;
    EXPECT_FALSE (showsEditedMarker (dragging));
    auto empty = f;
    empty.displayName = "";
    EXPECT_FALSE (showsEditedMarker (empty));
}

TEST (HeaderText, ScButtonDisplayState)
{
    auto f = named ("x", 5000.0);
    // A switch alone reads 0; the amount must be above zero before the button lights up.
    EXPECT_EQ (abState (f).on, 0);
    f.duckSwitch = true;
    EXPECT_EQ (abState (f).on, 0) << "switched on with no amount";
    f.duckAmount = 0.2f;
    EXPECT_EQ (abState (f).on, 64);
    f.scKeyRunning = true;
    f.scKey = 0.5f;
    EXPECT_EQ (abState (f).on, 32) << "the running channel decides";

    // A press 80 ms old still shows 16; by 160 ms it has gone.
    f.scPressStart = 5000.0 - 80.0;
    EXPECT_EQ (abState (f).press, 16);
    f.scPressStart = 5000.0 - 160.0;
    EXPECT_EQ (abState (f).press, 0);

    // The pulse rises over the first 15 % of 350 ms and falls quadratically.
    f.scPulseStart = 5000.0 - 0.075 * 350.0;
    // The values fit a peak of 32. Halfway up the 52.5 ms rise (26.25 ms) gives 16. Halfway down
    // the fall, (1 − 0.5)² × 32 gives 8.
    EXPECT_EQ (abState (f).pulse, 16);
    f.scPulseStart = 5000.0 - 0.575 * 350.0;
    EXPECT_EQ (abState (f).pulse, 8);
    f.scPulseStart = 5000.0 - 350.0;
    EXPECT_EQ (abState (f).pulse, 0);
    // A negative start means no pulse at all.
    f.scPulseStart = -1.0;
    EXPECT_EQ (abState (f).pulse, 0);
}

TEST (HeaderText, HoverFlagsOnlyWithoutAnOverlay)
{
    auto f = named ("x");
    // Each point must raise exactly its zone's flag, and any open overlay clears every flag. The
    // name bar at x 600 raises none.
    const struct
    {
        float x, y;
        int flag;
    } zones[] = { { 420, 30, hoverPreviousArrow },
                  { 780, 30, hoverNextArrow },
                  { 120, 30, hoverLetterA },
                  { 170, 30, hoverLetterB },
                  { 230, 30, hoverSc },
                  { 1098, 30, hoverFreeze },
                  { 153, 30, hoverCopyArrow },
                  { 600, 30, 0 } };
    for (const auto& z : zones)
    {
        f.pointer = { z.x, z.y };
        f.overlay = 0;
        EXPECT_EQ (headerHoverFlags (f), z.flag) << z.x;
        f.overlay = 1;
        EXPECT_EQ (headerHoverFlags (f), 0) << z.x;
    }
}

TEST (HeaderBar, HoverRebuildsTheLayerOnceAndAnIdleHeaderNothing)
{
    SizedRig rig;
    auto& header = dynamic_cast<HeaderBar&> (*rig.editor->getLayers().header);
    // The first frames build the layer exactly once; later counts are measured from that one
    // build.
    rig.run (3, 60.0, true);
    EXPECT_EQ (header.rebuildCount(), 1);
    // Two seconds of painted frames with nothing changing.
    rig.run (120, 60.0, true);
    EXPECT_EQ (header.rebuildCount(), 1);

    auto& pointer = rig.state().pointer;
    pointer.inside = true;
    // Moving onto an arrow changes the hover flags, so it costs exactly one rebuild.
    pointer.position = presetArrowBounds (1200, false).getCentre();
    rig.run (30, 60.0, true);
    EXPECT_EQ (header.rebuildCount(), 2);
    // Within the same arrow: nothing new.
    pointer.position += juce::Point<float> (3.0f, 2.0f);
    rig.run (30, 60.0, true);
    EXPECT_EQ (header.rebuildCount(), 2);
}

TEST (HeaderBar, NameColoursLettersAndFreezeInPixels)
{
    SizedRig rig;
    auto& header = *rig.editor->getLayers().header;
    // The box spans 452 to 748: 296 wide and centred at 600, the same width as a long name's
    // underline.
    const juce::Rectangle<int> nameBox (452, 14, 296, 32);

    // A state loaded with an empty preset name: "no preset" in the muted colour.
    rig.processor.stateLoaded = true;
    rig.processor.setPresetName ("");
    auto image = rig.draw (header);
    // The brightest pixel is taken so that anti-aliased glyph edges do not decide. Channels may
    // differ by 2 at most.
    EXPECT_TRUE (closeColour (brightestIn (image, nameBox), 0x737c69)) << brightestIn (image, nameBox).toString();

    rig.processor.setPresetName ("BASS GROWL");
    image = rig.draw (header);
    EXPECT_TRUE (closeColour (brightestIn (image, nameBox), 0xe4e5e1)) << brightestIn (image, nameBox).toString();

    // The letter showing is in the accent colour, the other one dim; the A/B underline under "a".
    EXPECT_TRUE (closeColour (brightestIn (image, { 130, 22, 9, 17 }), 0xd8b94a));
    EXPECT_TRUE (closeColour (brightestIn (image, { 168, 22, 9, 17 }), 0xc0c4b9));
    // Below the glyphs, at y 41, only the letter showing has the accent underline; under b the
    // ground stays black.
    EXPECT_TRUE (closeColour (image.getPixelAt (134, 41), 0xd8b94a));
    EXPECT_TRUE (closeColour (image.getPixelAt (172, 41), 0x000000));

    // Frozen: the snowflake turns to the accent colour with its underline.
    rig.state().frozen = true;
    image = rig.draw (header);
    // An 18-unit square centred at 1098, the middle of the freeze zone from 1076 to 1120.
    EXPECT_TRUE (closeColour (brightestIn (image, { 1089, 22, 18, 18 }), 0xd8b94a));
    EXPECT_TRUE (closeColour (image.getPixelAt (1098, 43), 0xd8b94a));
}

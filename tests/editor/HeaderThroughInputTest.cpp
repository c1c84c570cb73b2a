// The header, the hover help and the about box driven through the editor's own pointer handlers:
// hovering rebuilds the header's layer once, a duck drag and an A/B copy change the name bar, a
// double-click on the wordmark shows the about box for four seconds, and a resting pointer brings
// the tooltip 550 ms after it entered a zone.
#include "HeaderTestSupport.h"
#include "InputTestSupport.h"
#include "editor/HeaderBar.h"
#include "editor/HeaderGeometry.h"
#include "editor/HushwardenEditor.h"
#include "editor/Tooltip.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
HeaderBar& headerOf (InputRig& rig) { return dynamic_cast<HeaderBar&> (*rig.editor->getLayers().header); }
HoverTooltip& tooltipOf (InputRig& rig) { return dynamic_cast<HoverTooltip&> (*rig.editor->getLayers().tooltip); }

juce::String nameBarText (InputRig& rig) { return headerText (gatherHeaderFacts (rig.editor->getContext())); }

// Paints frames every 10 ms up to t.
void paintUntil (InputRig& rig, double t)
{
    while (rig.clock.now + 10.0 <= t)
    {
        rig.clock.now += 10.0;
        rig.paint();
    }
    rig.clock.now = t;
    rig.paint();
}
}  // namespace

TEST (HeaderThroughInput, HoveringAnArrowRebuildsTheLayerOnce)
{
    InputRig rig;
    auto& header = headerOf (rig);
    rig.run (3, 60.0, true);
    const int rested = header.rebuildCount();
    rig.run (60, 60.0, true);
    EXPECT_EQ (header.rebuildCount(), rested) << "an idle header rebuilds nothing";

    rig.move (780.0f, 30.0f);  // the ">" arrow
    rig.run (30, 60.0, true);
    EXPECT_EQ (header.rebuildCount(), rested + 1);
    rig.move (784.0f, 36.0f);  // still on it
    rig.run (30, 60.0, true);
    EXPECT_EQ (header.rebuildCount(), rested + 1);
    rig.move (600.0f, 55.0f);  // off every header zone
    rig.run (30, 60.0, true);
    EXPECT_EQ (header.rebuildCount(), rested + 2);

    // With the preset browser open (a click on the name) hovering the arrow changes nothing.
    rig.click (600.0f, 30.0f);
    ASSERT_EQ (rig.editor->getState().overlay, (int) overlayBrowser);
    rig.run (3, 60.0, true);
    const int open = header.rebuildCount();
    rig.move (420.0f, 30.0f);
    rig.run (30, 60.0, true);
    EXPECT_EQ (header.rebuildCount(), open);
}

TEST (HeaderThroughInput, DuckDragShowsItsAmountAndTheCopyItsReceipt)
{
    InputRig rig;
    rig.processor.setPresetName ("BASS GROWL");
    auto& slot = rig.processor.getRack().slots[0];
    EXPECT_EQ (nameBarText (rig), "BASS GROWL");

    rig.press (230.0f, 30.0f);
    rig.drag (230.0f, 10.0f);
    const auto during = nameBarText (rig);
    EXPECT_EQ (during, "duck " + juce::String (std::lround (slot.duck.load() * 100.0f)) + " %");
    EXPECT_GT (slot.duck.load(), 0.0f);
    EXPECT_FALSE (showsEditedMarker (gatherHeaderFacts (rig.editor->getContext())));
    rig.release (230.0f, 10.0f);
    EXPECT_EQ (nameBarText (rig), "BASS GROWL");

    // A click on the copy arrow while A shows: "copied a to b" for 1400 ms.
    rig.click (153.0f, 30.0f);
    const double copied = rig.clock.now;
    EXPECT_EQ (nameBarText (rig), "copied a to b");
    rig.clock.now = copied + 1399.0;
    EXPECT_EQ (nameBarText (rig), "copied a to b");
    rig.clock.now = copied + 1400.0;
    EXPECT_EQ (nameBarText (rig), "BASS GROWL");
}

TEST (HeaderThroughInput, WordmarkDoubleClickShowsTheAboutBoxForFourSeconds)
{
    InputRig rig;
    const juce::Rectangle<int> box (40, 78, 300, 20);
    rig.doubleClick (50.0f, 30.0f);
    const double shown = rig.clock.now;
    auto image = drawLayer (rig, *rig.editor->getLayers().overlay);
    EXPECT_GT (brightestIn (image, box).getBrightness(), 0.6f);
    rig.clock.now = shown + 3999.0;
    image = drawLayer (rig, *rig.editor->getLayers().overlay);
    EXPECT_GT (brightestIn (image, box).getBrightness(), 0.6f);
    rig.clock.now = shown + 4000.0;
    image = drawLayer (rig, *rig.editor->getLayers().overlay);
    EXPECT_LT (brightestIn (image, box).getBrightness(), 0.05f);
}

TEST (HeaderThroughInput, RestingPointerBringsTheTooltipAfter550Ms)
{
    InputRig rig;
    auto& tooltip = tooltipOf (rig);
    auto& help = rig.editor->getState().help;
    const double t0 = rig.clock.now;
    rig.move (1098.0f, 31.0f);  // freeze
    EXPECT_EQ (help.key, "hf");

    // Moving within the zone does not hold the hint back; the anchor follows until it shows.
    paintUntil (rig, t0 + 300.0);
    rig.move (1100.0f, 33.0f);
    paintUntil (rig, t0 + 549.0);
    EXPECT_EQ (tooltip.fade().alpha, 0.0f);
    paintUntil (rig, t0 + 550.0);
    EXPECT_EQ (tooltip.fade().alpha, 0.0f) << "the frame where it becomes due moves nothing";
    paintUntil (rig, t0 + 560.0);
    EXPECT_GT (tooltip.fade().alpha, 0.0f);
    paintUntil (rig, t0 + 640.0);
    EXPECT_EQ (tooltip.fade().alpha, 1.0f);
    EXPECT_EQ (tooltip.fade().anchor, juce::Point<float> (1100.0f, 33.0f));
    rig.move (1102.0f, 35.0f);
    EXPECT_EQ (tooltip.fade().anchor, juce::Point<float> (1100.0f, 33.0f)) << "the bubble stays once it shows";

    // Into the settings button: the old bubble fades out over 70 ms while the new delay runs.
    const double t1 = t0 + 700.0;
    paintUntil (rig, t1);
    rig.move (1154.0f, 31.0f);
    EXPECT_EQ (help.key, "hg");
    rig.paint();
    EXPECT_EQ (tooltip.fade().alpha, 1.0f);
    paintUntil (rig, t1 + 70.0);
    EXPECT_EQ (tooltip.fade().alpha, 0.0f);
    paintUntil (rig, t1 + 549.0);
    EXPECT_EQ (tooltip.fade().alpha, 0.0f);
    paintUntil (rig, t1 + 700.0);
    EXPECT_EQ (tooltip.fade().alpha, 1.0f);
    EXPECT_TRUE (tooltip.fade().text.startsWith ("settings: speed, resolution"));

    // Leaving the editor clears the help; the bubble fades out.
    rig.editor->mouseExit (rig.event ({ 1154.0f, 31.0f }, {}, 0));
    EXPECT_TRUE (help.key.isEmpty());
    paintUntil (rig, t1 + 800.0);
    EXPECT_EQ (tooltip.fade().alpha, 0.0f);
}

TEST (HeaderThroughInput, OpenSheetsGiveTheirOwnHelp)
{
    InputRig rig;
    rig.click (1154.0f, 30.0f);  // the gear
    ASSERT_EQ (rig.editor->getState().overlay, (int) overlaySettings);
    const auto speedRow = settingsRowBounds (1200, 0, rig.editor->findSettingsRow (rowSound) >= 0).getCentre();
    EXPECT_EQ (rig.editor->helpAt (speedRow), (HelpHit { "how fast the picture follows the sound.", "st2" }));
    EXPECT_TRUE (rig.editor->helpAt ({ 420.0f, 30.0f }).isEmpty()) << "the header gives nothing under a sheet";
    rig.editor->openReportForm();
    EXPECT_TRUE (rig.editor->helpAt (speedRow).isEmpty()) << "no row help with the report form open";
}

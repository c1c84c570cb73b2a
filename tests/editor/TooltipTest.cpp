// The hover hint and its tooltip bubble: when a hint is due, the bubble's fade on a fake clock,
// its placement rules and line split, its cached image, and the settings sheet's hint line.
#include "editor/Tooltip.h"
#include "HeaderTestSupport.h"
#include "editor/HoverHint.h"
#include "editor/SheetHint.h"
#include "look/LookMode.h"
#include "look/StripText.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
HoverHelp hover (const juce::String& text, const juce::String& key, double start)
{
    HoverHelp h;
    h.text = text;
    h.key = key;
    h.start = start;
    return h;
}

TooltipPlacement editorPlacement (bool skin16 = true)
{
    TooltipPlacement p;
    p.width = 1200;
    p.height = 786;
    p.skin16 = skin16;
    p.strip = Wembrix::UI::StripPanelLayout::build (1200, true);
    p.picture = { 70.0f, 62.0f, 970.0f, 532.4f };
    return p;
}

// A hint longer than 0.55 of the editor's width.
const juce::String longHint = "work band: up = the hushwarden works harder here, down = softer, the floor = never. "
                              "drag for frequency and how much, wheel for width, right-click for shape and target, "
                              "delete removes.";
}  // namespace

TEST (HoverHint, DueAfterRestingWithNothingHoldingItBack)
{
    const auto h = hover ("freeze", "hf", 1000.0);
    EXPECT_FALSE (hoverHintDue (h, 1549.0, {}));
    EXPECT_TRUE (hoverHintDue (h, 1550.0, {}));
    EXPECT_FALSE (hoverHintDue (hover ("", "", 1000.0), 5000.0, {})) << "an empty text never shows";
    HintBlockers dragged;
    dragged.activeBand = 2;
    EXPECT_FALSE (hoverHintDue (h, 5000.0, dragged));
    HintBlockers menu;
    menu.bandMenuOpen = true;
    EXPECT_FALSE (hoverHintDue (h, 5000.0, menu));
    HintBlockers placed;
    placed.bandJustPlaced = true;
    EXPECT_FALSE (hoverHintDue (h, 5000.0, placed));

    // In the editor: a band drag and a band-width wheel burst (250 ms) hold it back.
    SizedRig rig;
    auto& editor = *rig.editor;
    rig.state().help = hover ("freeze", "hf", rig.clock.now - 600.0);
    EXPECT_TRUE (editor.shouldShowHoverHint());
    rig.state().drag.kind = dragBand;
    rig.state().drag.index = 3;
    EXPECT_EQ (editor.activeBandIndex(), 3);
    EXPECT_FALSE (editor.shouldShowHoverHint());
    rig.state().drag = {};
    editor.getGestures().widthWheel.band = 1;
    editor.getGestures().widthWheel.time = rig.clock.now - 249.0;
    EXPECT_FALSE (editor.shouldShowHoverHint());
    editor.getGestures().widthWheel.time = rig.clock.now - 250.0;
    EXPECT_TRUE (editor.shouldShowHoverHint());
}

TEST (Tooltip, FadesInAfter550MsAndOutIn70OnAFakeClock)
{
    SizedRig rig;
    auto& tooltip = dynamic_cast<HoverTooltip&> (*rig.editor->getLayers().tooltip);
    const double t0 = rig.clock.now;
    rig.state().help = hover ("freeze: holds the picture still.", "hf", t0);
    const auto paintAt = [&] (double t)
    {
        rig.clock.now = t;
        rig.paint();
        return tooltip.fade().alpha;
    };
    for (double t = t0; t < t0 + 549.5; t += 10.0)
        EXPECT_EQ (paintAt (t), 0.0f) << t - t0;
    EXPECT_EQ (paintAt (t0 + 549.0), 0.0f);
    EXPECT_TRUE (tooltip.hintFading() == false);
    paintAt (t0 + 550.0);
    EXPECT_TRUE (tooltip.hintFading()) << "due and not yet shown";
    EXPECT_GT (paintAt (t0 + 560.0), 0.0f);
    for (double t = t0 + 570.0; t < t0 + 640.0; t += 10.0)
        EXPECT_LT (paintAt (t), 1.0f);
    EXPECT_EQ (paintAt (t0 + 640.0), 1.0f);
    EXPECT_FALSE (tooltip.hintFading());
    EXPECT_EQ (tooltip.fade().text, "freeze: holds the picture still.");

    // The pointer leaves: the bubble keeps its text while it fades out over 70 ms.
    const double t1 = t0 + 1000.0;
    paintAt (t1 - 10.0);
    rig.state().help = {};
    EXPECT_EQ (paintAt (t1), 1.0f);
    EXPECT_NEAR (paintAt (t1 + 35.0), 0.5f, 1e-5f);
    EXPECT_EQ (tooltip.fade().text, "freeze: holds the picture still.");
    EXPECT_EQ (paintAt (t1 + 70.0), 0.0f);
    EXPECT_TRUE (tooltip.fade().text.isEmpty());

    // A frame gap counts as at most 100 ms.
    TooltipState s;
    s.step (true, 1000.0, "x", {});
    s.step (true, 1040.0, "x", {});
    EXPECT_NEAR (s.alpha, 40.0f / 90.0f, 1e-6f);
    s.step (false, 1050.0, "x", {});
    s.step (false, 3050.0, "x", {});
    EXPECT_EQ (s.alpha, 0.0f);
    EXPECT_NEAR (s.opacity(), 0.0f, 1e-6f);
}

TEST (Tooltip, AnOverlayFreezesTheBubbleAndSnapShowsOrHidesAtOnce)
{
    SizedRig rig;
    auto& tooltip = dynamic_cast<HoverTooltip&> (*rig.editor->getLayers().tooltip);
    rig.state().help = hover ("next preset.", "h>", rig.clock.now - 1000.0);
    rig.paint();
    rig.clock.now += 45.0;
    rig.paint();
    const float half = tooltip.fade().alpha;
    EXPECT_NEAR (half, 0.5f, 1e-5f);
    rig.state().overlay = overlaySettings;
    rig.clock.now += 45.0;
    rig.paint();
    EXPECT_EQ (tooltip.fade().alpha, half);
    rig.state().overlay = overlayNone;

    rig.editor->resetAnimations();
    EXPECT_EQ (tooltip.fade().alpha, 1.0f);
    rig.state().help = {};
    rig.editor->resetAnimations();
    EXPECT_EQ (tooltip.fade().alpha, 0.0f);
    EXPECT_TRUE (tooltip.fade().text.isEmpty());
}

TEST (Tooltip, PlacementRules)
{
    TooltipLayout layout;
    const auto p = editorPlacement();
    const juce::String shortText = "next preset.";
    const float w = 21.6f + Wembrix::UI::stripTextWidth (shortText, 9.324f);

    // Below right of the pointer.
    auto b = tooltipBounds (layout, p, shortText, { 300.0f, 300.0f });
    EXPECT_NEAR (b.getX(), 312.0f, 1e-3f);
    EXPECT_NEAR (b.getY(), 319.2f, 1e-3f);
    EXPECT_NEAR (b.getWidth(), w, 1e-3f);
    EXPECT_NEAR (b.getHeight(), 24.0f, 1e-3f);

    // Over the strip: above it, its bottom 7.2 units above the strip's top, centred on the pointer.
    b = tooltipBounds (layout, p, shortText, { 500.0f, 650.0f });
    EXPECT_NEAR (b.getBottom(), 618.0f - 7.2f, 1e-3f);
    EXPECT_NEAR (b.getCentreX(), 500.0f, 1e-3f);
    b = tooltipBounds (layout, p, shortText, { 30.0f, 650.0f });
    EXPECT_NEAR (b.getX(), 7.2f, 1e-3f) << "never closer than 7.2 units to the left edge";

    // The right edge pushes it left.
    b = tooltipBounds (layout, p, shortText, { 1150.0f, 300.0f });
    EXPECT_NEAR (b.getRight(), 1200.0f - 7.2f, 1e-3f);

    // In the picture it stays off the plot's bottom.
    b = tooltipBounds (layout, p, shortText, { 300.0f, 580.0f });
    EXPECT_NEAR (b.getY(), 580.0f - 24.0f - 10.8f, 1e-3f);

    // Near the bottom edge (no strip in the way) it goes above the pointer.
    auto open = p;
    open.strip = {};
    open.picture = {};
    b = tooltipBounds (layout, open, shortText, { 300.0f, 770.0f });
    EXPECT_NEAR (b.getY(), 770.0f - 24.0f - 10.8f, 1e-3f);

    // A bubble wider than the editor sits at 7.2 and reaches past the right edge.
    auto narrow = open;
    narrow.width = 1000;
    narrow.skin16 = false;
    TooltipLayout wide;
    b = tooltipBounds (wide, narrow, longHint + " " + longHint, { 500.0f, 300.0f });
    EXPECT_NEAR (b.getX(), 6.0f, 1e-3f);
    EXPECT_GT (b.getRight(), 1000.0f);
}

TEST (Tooltip, BandCardAvoidance)
{
    TooltipLayout layout;
    auto p = editorPlacement();
    p.cardShows = true;
    const juce::String text = "shape: click to choose.";
    // The card lies where the bubble would go: the bubble goes above the pointer.
    p.card = { 300.0f, 310.0f, 200.0f, 120.0f };
    auto b = tooltipBounds (layout, p, text, { 300.0f, 300.0f });
    EXPECT_NEAR (b.getY(), 300.0f - 24.0f - 10.8f, 1e-3f);
    // Above the pointer is taken too (the card reaches up there): above the card.
    p.card = { 250.0f, 250.0f, 200.0f, 120.0f };
    b = tooltipBounds (layout, p, text, { 300.0f, 300.0f });
    EXPECT_NEAR (b.getBottom(), 250.0f - 3.6f - 7.2f, 1e-3f);
    // No room above the card: below it.
    p.card = { 250.0f, 20.0f, 200.0f, 320.0f };
    b = tooltipBounds (layout, p, text, { 300.0f, 300.0f });
    EXPECT_NEAR (b.getY(), 340.0f + 3.6f + 7.2f, 1e-3f);
    // No card shows: it stays below right.
    p.cardShows = false;
    b = tooltipBounds (layout, p, text, { 300.0f, 300.0f });
    EXPECT_NEAR (b.getY(), 319.2f, 1e-3f);
}

TEST (Tooltip, LongTextsSplitInTwoLinesOnlyInTheSkin16Look)
{
    TooltipLayout needle;
    auto b = tooltipBounds (needle, editorPlacement (true), longHint, { 300.0f, 200.0f });
    EXPECT_NEAR (b.getHeight(), 42.0f, 1e-4f);
    ASSERT_GT (needle.split, 0);
    EXPECT_EQ (longHint[needle.split], ' ');
    // The split is the space nearest the middle.
    const int middle = longHint.length() / 2;
    for (int d = 0; d < std::abs (needle.split - middle); ++d)
        EXPECT_TRUE (longHint[middle - d] != ' ' && longHint[middle + d] != ' ') << d;

    TooltipLayout dome;
    b = tooltipBounds (dome, editorPlacement (false), longHint, { 300.0f, 200.0f });
    EXPECT_NEAR (b.getHeight(), 24.0f, 1e-4f);
    EXPECT_EQ (dome.split, -1);

    // The middle (n = length / 2) is looked at first, then below it, then above.
    TooltipLayout small;
    layoutTooltip (small, "abcdefgh ijkl mnopqrs", 100, true);
    EXPECT_EQ (small.split, 8);
    layoutTooltip (small, "abcdefghij lmnopqrs", 100, true);
    EXPECT_EQ (small.split, 10);
    layoutTooltip (small, "abcdefghijk lmnopqrs", 100, true);
    EXPECT_EQ (small.split, 11);
}

TEST (Tooltip, ASteadyBubbleIsRenderedOnce)
{
    SizedRig rig;
    auto& tooltip = dynamic_cast<HoverTooltip&> (*rig.editor->getLayers().tooltip);
    rig.state().help = hover ("freeze: holds the picture still.", "hf", rig.clock.now - 2000.0);
    for (int i = 0; i < 60; ++i)
    {
        rig.clock.now += 16.0;
        rig.paint();
    }
    EXPECT_EQ (tooltip.renderCount(), 1);
    rig.state().help = hover ("next preset.", "h>", rig.clock.now - 2000.0);
    rig.clock.now += 16.0;
    rig.paint();
    EXPECT_EQ (tooltip.renderCount(), 2);
}

TEST (SheetHint, ShowsOnlyItsOwnKeysAndKeepsItsWordsWhileFading)
{
    SizedRig rig;
    SheetHintLine line;
    FunctionLayer layer ([&] (juce::Graphics& g) { line.paint (g, rig.context(), "st", 1.0f, 0.0f); });
    const juce::Rectangle<int> area = sheetHintBounds (1200).toNearestInt();
    EXPECT_EQ (area, juce::Rectangle<int> (274, 564, 528, 19));

    rig.state().help = hover ("type a name. typing never loads.", "brs", rig.clock.now - 1000.0);
    auto image = rig.draw (layer);
    EXPECT_TRUE (line.text().isEmpty()) << "browser help stays out of the settings line";
    EXPECT_EQ (brightestIn (image, area).getARGB(), 0xff000000u);

    rig.state().help = hover ("how fast the picture follows the sound.", "st2", rig.clock.now - 1000.0);
    rig.draw (layer);
    rig.clock.now += 90.0;  // faded in
    image = rig.draw (layer);
    EXPECT_EQ (line.text(), "how fast the picture follows the sound.");
    EXPECT_TRUE (closeColour (brightestIn (image, area), 0x737c69, 3)) << brightestIn (image, area).toString();
    EXPECT_EQ (line.renderCount(), 1);

    // The hint goes: the line fades out over 70 ms with its last words.
    rig.state().help = {};
    image = rig.draw (layer);
    rig.clock.now += 35.0;
    image = rig.draw (layer);
    EXPECT_EQ (line.text(), "how fast the picture follows the sound.");
    EXPECT_GT (brightestIn (image, area).getBrightness(), 0.1f);
    rig.clock.now += 40.0;
    image = rig.draw (layer);
    EXPECT_EQ (brightestIn (image, area).getARGB(), 0xff000000u);
}

// The preset browser's drawing from a plain view: the search text's visible end, the name size,
// the note's lines, the scroll bar, the empty-list texts, the origin label and the card's dots.
#include "editor/PresetBrowserView.h"
#include "look/LookTestSupport.h"
#include "look/SkinText.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
struct ViewRig
{
    explicit ViewRig (int count)
    {
        for (int i = 0; i < count; ++i)
            entries.push_back ({ "USER", "preset " + juce::String (i), juce::File ("/tmp/p" + juce::String (i)), "" });
        view.entries = &entries;
        view.categories = { "ALL", "USER" };
        for (int i = 0; i < count; ++i)
            view.filtered.push_back (i);
    }

    juce::Image draw (BrowserLayer layer)
    {
        return drawnImage (1200, 786, [&] (juce::Graphics& g) { painter.paint (g, context, frames, view, layer); });
    }

    std::vector<PresetEntry> entries;
    BrowserView view;
    PresetBrowserPainter painter;
    UI::SheetFrames frames;
    UI::SheetContext context { 1200, {}, nullptr };
};

// Pixels in area lit above the dark sheet by a text or mark.
int litPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getGreen() > 80 ? 1 : 0;
    return n;
}

// Pixels in area brighter than the curve's gold: the card's dots.
int whitePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += c.getAlpha() > 128 && c.getBlue() > 150 ? 1 : 0;
        }
    return n;
}
}  // namespace

TEST (BrowserView, TextFitting)
{
    // 20 characters fill the 200.2 units after ">"; a longer search shows its end.
    const auto search = juce::String ("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    EXPECT_EQ (visibleSearchText (search), "uvwxyz0123456789abcd");
    EXPECT_LE (UI::textWidth (visibleSearchText (search), 13.0f, 2.0f), 200.2f);
    EXPECT_EQ (visibleSearchText ("kick"), "kick");

    EXPECT_EQ (fittedNameSize ("fresh start"), 20.0f);
    EXPECT_EQ (fittedNameSize (juce::String::repeatedString ("x", 20)), 20.0f);  // 278 units
    EXPECT_EQ (fittedNameSize (juce::String::repeatedString ("x", 25)), 17.0f);  // 25 x 0.6 z + 48 <= 308
    EXPECT_EQ (fittedNameSize (juce::String::repeatedString ("x", 40)), 12.0f);  // never below 12

    // Lines fill 308 units greedily; at most twelve (y 356 to 554) are kept.
    const auto lines = noteLines (juce::String::repeatedString ("resonance ", 80));
    EXPECT_EQ (lines.size(), 12);
    for (const auto& line : lines)
    {
        EXPECT_LE (UI::textWidth (line, 12.0f, 1.0f), 308.0f);
        EXPECT_GT (UI::textWidth (line + " resonance", 12.0f, 1.0f), 308.0f);
    }
    EXPECT_EQ (noteLines ("  two  words ").joinIntoString ("|"), "two words");
    EXPECT_TRUE (noteLines ("").isEmpty());
}

TEST (BrowserView, ScrollBarOnlyBeyondTwelveRowsAndTheEmptyListSays)
{
    const auto barColumn = juce::Rectangle<int> (711, 136, 2, 384);
    {
        ViewRig rig (12);
        EXPECT_EQ (inkCount (rig.draw (BrowserLayer::listLayer), 0, barColumn), 0);
    }
    {
        ViewRig rig (13);
        rig.view.scroll = 1;
        const auto image = rig.draw (BrowserLayer::listLayer);
        // 12 of 13 rows shown from the second: the bar runs from 138 + 378/13 to the bottom.
        const auto bar = inkBounds (image.getClippedImage (barColumn), 0).translated (711, 136);
        EXPECT_NEAR (bar.getY(), 138.0f + 378.0f / 13.0f, 1.0f);
        EXPECT_NEAR (bar.getBottom(), 516.0f, 1.0f);
    }

    ViewRig rig (0);
    const auto textArea = juce::Rectangle<int> (200, 136, 300, 30);
    const auto saved = inkBounds (rig.draw (BrowserLayer::listLayer).getClippedImage (textArea), 64);
    rig.view.search = "zz";
    const auto matches = inkBounds (rig.draw (BrowserLayer::listLayer).getClippedImage (textArea), 64);
    // "nothing saved yet" ends near 204 + 137.4 units, "nothing matches" near 204 + 122.
    EXPECT_NEAR (saved.getRight() + 200, 341.0f, 4.0f);
    EXPECT_NEAR (matches.getRight() + 200, 326.0f, 4.0f);
}

TEST (BrowserView, CardOriginAndDots)
{
    ViewRig rig (3);
    auto& view = rig.view;
    view.summary.valid = true;
    view.summary.stereoText = "LINKED";
    for (int i = 0; i < 3; ++i)
    {
        auto& band = view.summary.bands[(size_t) i];
        band.hz = 200.0f * (float) (i + 1) * (float) (i + 1);
        band.weight = 1.0f;
        band.target = DSP::WorkBand::side;
    }
    view.summary.sideBandCount = 3;
    const auto card = juce::Rectangle<int> (732, 210, 316, 98);
    const auto origin = juce::Rectangle<int> (990, 110, 56, 18);

    // A preset whose bands all work on SIDE has no dots; on STEREO each band has one.
    auto image = rig.draw (BrowserLayer::staticLayer);
    EXPECT_EQ (whitePixels (image, card), 0);
    // A root preset that is not a factory one names no origin.
    EXPECT_EQ (litPixels (image, origin), 0);

    for (auto& band : view.summary.bands)
        band.target = DSP::WorkBand::stereo;
    view.summary.sideBandCount = 0;
    view.summary.bandCount = 3;
    rig.entries[0].category = "DRUMS";
    image = rig.draw (BrowserLayer::staticLayer);
    EXPECT_GT (whitePixels (image, card), 30);
    EXPECT_GT (litPixels (image, origin), 20);  // "yours"
    writeSnapshot (image.getClippedImage ({ 700, 60, 380, 540 }), "browser-card", "editor-snapshots");
}

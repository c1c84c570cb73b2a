// The old look's pixel text: the plain-text cut-over, coarse cells, the colour-free cache and its
// least-recently-used eviction.
#include "LookTestSupport.h"
#include "look/FxUnitEditor.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

using namespace Wembrix;
using Standalone::FxUnitEditor;

namespace
{
// Renders text through drawPixelText into a new image sized to the area's bottom-right corner
// times the scale, rounded up, so the default 100 x 30 area at scale 2 gives 200 x 60 pixels.
juce::Image pixelText (const juce::String& text, float height, float scale, juce::Colour colour,
                       juce::Rectangle<float> area = { 0, 0, 100, 30 })
{
    return Testing::drawnImage (
        (int) std::ceil (area.getRight() * scale), (int) std::ceil (area.getBottom() * scale),
        [&] (juce::Graphics& g)
        { FxUnitEditor::drawPixelText (g, area, text, height, colour, juce::Justification::centred); },
        scale);
}

// Tells crisp pixel text from anti-aliased text: any alpha strictly between 0 and 255 means edges
// were smoothed, and an image with no ink passes as well.
bool onlyOnOrOff (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto a = image.getPixelAt (x, y).getAlpha(); a != 0 && a != 255)
                return false;
    return true;
}
}  // namespace

TEST (PixelText, SmallTextIsPlainFromElevenPhysicalPixelsItIsCoarse)
{
    // Sizes are compared against this count because the cache outlives a single test within the
    // same process.
    const int before = FxUnitEditor::pixelTextCacheSize();
    const auto plain = pixelText ("CUT DB", 10.0f, 1.0f, juce::Colours::white);
    // Height 10 at scale 1 is ten physical pixels, below the cut-over, so it is drawn as plain
    // text and adds no cache entry.
    EXPECT_EQ (FxUnitEditor::pixelTextCacheSize(), before);
    EXPECT_GT (Testing::inkCount (plain), 10);
    EXPECT_FALSE (onlyOnOrOff (plain));  // anti-aliased

    // Height 11 at scale 1: cells of one pixel (floor (11 / 22) raised to 1), crisp.
    const auto crisp = pixelText ("CUT DB", 11.0f, 1.0f, juce::Colours::white);
    EXPECT_EQ (FxUnitEditor::pixelTextCacheSize(), before + 1);
    EXPECT_GT (Testing::inkCount (crisp), 10);
    EXPECT_TRUE (onlyOnOrOff (crisp));

    // Height 22 at scale 2 is 44 physical pixels: cells of 2 x 2 on the physical grid.
    const auto coarse = pixelText ("CUT DB", 22.0f, 2.0f, juce::Colours::white);
    EXPECT_GT (Testing::inkCount (coarse), 40);
    EXPECT_TRUE (onlyOnOrOff (coarse));
    // Steps two by two from the origin, and every 2 x 2 block must share one alpha, which is what
    // cells two pixels wide produce.
    for (int y = 0; y < coarse.getHeight(); y += 2)
        for (int x = 0; x < coarse.getWidth(); x += 2)
        {
            const auto a = coarse.getPixelAt (x, y).getAlpha();
            ASSERT_EQ (coarse.getPixelAt (x + 1, y).getAlpha(), a) << x << "," << y;
            ASSERT_EQ (coarse.getPixelAt (x, y + 1).getAlpha(), a) << x << "," << y;
            ASSERT_EQ (coarse.getPixelAt (x + 1, y + 1).getAlpha(), a) << x << "," << y;
        }
    // Height 10 at scale 2 is 20 physical pixels: coarse too, scale is part of the rule.
    EXPECT_TRUE (onlyOnOrOff (pixelText ("CUT DB", 10.0f, 2.0f, juce::Colours::white)));
}

TEST (PixelText, AnotherColourReusesTheMask)
{
    const auto white = pixelText ("READOUT", 14.0f, 1.0f, juce::Colours::white);
    // Read after the white draw, so the red draw must find its mask already cached under the
    // colour-free key.
    const int size = FxUnitEditor::pixelTextCacheSize();
    const auto red = pixelText ("READOUT", 14.0f, 1.0f, juce::Colour (0xffd83030));
    EXPECT_EQ (FxUnitEditor::pixelTextCacheSize(), size);
    EXPECT_GT (Testing::inkCount (white), 20);
    // The loops cover the default 100 x 30 area at scale 1, which is the whole image.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
        {
            ASSERT_EQ (white.getPixelAt (x, y).getAlpha(), red.getPixelAt (x, y).getAlpha());
            // Height 14 at scale 1 is crisp, so every inked pixel has alpha 255 and must carry the
            // red colour exactly.
            if (red.getPixelAt (x, y).getAlpha() == 255)
            {
                ASSERT_EQ (red.getPixelAt (x, y).getARGB(), 0xffd83030u);
            }
        }
}

TEST (PixelText, PositionSnapsToThePhysicalGrid)
{
    // Measures where the leftmost ink lands when the same text is drawn in a 40-wide area whose
    // left edge moves by fractions of a pixel.
    const auto at = [] (float x) {
        return Testing::inkBounds (pixelText ("AB", 14.0f, 1.0f, juce::Colours::white, { x, 0, 40, 20 })).getX();
    };
    const int whole = at (10.0f);
    // 10.4 rounds down to 10, so the ink does not move.
    EXPECT_EQ (at (10.4f), whole);
    EXPECT_EQ (at (10.5f), whole + 1);  // halves away from zero
}

TEST (PixelText, KeyLeavesOutTheColourAndTellsSizesApart)
{
    // After the text and height come the area's width and height, the justification flags and the
    // scale; juce's centred flags are 36 and centred-left is 33.
    const auto key = FxUnitEditor::pixelTextKey ("GAIN", 14.0f, 100, 30, 36, 1.0f);
    EXPECT_EQ (key, FxUnitEditor::pixelTextKey ("GAIN", 14.1f, 100, 30, 36, 1.0f));  // 56.4 rounds to 56
    // 14.25 times four is 57, a different height bucket from 56.
    EXPECT_NE (key, FxUnitEditor::pixelTextKey ("GAIN", 14.25f, 100, 30, 36, 1.0f));
    EXPECT_NE (key, FxUnitEditor::pixelTextKey ("GAIN", 14.0f, 101, 30, 36, 1.0f));
    EXPECT_NE (key, FxUnitEditor::pixelTextKey ("GAIN", 14.0f, 100, 30, 33, 1.0f));
    EXPECT_NE (key, FxUnitEditor::pixelTextKey ("GAIN", 14.0f, 100, 30, 36, 1.5f));
    EXPECT_NE (key, FxUnitEditor::pixelTextKey ("GAIM", 14.0f, 100, 30, 36, 1.0f));
    // FNV-1a of the bytes alone, then the five combinations, by hand for "a".
    auto k = (0xcbf29ce484222325ULL ^ 0x61ULL) * 0x100000001b3ULL;
    // The five values are the height in quarters (14 x 4 = 56), the width, the area height, the
    // justification flags and the scale times 100, each mixed into the running hash with shifted
    // copies of the current value.
    for (const juce::int64 v : { 56LL, 100LL, 30LL, 36LL, 100LL })
        k ^= (juce::uint64) v + 0x9e3779b97f4a7c15ULL + (k << 6) + (k >> 2);
    EXPECT_EQ (FxUnitEditor::pixelTextKey ("a", 14.0f, 100, 30, 36, 1.0f), k);
}

TEST (PixelText, TheFourHundredAndFirstTextEvictsTheLeastRecentQuarter)
{
    // Deleting every DeletedAtShutdown object drops the cache singleton, so the next call finds no
    // entries.
    juce::DeletedAtShutdown::deleteAll();  // starts from an empty cache
    ASSERT_EQ (FxUnitEditor::pixelTextCacheSize(), 0);
    const juce::Rectangle<float> area { 0, 0, 40, 16 };
    // One software image and its Graphics are reused for every draw, since only the cache's
    // contents are checked, not the pixels.
    juce::Image image (juce::Image::ARGB, 40, 16, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto draw = [&] (int i)
    {
        FxUnitEditor::drawPixelText (g, area, "T" + juce::String (i), 12.0f, juce::Colours::white,
                                     juce::Justification::centred);
    };
    const auto cached = [] (int i)
    {
        return FxUnitEditor::pixelTextCached (
            FxUnitEditor::pixelTextKey ("T" + juce::String (i), 12.0f, 40, 16, juce::Justification::centred, 1.0f));
    };
    // Texts T0 to T399 each add one entry, filling the cache to its 400 limit.
    for (int i = 0; i < 400; ++i)
        draw (i);
    EXPECT_EQ (FxUnitEditor::pixelTextCacheSize(), 400);
    draw (0);  // a hit: text 0 becomes the most recent
    EXPECT_EQ (FxUnitEditor::pixelTextCacheSize(), 400);

    // The 401st text first drops the 100 least recently used entries, a quarter of 400, then adds
    // itself: 400 - 100 + 1 = 301.
    draw (400);
    EXPECT_EQ (FxUnitEditor::pixelTextCacheSize(), 301);
    EXPECT_TRUE (cached (0));
    // Because T0 was touched just before, the hundred oldest are T1 to T100.
    for (int i = 1; i <= 100; ++i)
        EXPECT_FALSE (cached (i)) << i;
    for (const int i : { 101, 250, 399, 400 })
        EXPECT_TRUE (cached (i)) << i;
}

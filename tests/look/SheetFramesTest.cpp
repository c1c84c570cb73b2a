// The overlay sheet frames: rim light levels, the cyclic caches, the glass with and without
// background art, the frame's image area and top line, panels, texts and links.
#include "look/SheetFrames.h"
#include "LookTestSupport.h"
#include "look/RectangleKeyText.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
const SkinColours skin;
const juce::Rectangle<float> settingsSheet (246.0f, 74.0f, 600.0f, 520.0f);

SheetContext contextOf (int width, const BackgroundArtImage* background = nullptr)
{
    return { width, skin, background };
}

BackgroundArtImage flatBackground (int width, int height, float scale, juce::Colour colour, juce::uint64 key)
{
    BackgroundArtImage art;
    art.image = juce::Image (juce::Image::ARGB, (int) (width * scale), (int) (height * scale), false);
    art.image.clear (art.image.getBounds(), colour);
    art.key = key;
    art.width = width;
    art.height = height;
    art.scale = scale;
    return art;
}
}  // namespace

TEST (SheetFrames, RimLevels)
{
    const juce::Rectangle<float> band (10.0f, 10.0f, 50.0f, 2.0f);
    struct Case
    {
        float progress, breath;
        int alpha;  // of the drawn amber, -1 for nothing
    };
    const Case cases[] = {
        { 0.5f, 1.0f, 45 },  // 0.175
        { 1.0f, 1.0f, 89 },   { 3.0f, 1.0f, 89 },  // a level above 1 draws as 1
        { 0.002f, 1.0f, -1 }, { 1.0f, 0.0f, -1 },  // no overlay open and its fall finished
        { -1.0f, 1.0f, -1 },  { 0.02f, 0.5f, 1 },
    };
    for (const auto& c : cases)
    {
        const auto image =
            drawnImage (80, 20, [&] (juce::Graphics& g) { paintSheetRim (g, skin, band, c.progress, c.breath); });
        const auto p = image.getPixelAt (30, 10);
        if (c.alpha < 0)
            EXPECT_EQ (inkCount (image), 0) << c.progress << " x " << c.breath;
        else
        {
            EXPECT_EQ (p.getAlpha(), c.alpha) << c.progress << " x " << c.breath;
            EXPECT_EQ (inkCount (image), 100);
        }
    }
    const auto amber = drawnImage (80, 20, [&] (juce::Graphics& g) { paintSheetRim (g, skin, band, 1.0f, 1.0f); });
    const auto drawn = amber.getPixelAt (30, 10), expected = colourFromFloats (skin.skinAmber, 1.0f);
    EXPECT_NEAR (drawn.getRed(), expected.getRed(), 3);  // unpremultiplied from alpha 89
    EXPECT_NEAR (drawn.getGreen(), expected.getGreen(), 3);
    EXPECT_NEAR (drawn.getBlue(), expected.getBlue(), 3);
    for (const auto empty : { band.withWidth (0.0f), band.withHeight (-1.0f) })
        EXPECT_EQ (
            inkCount (drawnImage (80, 20, [&] (juce::Graphics& g) { paintSheetRim (g, skin, empty, 1.0f, 1.0f); })), 0);
}

TEST (SheetFrames, CachesReplaceInCyclicOrder)
{
    SheetImageCache<6> cache;
    const juce::Image image (juce::Image::ARGB, 1, 1, true);
    for (juce::uint64 key = 1; key <= 6; ++key)
        cache.store (key, image);
    EXPECT_EQ (cache.nextIndex(), 0);
    cache.store (7, image);  // the 7th distinct key replaces slot 0
    EXPECT_EQ (cache.entry (0).key, 7u);
    EXPECT_EQ (cache.nextIndex(), 1);
    EXPECT_EQ (cache.find (1), nullptr);
    EXPECT_NE (cache.find (2), nullptr);
    cache.store (8, juce::Image());
    EXPECT_EQ (cache.find (8), nullptr);  // an invalid image never hits

    // Through the painter: the same sheet twice renders once; seven sheets in turn push out the first.
    SheetFrames frames;
    const auto context = contextOf (1200);
    auto page = drawnImage (1200, 786,
                            [&] (juce::Graphics& g)
                            {
                                frames.paintSheetShadow (g, context, settingsSheet, 16.0f, true, true);
                                frames.paintSheetShadow (g, context, settingsSheet, 16.0f, true, true);
                            });
    EXPECT_EQ (frames.frameRenders, 1);
    EXPECT_EQ (frames.glassRenders, 1);
    EXPECT_EQ (frames.dropShadowRenders, 1);
    page = drawnImage (1200, 786,
                       [&] (juce::Graphics& g)
                       {
                           for (int i = 1; i <= 6; ++i)
                               frames.paintSheetShadow (g, context, settingsSheet.translated ((float) i, 0.0f), 16.0f,
                                                        false, true);
                           frames.paintSheetShadow (g, context, settingsSheet, 16.0f, true, true);
                       });
    EXPECT_EQ (frames.frameRenders, 8);
    EXPECT_EQ (frames.frames.nextIndex(), 2);
    EXPECT_EQ (frames.dropShadowRenders, 1);  // the shadow's own cache still had it
}

TEST (SheetFrames, GlassWithoutAndWithBackgroundArt)
{
    // No background art: the flat body.
    SheetFrames frames;
    const auto page = drawnImage (1200, 786,
                                  [&] (juce::Graphics& g)
                                  { frames.paintSheetShadow (g, contextOf (1200), settingsSheet, 16.0f, true, true); });
    EXPECT_EQ (page.getPixelAt (546, 334), juce::Colour (0xff21231d));

    for (const int width : { 1000, 1200, 1337, 1500, 2400, 2800 })
    {
        const float u = (float) width / 1200.0f;
        const auto glass = makeSheetGlass ({ 246.0f * u, 74.0f * u, 600.0f * u, 520.0f * u }, u, nullptr, skin);
        EXPECT_EQ (glass.getWidth(), 150) << width;
        EXPECT_EQ (glass.getHeight(), 130) << width;
        EXPECT_EQ (glass.getFormat(), juce::Image::RGB);
    }
    EXPECT_EQ (makeSheetGlass ({ 10.0f, 10.0f, 1.0f, 0.0f }, 1.0f, nullptr, skin).getWidth(), 2);

    // A flat background shows through darkened: v x 0.62 + 0.2 x slate + 0.012.
    const auto art = flatBackground (1200, 786, 1.0f, juce::Colour (0xff806040), 77);
    const auto glass = makeSheetGlass (settingsSheet, 1.0f, &art, skin);
    const auto expected = colourFromFloats (0x80 / 255.0f * 0.62f + 0.2f * skin.skinSlate.red + 0.012f,
                                            0x60 / 255.0f * 0.62f + 0.2f * skin.skinSlate.green + 0.012f,
                                            0x40 / 255.0f * 0.62f + 0.2f * skin.skinSlate.blue + 0.012f, 1.0f);
    EXPECT_EQ (glass.getPixelAt (75, 65), expected);

    // A sheet hanging over the art's right edge keeps skinGround there: its glass darkens that way.
    const auto over = makeSheetGlass (settingsSheet.withX (900.0f), 1.0f, &art, skin);
    EXPECT_LT (over.getPixelAt (149, 65).getBrightness(), over.getPixelAt (10, 65).getBrightness());

    // A new background key draws a new frame and a new glass.
    SheetFrames keyed;
    drawnImage (1200, 786,
                [&] (juce::Graphics& g)
                {
                    keyed.paintSheetShadow (g, contextOf (1200), settingsSheet, 16.0f, true, true);
                    keyed.paintSheetShadow (g, contextOf (1200, &art), settingsSheet, 16.0f, true, true);
                });
    EXPECT_EQ (keyed.frameRenders, 2);
    EXPECT_EQ (keyed.glassRenders, 2);
}

TEST (SheetFrames, GlassBlursAnEdgeBehindItWithASigmaOfTenCells)
{
    // Background art dark left of x = 546 and light from there: the glass's rows rise across
    // that edge (at cell 75 of 150) by a step blurred with sigma 40 units, 10 cells of 4 units,
    // at every editor width. The rise's spread (the deviation of its slope) tells the sigma.
    for (const int width : { 1200, 2400 })
    {
        const float u = (float) width / 1200.0f;
        auto art = flatBackground (width, (int) (786 * u), 1.0f, juce::Colour (0xff101010), 91);
        art.image.clear ({ (int) std::lround (546.0f * u), 0, art.image.getWidth(), art.image.getHeight() },
                         juce::Colour (0xfff0f0f0));
        const auto glass = makeSheetGlass ({ 246.0f * u, 74.0f * u, 600.0f * u, 520.0f * u }, u, &art, skin);
        ASSERT_EQ (glass.getWidth(), 150);
        double weight = 0.0, mean = 0.0, square = 0.0;
        for (int k = 1; k < glass.getWidth(); ++k)
        {
            const double step = glass.getPixelAt (k, 65).getRed() - glass.getPixelAt (k - 1, 65).getRed();
            weight += step;
            mean += step * k;
            square += step * k * k;
        }
        mean /= weight;
        const double sigma = std::sqrt (square / weight - mean * mean);
        EXPECT_NEAR (mean, 75.0, 0.5) << width;
        EXPECT_NEAR (sigma, 10.0, 0.5) << width;
    }
}

TEST (SheetFrames, ImageAreaAndTopLine)
{
    EXPECT_EQ (sheetFrameArea (settingsSheet, 1.0f, false), juce::Rectangle<int> (244, 72, 604, 524));
    // The shadow sits 4 units in from each side and 10 lower, reaching pad + 2 beyond.
    EXPECT_EQ (sheetFrameArea (settingsSheet, 1.0f, true), juce::Rectangle<int> (230, 64, 632, 560));
    EXPECT_EQ (sheetFrameArea ({ 10.5f, 10.5f, 0.0f, 0.0f }, 1.0f, false), juce::Rectangle<int> (8, 8, 5, 5));

    // The about box's static top line: one physical pixel below the top edge, two high, from x + c
    // to x + w - c; a live rim leaves it out.
    const juce::Rectangle<float> box (100.0f, 100.0f, 300.0f, 200.0f);
    for (const float scale : { 1.0f, 2.0f })
    {
        SheetFrames a, b;
        const auto lined = drawnImage (
            (int) (500 * scale), (int) (400 * scale),
            [&] (juce::Graphics& g) { a.paintSheetShadow (g, contextOf (1200), box, 12.0f, false, false); }, scale);
        const auto live = drawnImage (
            (int) (500 * scale), (int) (400 * scale),
            [&] (juce::Graphics& g) { b.paintSheetShadow (g, contextOf (1200), box, 12.0f, false, true); }, scale);
        const int row = (int) (100 * scale) + 1;
        for (const int r : { row, row + 1 })
        {
            EXPECT_GT (lined.getPixelAt ((int) (250 * scale), r).getBrightness(),
                       live.getPixelAt ((int) (250 * scale), r).getBrightness() + 0.1f);
            EXPECT_EQ (lined.getPixelAt ((int) (110 * scale), r),
                       live.getPixelAt ((int) (110 * scale), r));  // short of x + c
        }
        EXPECT_EQ (lined.getPixelAt ((int) (250 * scale), row + 2), live.getPixelAt ((int) (250 * scale), row + 2));
    }
}

TEST (SheetFrames, PanelTextAndLinks)
{
    const auto context = contextOf (1200);
    const auto panel = drawnImage (200, 100,
                                   [&] (juce::Graphics& g) {
                                       paintSheetPanel (g, context, { 10.0f, 10.0f, 100.0f, 50.0f });
                                   });
    EXPECT_EQ (panel.getPixelAt (60, 35), colourFromFloats (skin.skinGround, 1.0f));
    EXPECT_GT (panel.getPixelAt (60, 59).getBrightness(),
               panel.getPixelAt (60, 35).getBrightness());  // light bottom line
    EXPECT_LT (panel.getPixelAt (60, 10).getBrightness(), panel.getPixelAt (60, 35).getBrightness());  // dark top line

    juce::Range<float> range;
    const auto link = drawnImage (1200, 200,
                                  [&] (juce::Graphics& g)
                                  { range = drawSheetLink (g, context, 800.0f, 100.0f, "> save", 10.0f, 1.0f, true); });
    EXPECT_FLOAT_EQ (range.getStart(), 759.0f);
    EXPECT_FLOAT_EQ (range.getEnd(), 800.0f);
    // The underline spans the same range, 4 units below y and 2 high.
    const auto amber = colourFromFloats (skin.skinAmber, 1.0f);
    EXPECT_EQ (link.getPixelAt (759, 104), amber);
    EXPECT_EQ (link.getPixelAt (799, 105), amber);
    EXPECT_EQ (link.getPixelAt (758, 104).getAlpha(), 0);
    EXPECT_EQ (link.getPixelAt (800, 104).getAlpha(), 0);
    EXPECT_EQ (link.getPixelAt (780, 106).getAlpha(), 0);
    const auto textInk = inkBounds (link.getClippedImage ({ 0, 0, 1200, 103 }), 100);
    EXPECT_GE (textInk.getX(), 759);
    EXPECT_LE (textInk.getRight(), 801);
    EXPECT_LE (textInk.getBottom(), 101);  // the baseline at y

    const auto empty = drawnImage (1200, 200,
                                   [&] (juce::Graphics& g)
                                   { range = drawSheetLink (g, context, 800.0f, 100.0f, "", 10.0f, 1.0f, true); });
    EXPECT_EQ (range, juce::Range<float> (800.0f, 800.0f));
    EXPECT_EQ (inkCount (empty), 0);

    // Text on design units: at 2400 everything doubles.
    const auto text = drawnImage (
        2400, 400,
        [&] (juce::Graphics& g)
        { drawSheetText (g, contextOf (2400), 100.0f, 100.0f, "LEVEL", 10.0f, 1.0f, juce::Colours::white, false); });
    const auto bounds = inkBounds (text, 100);
    EXPECT_GE (bounds.getX(), 200);
    EXPECT_LE (bounds.getRight(), 200 + 2 * 34 + 2);
    EXPECT_LE (bounds.getBottom(), 202);
}

TEST (SheetFrames, RectangleKeyText)
{
    EXPECT_EQ (rectangleKeyText ({ 246.0f, 74.5f, 600.0f, 0.25f }), "246 74.5 600 0.25");
    EXPECT_NE (rectangleKeyText ({ 1.0f, 2.0f, 3.0f, 4.0f }), rectangleKeyText ({ 1.0f, 2.0f, 3.0f, 4.001f }));
}

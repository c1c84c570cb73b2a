// The wordmark: the artwork carried in the module, its place, and the stamp's bounds, dither,
// glow and clipping.
#include "look/Wordmark.h"
#include "LookTestSupport.h"
#include "look/PixelGrid.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
const juce::Colour lit (0xffe4e5e1);
const Rgb glow = rgbFromBytes (0x8f, 0x9c, 0x7d);
const juce::Colour ground (0xff202418);

juce::Image groundImage (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), ground);
    return image;
}

bool stamp (juce::Image& target, const juce::Image& art, juce::Rectangle<float> rect, float scale)
{
    juce::Image::BitmapData bitmap (target, juce::Image::BitmapData::readWrite);
    return stampWordmark (art, rect, scale, target.getWidth(), target.getHeight(), bitmap, lit, glow);
}

bool sameImages (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> except = {})
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! except.contains (x, y) && a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// An artwork of the stored size covered everywhere with alpha.
juce::Image solidArt (juce::uint8 alpha)
{
    juce::Image art (juce::Image::ARGB, 720, 448, false, juce::SoftwareImageType());
    art.clear (art.getBounds(), juce::Colours::white.withAlpha (alpha));
    return art;
}
}  // namespace

TEST (Wordmark, TheStoredArtworkIsTheWordInAlpha)
{
    const auto art = wordmarkImage();
    ASSERT_TRUE (art.isValid());
    EXPECT_EQ (art.getWidth(), 720);
    EXPECT_EQ (art.getHeight(), 448);
    EXPECT_TRUE (art.hasAlphaChannel());
    EXPECT_EQ (art.getPixelData(), wordmarkImage().getPixelData());  // decoded once, shared
    // Two lines of letters inside the canvas: transparent corners, solid stems.
    EXPECT_EQ (art.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (art.getPixelAt (719, 447).getAlpha(), 0);
    EXPECT_EQ (art.getPixelAt (20, 100).getAlpha(), 255);  // the H of HUSH
    EXPECT_EQ (art.getPixelAt (20, 300).getAlpha(), 255);  // the W of WARDEN
    const int ink = inkCount (art, 127);
    EXPECT_GT (ink, 720 * 448 / 5);
    EXPECT_LT (ink, 720 * 448 / 2);
}

TEST (Wordmark, BoundsAndAreaAtWidth1200)
{
    const auto rect = wordmarkBounds (1200);
    EXPECT_FLOAT_EQ (rect.getX(), 24.0f);
    EXPECT_FLOAT_EQ (rect.getY(), 8.126213f);
    EXPECT_FLOAT_EQ (rect.getWidth() / rect.getHeight(), 720.0f / 448.0f);
    EXPECT_FLOAT_EQ (wordmarkBounds (2400).getWidth(), 2.0f * rect.getWidth());

    const auto a = wordmarkArea (rect, 1.0f, 1200, 786);
    EXPECT_EQ (a.x0, 24);
    EXPECT_EQ (a.x1, 98);
    EXPECT_EQ (a.y0, 8);
    EXPECT_EQ (a.y1, 54);
    EXPECT_NEAR (a.glowUnit, 0.602f, 0.0005f);
    EXPECT_EQ (a.pad, 29);
    // The margin is clipped at the editor's corner.
    EXPECT_EQ (a.left, 0);
    EXPECT_EQ (a.top, 0);
    EXPECT_EQ (a.width, 98 + 29);
    EXPECT_EQ (a.height, 54 + 29);

    const auto doubled = wordmarkArea (rect, 2.0f, 2400, 1572);
    EXPECT_EQ (doubled.x0, 48);
    EXPECT_EQ (doubled.x1, 196);
    EXPECT_EQ (doubled.pad, 58);
}

TEST (Wordmark, StampTouchesOnlyThePaddedArea)
{
    auto image = groundImage (300, 140);
    const auto before = image.createCopy();
    const auto rect = wordmarkBounds (1200).translated (40.0f, 30.0f);  // margin not clipped
    ASSERT_TRUE (stamp (image, wordmarkImage(), rect, 1.0f));

    const auto a = wordmarkArea (rect, 1.0f, 300, 140);
    const juce::Rectangle<int> padded (a.left, a.top, a.width, a.height);
    EXPECT_EQ (padded, juce::Rectangle<int> (64 - 29, 38 - 29, 74 + 58, 46 + 58));
    EXPECT_TRUE (sameImages (image, before, padded));

    int litPixels = 0, glowing = 0;
    for (int y = padded.getY(); y < padded.getBottom(); ++y)
        for (int x = padded.getX(); x < padded.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            EXPECT_EQ (p.getAlpha(), 255);
            if (p == lit)
                ++litPixels;
            else if (p != ground)
            {
                ++glowing;
                // The glow only adds light, in the glow colour's proportions.
                EXPECT_GE (p.getGreen(), ground.getGreen());
                EXPECT_GE (p.getGreen() - ground.getGreen(), p.getBlue() - ground.getBlue());
            }
        }
    EXPECT_GT (litPixels, 300);
    EXPECT_GT (glowing, 1000);
    // The glow reaches into the margin but not to its outer edge.
    EXPECT_NE (image.getPixelAt (a.x0 - 3, a.y0 + 20), ground);
    EXPECT_EQ (image.getPixelAt (padded.getX(), padded.getY()), ground);
}

TEST (Wordmark, DitherThinsTowardTheBottomAndSkipsEmptyCoverage)
{
    const auto rect = wordmarkBounds (1200);  // 46 pixels high at scale 1
    auto image = groundImage (200, 100);
    ASSERT_TRUE (stamp (image, solidArt (255), rect, 1.0f));
    int lastRowLit = 0;
    for (int x = 30; x < 90; ++x)
    {
        EXPECT_EQ (image.getPixelAt (x, 8), lit) << x;  // the top row is lit at every threshold
        const bool expected = PixelGrid::threshold (x, 53) < 1.0f - 0.38f * 45.0f / 46.0f;
        EXPECT_EQ (image.getPixelAt (x, 53) == lit, expected) << x;
        lastRowLit += expected ? 1 : 0;
    }
    EXPECT_EQ (lastRowLit, 30);  // 4 of each 8 thresholds of row 53 lie below 0.628

    // Coverage 0 lights nothing and makes no glow.
    auto empty = groundImage (200, 100);
    const auto before = empty.createCopy();
    EXPECT_TRUE (stamp (empty, solidArt (0), rect, 1.0f));
    EXPECT_TRUE (sameImages (empty, before));
}

TEST (Wordmark, NothingStampedWhenClippedToTwoPixelsOrNoArt)
{
    const auto art = wordmarkImage();
    const auto rect = wordmarkBounds (1200);  // 73.5 x 45.7
    struct Case
    {
        juce::Rectangle<float> rect;
        bool stamped;
    };
    const Case cases[] = {
        { rect.withX (-71.6f), false },  // x1 = 2
        { rect.withX (-70.6f), true },  // x1 = 3
        { rect.withX (197.0f), true },  // the last 3 of 200 columns
        { rect.withX (198.0f), false },  // the last 2
        { rect.withY (-43.8f), false },  // y1 = 2
        { rect.withY (98.0f), false },  // m = 2 of 100
        { rect.withWidth (0.0f), false }, { rect.withHeight (-3.0f), false },
    };
    for (const auto& c : cases)
    {
        auto image = groundImage (200, 100);
        const auto before = image.createCopy();
        const bool stamped = stamp (image, art, c.rect, 1.0f);
        EXPECT_EQ (stamped, c.stamped) << c.rect.toString();
        if (! stamped)
        {
            EXPECT_TRUE (sameImages (image, before)) << c.rect.toString();
        }
    }
    auto image = groundImage (200, 100);
    EXPECT_FALSE (stamp (image, juce::Image(), rect, 1.0f));
}

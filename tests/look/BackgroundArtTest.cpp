// The background art: size and opacity at every scale, the key, the grain table, the meter
// wells, the plates' reach, thread-count independence and cancellation.
#include "look/BackgroundArt.h"
#include "LookTestSupport.h"
#include "look/Wordmark.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
// Default skin colours shared by every render and paint in this file, so all images use one
// palette.
const SkinColours skin;

// Renders with the shared skin, the wordmark image and wordmarkBounds of the logical width;
// control carries the cancel flag and the thread count that the last two tests pass.
juce::Image render (int width, int height, float scale, const std::vector<BackgroundPanel>& panels,
                    const RenderControl& control = {})
{
    return renderBackgroundArt (width, height, scale, panels, skin, wordmarkImage(), wordmarkBounds (width), control);
}

// Reads through a read-only BitmapData and returns false at the first pixel with alpha below 255;
// an image with no rows passes.
bool allOpaque (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 255)
                return false;
    return true;
}
}  // namespace

TEST (BackgroundArt, OpaqueAtItsPixelSize)
{
    struct Case
    {
        int width, height;
        float scale;
        int pixelWidth, pixelHeight;
    };
    // Pixel size is logical size times scale, rounded: 300 x 1.25 = 375 exactly, while 197 x 1.25
    // = 246.25 gives 246; the last case passes width 0 and a negative height.
    const Case cases[] = {
        { 300, 197, 1.0f, 300, 197 }, { 300, 197, 1.25f, 375, 246 },  // 246.25
        { 300, 197, 1.5f, 450, 296 },  // 295.5 -> 296 (ties to even)
        { 301, 197, 2.0f, 602, 394 }, { 0, -4, 1.0f, 1, 1 },  // sizes below 1 count as 1
    };
    for (const auto& c : cases)
    {
        // The panels get max(width, 1) so their layout is never asked for width 0, while the
        // render itself still receives 0 and -4.
        const auto image = render (c.width, c.height, c.scale, backgroundPanels (std::max (c.width, 1), true));
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.pixelWidth) << c.width << " at " << c.scale;
        EXPECT_EQ (image.getHeight(), c.pixelHeight) << c.width << " at " << c.scale;
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
        EXPECT_TRUE (allOpaque (image)) << c.width << " at " << c.scale;
    }
}

TEST (BackgroundArt, KeyIsStableAndFollowsLookLayoutSizeAndScale)
{
    std::vector<BackgroundPanel> panels;
    // With the out pointer the key call also fills in the panels it keyed on; the next lines match
    // them against backgroundPanels by count and by the last panel's y.
    const auto key = backgroundCacheKey (1200, 786, 1.0f, true, &panels);
    EXPECT_EQ (key, backgroundCacheKey (1200, 786, 1.0f, true));
    EXPECT_EQ (panels.size(), backgroundPanels (1200, true).size());
    EXPECT_EQ (panels.back().y, backgroundPanels (1200, true).back().y);

    // Each key differs from the first in one input only, so none of the flag, width, height or
    // scale may be left out of the key, not even a scale change of 0.0001.
    const juce::uint64 others[] = {
        backgroundCacheKey (1200, 786, 1.0f, false), backgroundCacheKey (1201, 786, 1.0f, true),
        backgroundCacheKey (1200, 787, 1.0f, true),  backgroundCacheKey (1200, 786, 1.0001f, true),
        backgroundCacheKey (1200, 786, 2.0f, true),
    };
    for (const auto other : others)
        EXPECT_NE (other, key);
    {
        // The key also follows the current picture mode: it must differ while the dome mode is in
        // scope and match again once the scope ends.
        ScopedPictureMode dome (Wembrix::UI::pictureModeDome);
        EXPECT_NE (backgroundCacheKey (1200, 786, 1.0f, true), key);
    }
    EXPECT_EQ (backgroundCacheKey (1200, 786, 1.0f, true), key);
}

TEST (BackgroundArt, GrainPitchTable)
{
    struct Case
    {
        float scale;
        int pitch;
        float strength, gain, lift;
    };
    // The expected values fit pitch = round(2 x scale), at least 1 (0.2 gives 0.4, yet pitch 1),
    // strength = (pitch / 4) squared capped at 1, gain = 0.08 x strength and lift = gain / 10;
    // scale 1.5 gives 3, 0.5625, 0.045, 0.0045.
    const Case cases[] = {
        { 1.0f, 2, 0.25f, 0.02f, 0.002f },     { 1.25f, 2, 0.25f, 0.02f, 0.002f },  // round(2.5) = 2
        { 1.5f, 3, 0.5625f, 0.045f, 0.0045f }, { 2.0f, 4, 1.0f, 0.08f, 0.008f },      { 3.0f, 6, 1.0f, 0.08f, 0.008f },
        { 4.0f, 8, 1.0f, 0.08f, 0.008f },      { 0.2f, 1, 0.0625f, 0.005f, 0.0005f },
    };
    for (const auto& c : cases)
    {
        const auto g = grainDotsFor (c.scale);
        EXPECT_EQ (g.pitch, c.pitch) << c.scale;
        EXPECT_FLOAT_EQ (g.strength, c.strength) << c.scale;
        EXPECT_FLOAT_EQ (g.gain, c.gain) << c.scale;
        EXPECT_FLOAT_EQ (g.lift, c.lift) << c.scale;
    }
}

TEST (BackgroundArt, MeterWellsAt1200)
{
    EXPECT_EQ (meterWellArea (1200), juce::Rectangle<float> (1093.0f, 78.0f, 70.0f, 470.0f));

    // With the last argument true, the first 18-wide well of the false layout (at x 1097) becomes
    // two narrow wells 9 apart, each 6.002 wide; every well is inset by 4 from the area's top and
    // bottom (82 = 78 + 4, 462 = 470 - 8).
    const auto wells = meterWellRects (1200, 1.0f, 2, true);
    ASSERT_EQ (wells.size(), 3u);
    EXPECT_NEAR (wells[0].getX(), 1097.999f, 1e-4f);
    EXPECT_NEAR (wells[1].getX(), 1106.999f, 1e-4f);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NEAR (wells[(size_t) i].getWidth(), 6.002f, 1e-4f);
        EXPECT_FLOAT_EQ (wells[(size_t) i].getY(), 82.0f);
        EXPECT_FLOAT_EQ (wells[(size_t) i].getHeight(), 462.0f);
    }
    EXPECT_EQ (wells[2], juce::Rectangle<float> (1141.0f, 82.0f, 18.0f, 462.0f));

    const auto old = meterWellRects (1200, 1.0f, 2, false);
    ASSERT_EQ (old.size(), 2u);
    EXPECT_EQ (old[0], juce::Rectangle<float> (1097.0f, 82.0f, 18.0f, 462.0f));
    EXPECT_EQ (old[1], wells[2]);

    // Drawn: dithered sage cells inside each well, nothing outside the grid's area.
    auto image = render (1200, 786, 1.0f, backgroundPanels (1200, true));
    // paintMeterWellArt paints into the image in place, so a copy from before is kept to find what
    // it changed.
    const auto before = image.createCopy();
    paintMeterWellArt (image, 1.0f, 1200, skin);
    std::vector<int> changedIn (wells.size(), 0);
    for (int y = 0; y < 786; ++y)
        for (int x = 0; x < 1200; ++x)
        {
            if (image.getPixelAt (x, y) == before.getPixelAt (x, y))
                continue;
            ASSERT_TRUE (meterWellArea (1200).contains ((float) x, (float) y)) << x << ", " << y;
            // Each well is grown by one pixel so antialiased edges of the fractional narrow wells
            // count for it.
            for (size_t i = 0; i < wells.size(); ++i)
                changedIn[i] += wells[i].expanded (1.0f).contains ((float) x, (float) y) ? 1 : 0;
        }
    for (const int n : changedIn)
        EXPECT_GT (n, 100);
}

TEST (BackgroundArt, PlatesTouchOnlyTheirRoundedBox)
{
    const int width = 240, height = 160;
    // Fractional x and y put the plate off whole pixels; its centre is 90.5, 55.25, its half sizes
    // 60 and 35, and the distance check below uses corner radius 9.
    const BackgroundPanel plate { 30.5f, 20.25f, 120.0f, 70.0f, 9.0f, 0.3f, 0.2f };
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        const auto bare = render (width, height, scale, {});
        const auto plated = render (width, height, scale, { plate });
        int changed = 0;
        for (int y = 0; y < bare.getHeight(); ++y)
            for (int x = 0; x < bare.getWidth(); ++x)
            {
                if (bare.getPixelAt (x, y) == plated.getPixelAt (x, y))
                    continue;
                ++changed;
                // Distance of the pixel centre from the rounded box, in physical pixels.
                const float lx = (x + 0.5f) / scale, ly = (y + 0.5f) / scale;
                // Signed distance to the rounded box, negative inside, with half sizes minus
                // radius giving 51 and 26; scaled to physical pixels, only pixels whose centre
                // lies within half a pixel outside the edge may change.
                const float qx = std::abs (lx - 90.5f) - (60.0f - 9.0f), qy = std::abs (ly - 55.25f) - (35.0f - 9.0f);
                const float dist =
                    (std::hypot (std::max (qx, 0.0f), std::max (qy, 0.0f)) + std::min (std::max (qx, qy), 0.0f) - 9.0f)
                    * scale;
                ASSERT_LT (dist, 0.5f) << x << ", " << y << " at " << scale;
            }
        // At least 90 percent of the box area in physical pixels must change; at scale 2 that is
        // 0.9 x 120 x 70 x 4 = 30240.
        EXPECT_GT (changed, (int) (0.9f * 120.0f * 70.0f * scale * scale)) << scale;

        // The shade darkens the plate's middle; the highlight line under the top edge is lighter.
        const int cx = (int) (90 * scale), cy = (int) (55 * scale);
        EXPECT_LT (plated.getPixelAt (cx, cy).getBrightness(), bare.getPixelAt (cx, cy).getBrightness());
        // One physical row under the top edge: at scale 1.5, 20.25 x 1.5 = 30.375 rounds to 30,
        // plus 1 gives 31.
        const int topRow = (int) std::lround (scale * 20.25f) + 1;
        EXPECT_GT (plated.getPixelAt (cx, topRow).getBrightness(), plated.getPixelAt (cx, topRow + 4).getBrightness());
        // Not in the corner columns.
        const int corner = (int) std::floor (scale * 37.0f);  // left of x + radius
        EXPECT_LT (plated.getPixelAt (corner, topRow).getBrightness(), plated.getPixelAt (cx, topRow).getBrightness());
    }
}

TEST (BackgroundArt, SameBytesOnOneAndEightThreads)
{
    const auto panels = backgroundPanels (300, true);
    // Scale 1.5 gives a 450 x 296 image whose bytes must not depend on the thread count.
    const auto one = render (300, 197, 1.5f, panels, { nullptr, 1 });
    const auto eight = render (300, 197, 1.5f, panels, { nullptr, 8 });
    EXPECT_EQ (bytesOf (one), bytesOf (eight));
}

TEST (BackgroundArt, ACancelledRenderGivesNoImage)
{
    // The flag is set before the render starts, so it must return an invalid image rather than a
    // partial one.
    std::atomic<bool> cancel { true };
    EXPECT_FALSE (render (600, 393, 2.0f, backgroundPanels (600, true), { &cancel, 8 }).isValid());
}

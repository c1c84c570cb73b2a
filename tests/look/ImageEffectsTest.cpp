// Pixel-snapped octagons, strokes and shadows, the gear, rectangle snapping, cached layers, image
// copies and the grain texture.
#include "look/ImageEffects.h"
#include "LookTestSupport.h"
#include "look/Grain.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using Wembrix::Testing::drawnImage;

namespace
{
// Collects the end point of each move and line element in path order, skipping curves and closes,
// so an octagon made of straight segments yields its corners as the path visits them, repeats
// included.
std::vector<juce::Point<float>> vertices (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);
    return points;
}

// The octagon path that a context at scale gives for rect.
std::vector<juce::Point<float>> octagonAt (float scale, juce::Rectangle<float> rect)
{
    std::vector<juce::Point<float>> points;
    // drawnImage is used here only to get a context that carries scale; the callback captures the
    // path's corners by reference and paints nothing, and the returned image is dropped.
    drawnImage (
        4, 4, [&] (juce::Graphics& g) { points = vertices (pixelRoundedRectPath (g, rect)); }, scale);
    return points;
}

using P = juce::Point<float>;
}  // namespace

TEST (ImageEffects, PhysicalScaleIsClamped)
{
    // Each pair is a context scale and the physicalScale expected under it: 1 and 2 come back
    // unchanged, 0.5 is raised to 1 and 6 lowered to 4. The input scale is streamed into any
    // failure message.
    for (const auto& c : { std::pair { 1.0f, 1.0f }, { 2.0f, 2.0f }, { 0.5f, 1.0f }, { 6.0f, 4.0f } })
        drawnImage (
            2, 2, [&] (juce::Graphics& g) { EXPECT_FLOAT_EQ (physicalScale (g), c.second) << c.first; }, c.first);
}

// Edges round to the nearest physical pixel: at scale 2, x 10.3 is 20.6 physical pixels, rounded
// to 21, so 10.5 units. Vertices run along the top edge, down the right side, back along the
// bottom and up the left. When the cut equals half the height, as in the first case, each side's
// two points coincide.
TEST (ImageEffects, OctagonSnapsToPhysicalPixels)
{
    // Scale 1: edges 10, 21, 40, 23; a 2 pixel high box is cut by its half, 1.
    EXPECT_EQ (octagonAt (1.0f, { 10.3f, 20.6f, 30.0f, 2.0f }),
               (std::vector<P> {
                   { 11, 21 }, { 39, 21 }, { 40, 22 }, { 40, 22 }, { 39, 23 }, { 11, 23 }, { 10, 22 }, { 10, 22 } }));
    // Scale 2: edges on half pixels, the cut limited to three physical pixels.
    EXPECT_EQ (octagonAt (2.0f, { 10.3f, 20.6f, 30.0f, 20.0f }),
               (std::vector<P> { { 12, 20.5f },
                                 { 39, 20.5f },
                                 { 40.5f, 22 },
                                 { 40.5f, 39 },
                                 { 39, 40.5f },
                                 { 12, 40.5f },
                                 { 10.5f, 39 },
                                 { 10.5f, 22 } }));
    // Thinner than two physical pixels: still one physical pixel off each corner.
    const auto thin = octagonAt (2.0f, { 5.0f, 5.0f, 0.2f, 10.0f });
    // Index 0 is the top edge's first vertex and index 2 the right side's first, as in the cases
    // above; each lies 0.5 unit from (5, 5), one physical pixel at scale 2, although the box is
    // only 0.2 wide.
    EXPECT_EQ (thin[0], (P { 5.5f, 5.0f }));
    EXPECT_EQ (thin[2], (P { 5.0f, 5.5f }));
}

// The expected sums match a stroke width of thickness x scale rounded to whole physical pixels,
// with one at least: 0.2 at scale 2 is 0.4, raised to 1 (255); 1.0 at 2 gives 2 (510); 1.3 at 1
// gives 1; 2.6 at 1 gives 3 (765).
TEST (ImageEffects, StrokeIsWholePhysicalPixels)
{
    // Alpha summed down one column through the top edge: one physical pixel is 255 of coverage.
    const auto coverage = [] (float scale, float thickness)
    {
        const auto image = drawnImage (
            80, 80,
            [&] (juce::Graphics& g)
            {
                g.setColour (juce::Colours::white);
                strokePixelRoundedRect (g, { 5, 5, 20, 20 }, thickness);
            },
            scale);
        int sum = 0;
        // Column 15 units is the middle of the box's top edge, clear of the corner cuts, and the
        // rows above 15 units cross no other edge, so the sum counts only the top stroke.
        for (int y = 0; y < (int) (15 * scale); ++y)
            sum += image.getPixelAt ((int) (15 * scale), y).getAlpha();
        return sum;
    };
    EXPECT_NEAR (coverage (2.0f, 0.2f), 255, 3);  // below half a physical pixel: one
    EXPECT_NEAR (coverage (2.0f, 1.0f), 510, 3);
    EXPECT_NEAR (coverage (1.0f, 1.3f), 255, 3);
    EXPECT_NEAR (coverage (1.0f, 2.6f), 765, 3);
}

TEST (ImageEffects, SoftShadowIsDensestUnderTheBox)
{
    const auto image = drawnImage (100, 80, [] (juce::Graphics& g) { paintSoftShadow (g, { 30, 20, 40, 20 }, 10.0f); });
    // Under the box all six layers stack: 1 - 0.66 x 0.97^5 of black.
    EXPECT_NEAR (image.getPixelAt (50, 30).getAlpha(), 110, 2);
    EXPECT_EQ (image.getPixelAt (50, 30).getRed(), 0);
    // Starting above any alpha makes the first comparison pass; from the box's bottom at 40
    // downward, the shadow may only fade or hold.
    int previous = 256;
    for (int y = 40; y < 60; ++y)
    {
        const int a = image.getPixelAt (50, y).getAlpha();
        EXPECT_LE (a, previous) << y;
        previous = a;
    }
    EXPECT_EQ (image.getPixelAt (50, 58).getAlpha(), 0);  // beyond 20 + 20 + 3.4 + 10
    // At y 50, ten units below the box, the shadow still shows, while the far corner at (5, 5)
    // stays empty.
    EXPECT_GT (image.getPixelAt (50, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);
}

TEST (ImageEffects, GearHasEightTeethAroundAHole)
{
    const auto gear = gearPath ({ 50, 50 }, 20.0f);
    // The path fills by the even-odd rule, under which an inner outline cuts a hole; the hole is
    // checked below at the centre.
    EXPECT_FALSE (gear.isUsingNonZeroWinding());
    // The first vertex is the point at angle zero on radius 20: (50 + 20, 50).
    EXPECT_EQ (vertices (gear).front(), (P { 70, 50 }));
    int teeth = 0;
    // Samples the middle of each of 64 equal sectors at radius 19, just inside the outer radius
    // 20. The pattern repeats every 8 sectors: k mod 8 of 0, 1 or 2 is tooth and 3 to 7 is gap, so
    // k = 2 hits a tooth while k = 3 and k = 4 miss.
    for (int k = 0; k < 64; ++k)
    {
        const float a = ((float) k + 0.5f) * juce::MathConstants<float>::twoPi / 64.0f;
        const bool rim = gear.contains (50 + std::cos (a) * 19.0f, 50 + std::sin (a) * 19.0f);
        EXPECT_EQ (rim, (k & 4) == 0 && (k & 3) != 3) << k;
        // A tooth starts where the sample hits and the point 0.1 radian back misses; that is about
        // one sector, since 2 pi / 64 is near 0.098. For k = 0 the point falls in sector 63, a
        // gap, so each tooth is counted once.
        const bool start = rim && ! gear.contains (50 + std::cos (a - 0.1f) * 19.0f, 50 + std::sin (a - 0.1f) * 19.0f);
        teeth += start ? 1 : 0;
    }
    EXPECT_EQ (teeth, 8);
    EXPECT_FALSE (gear.contains (50, 50));  // the hole
    // Radius 11 lies on the solid ring between the hole and the teeth.
    EXPECT_TRUE (gear.contains (50 + 11.0f, 50));
}

TEST (ImageEffects, SnapRectOut)
{
    // A rectangle already on half-unit edges at scale 2 is unchanged. Otherwise left and top go
    // down and right and bottom go up to whole physical pixels: at scale 2, x 0.3 to 1.3 is 0.6 to
    // 2.6 physical, widened to 0 to 3, so 0 to 1.5 units.
    EXPECT_EQ (snapRectOut (2.0f, { 1.5f, 2.0f, 3.0f, 4.5f }), (juce::Rectangle<float> { 1.5f, 2.0f, 3.0f, 4.5f }));
    EXPECT_EQ (snapRectOut (1.0f, { 0.3f, 0.3f, 1.0f, 1.0f }), (juce::Rectangle<float> { 0.0f, 0.0f, 2.0f, 2.0f }));
    EXPECT_EQ (snapRectOut (2.0f, { 0.3f, 0.6f, 1.0f, 1.0f }), (juce::Rectangle<float> { 0.0f, 0.5f, 1.5f, 1.5f }));
}

TEST (ImageEffects, CachedLayerDrawsAtLogicalSize)
{
    // A 4x4 opaque white layer drawn at scale 2 is expected to cover 2x2 units from (3, 3), not
    // its pixel size.
    juce::Image layer (juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
    layer.clear (layer.getBounds(), juce::Colours::white);
    const auto draw = [&] (const juce::Image& image, float alpha) {
        return drawnImage (10, 10, [&] (juce::Graphics& g) { drawCachedLayer (g, image, { 3, 3 }, 2.0f, alpha); });
    };
    // An alpha of 2.0 gives full coverage, 255.
    const auto full = draw (layer, 2.0f);
    EXPECT_EQ (full.getPixelAt (3, 3).getAlpha(), 255);
    EXPECT_EQ (full.getPixelAt (4, 4).getAlpha(), 255);
    EXPECT_EQ (full.getPixelAt (5, 5).getAlpha(), 0);
    // Only the 2x2 square counts as ink, so the layer is not drawn at its 4x4 pixel size.
    EXPECT_EQ (Wembrix::Testing::inkCount (full), 4);
    // Half alpha halves the coverage: 0.5 x 255 is near 128.
    EXPECT_NEAR (draw (layer, 0.5f).getPixelAt (3, 3).getAlpha(), 128, 1);
    // Zero alpha and an invalid image both leave the picture empty.
    EXPECT_EQ (Wembrix::Testing::inkCount (draw (layer, 0.0f)), 0);
    EXPECT_EQ (Wembrix::Testing::inkCount (draw (juce::Image(), 1.0f)), 0);
}

TEST (ImageEffects, CopiesOfImages)
{
    // Red holds x times 30 and green y times 40, so every pixel differs and any offset in a copy
    // shows as a mismatch.
    juce::Image source (juce::Image::ARGB, 8, 6, true);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            source.setPixelAt (x, y,
                               juce::Colour ((juce::uint8) (x * 30), (juce::uint8) (y * 40), 7, (juce::uint8) 255));
    // Region {2, 1, 5, 4} comes back as its own 5x4 image starting at (0, 0), copy pixel (x, y)
    // being source pixel (x + 2, y + 1).
    const auto copy = copyImageRegion ({ 2, 1, 5, 4 }, source);
    ASSERT_EQ (copy.getBounds(), (juce::Rectangle<int> { 0, 0, 5, 4 }));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (copy.getPixelAt (x, y), source.getPixelAt (x + 2, y + 1));
    // A region reaching outside the image is refused rather than read past its pixels.
    EXPECT_FALSE (copyImageRegion ({ 6, 0, 5, 4 }, source).isValid());

    // An invalid image gives an invalid result; a valid one keeps its pixels.
    EXPECT_FALSE (toSoftwareImage (juce::Image()).isValid());
    const auto software = toSoftwareImage (source);
    EXPECT_EQ (software.getPixelAt (3, 2), source.getPixelAt (3, 2));
}

TEST (Grain, TextureIsTheSameInEveryRun)
{
    const auto texture = makeGrainTexture();
    ASSERT_EQ (texture.getBounds(), (juce::Rectangle<int> { 0, 0, 64, 64 }));
    // Reading the raw PixelARGB gives the stored premultiplied bytes; getPixelAt would return
    // unpremultiplied colours instead.
    const juce::Image::BitmapData data (texture, juce::Image::BitmapData::readOnly);
    // A 64-bit FNV-1a hash over alpha, red, green and blue of each pixel, in row order, pins the
    // exact texture, so any change in how it is made fails the final check.
    juce::uint64 hash = 0xcbf29ce484222325ULL;
    int light = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const auto& p = *(const juce::PixelARGB*) data.getPixelPointer (x, y);
            ASSERT_EQ (p.getAlpha(), 3);
            ASSERT_TRUE (p.getRed() == 3 || p.getRed() == 0);
            ASSERT_TRUE (p.getGreen() == p.getRed() && p.getBlue() == p.getRed());
            light += p.getRed() == 3 ? 1 : 0;
            for (const auto byte : { p.getAlpha(), p.getRed(), p.getGreen(), p.getBlue() })
                hash = (hash ^ byte) * 0x100000001b3ULL;
        }
    // 2018 of the 4096 pixels are light, close to half.
    EXPECT_EQ (light, 2018);
    EXPECT_EQ (hash, 16347230594025037237ULL);
}

TEST (Grain, FillTilesTheTextureFromTheOrigin)
{
    const auto texture = makeGrainTexture();
    const auto image = drawnImage (140, 70, [] (juce::Graphics& g) { fillGrain (g, { 0, 0, 140, 70 }); });
    // Each point maps to the texture at x and y modulo 64, (69, 7) to (5, 7) and (133, 66) to (5,
    // 2), so tiles start at the origin and repeat every 64 pixels.
    for (const auto& [x, y] : { std::pair { 5, 7 }, { 69, 7 }, { 133, 66 } })
        EXPECT_EQ (image.getPixelAt (x, y).getARGB(), texture.getPixelAt (x % 64, y % 64).getARGB()) << x << "," << y;
}

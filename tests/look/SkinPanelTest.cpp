// The skin plate: its fill, its one-physical-pixel outline and highlight; the raised panel in
// both looks.
#include "look/SkinPanel.h"
#include "LookTestSupport.h"
#include "look/ImageEffects.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using Wembrix::Testing::drawnImage;

namespace
{
// Compares only red, green and blue, each within the tolerance, and labels any failure with the
// text given.
void expectNear (juce::Colour actual, juce::Colour expected, int tolerance, const std::string& what)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << what;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << what;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << what;
}
// The plate (10, 10, 100, 40) with corner 8 at a display scale.
juce::Image plateAt (float scale)
{
    // At display scale s, logical point (x, y) lands on pixel (x s, y s), which is why the tests
    // multiply their sample points by the scale.
    return drawnImage (
        240, 120,
        [] (juce::Graphics& g) {
            paintSkinPanel (g, SkinColours(), { 10, 10, 100, 40 }, 8.0f);
        },
        scale);
}
}  // namespace

// (60, 30) is the centre of the plate, well away from its outline and highlight.
TEST (SkinPanel, PlateFillIs21231e)
{
    EXPECT_EQ (skinPlateColour (SkinColours()).getARGB(), 0xff21231eu);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = plateAt (scale);
        EXPECT_EQ (image.getPixelAt ((int) (60 * scale), (int) (30 * scale)).getARGB(), 0xff21231eu) << scale;
    }
}

TEST (SkinPanel, OutlineAndHighlightAreOnePhysicalPixel)
{
    // The expected outline and highlight are the ink colour laid over the plate at 10% and 28%.
    const auto plate = juce::Colour (0xff21231e), ink = juce::Colour (0xffe4e5e1);
    const auto outline = plate.overlaidWith (ink.withAlpha (0.1f));
    const auto highlight = plate.overlaidWith (ink.withAlpha (0.28f));
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = plateAt (scale);
        // At both scales the plate's top edge is pixel row 10 x scale. The row above it is empty,
        // followed by one row each of outline, highlight and plain plate, so each line is a single
        // physical pixel thick.
        const int top = (int) (10 * scale), x = (int) (60 * scale);
        const std::string at = "scale " + std::to_string (scale);
        EXPECT_EQ (image.getPixelAt (x, top - 1).getAlpha(), 0) << at;
        expectNear (image.getPixelAt (x, top), outline, 2, at + " outline");
        expectNear (image.getPixelAt (x, top + 1), highlight, 2, at + " highlight");
        EXPECT_EQ (image.getPixelAt (x, top + 2).getARGB(), plate.getARGB()) << at;
        // The highlight runs between the corners only: from 10 + 8 to 110 - 8.
        int first = -1, last = -1;
        // Matches on red and green within 2 of the highlight, and records the first and last match
        // along the highlight row.
        for (int px = 0; px < image.getWidth(); ++px)
        {
            const auto c = image.getPixelAt (px, top + 1);
            if (std::abs (c.getRed() - highlight.getRed()) <= 2 && std::abs (c.getGreen() - highlight.getGreen()) <= 2)
            {
                first = first < 0 ? px : first;
                last = px;
            }
        }
        // The span starts at 10 + 8 = 18 and ends at the last pixel before 110 - 8 = 102, both
        // scaled.
        EXPECT_EQ (first, (int) (18 * scale)) << at;
        EXPECT_EQ (last, (int) (102 * scale) - 1) << at;
    }
    // Above 4 the scale is clamped: the line is a quarter of a logical pixel.
    drawnImage (
        4, 4, [] (juce::Graphics& g) { EXPECT_FLOAT_EQ (1.0f / physicalScale (g), 0.25f); }, 6.0f);
}

// At width 12 with corner 8, the span from 10 + 8 = 18 to 22 - 8 = 14 is empty. So the highlight
// row at (16, 11) shows only the plate fill.
TEST (SkinPanel, NarrowPlateHasNoHighlight)
{
    const SkinColours skin;
    const auto image = drawnImage (40, 60,
                                   [&] (juce::Graphics& g) {
                                       paintSkinPanel (g, skin, { 10, 10, 12, 40 }, 8.0f);
                                   });
    EXPECT_EQ (image.getPixelAt (16, 11).getARGB(), 0xff21231eu);
}

// In needle mode, paintPanel with corner 12 must match paintSkinPanel with corner 14 on the look's
// skin exactly, pixel for pixel.
TEST (SkinPanel, PanelFollowsTheLook)
{
    LookColours look;
    look.palette = paletteForSetting (nullptr);
    const juce::Rectangle<float> rect { 20, 20, 120, 50 };
    {
        Wembrix::Testing::ScopedPictureMode needle (pictureModeNeedle);
        const auto panel = drawnImage (180, 110, [&] (juce::Graphics& g) { paintPanel (g, look, rect, 12.0f); });
        const auto plate =
            drawnImage (180, 110, [&] (juce::Graphics& g) { paintSkinPanel (g, look.skin, rect, 14.0f); });
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 180; ++x)
                ASSERT_EQ (panel.getPixelAt (x, y).getARGB(), plate.getPixelAt (x, y).getARGB()) << x << "," << y;
    }
    // The rest of the test runs in dome mode, on the panel moved to (50, 20, 120, 50).
    Wembrix::Testing::ScopedPictureMode dome (pictureModeDome);
    const auto panel =
        drawnImage (220, 180, [&] (juce::Graphics& g) { paintPanel (g, look, rect.translated (30, 0), 12.0f); });
    // Grained panel fill, a lighter line along the top, a darker one along the bottom, a shadow
    // that reaches 6 x 0.55 + 0.9 units below.
    expectNear (panel.getPixelAt (110, 45), look.palette.panel, 3, "body");
    // Row 21 lies on the top line, row 45 in the body and row 68 on the bottom line.
    EXPECT_GT (panel.getPixelAt (110, 21).getGreen(), panel.getPixelAt (110, 45).getGreen() + 10);
    EXPECT_LT (panel.getPixelAt (110, 68).getGreen(), panel.getPixelAt (110, 45).getGreen());
    // Row 110 is still under the shadow, while row 125 is past its reach and must stay
    // transparent.
    EXPECT_GT (panel.getPixelAt (110, 110).getAlpha(), 0);
    EXPECT_EQ (panel.getPixelAt (110, 125).getAlpha(), 0);
}

// The overlay backdrop: key text, areas and image sizes in both looks, the old look's dither
// tile, rebuilds only on key changes, and its drawing at the overlay's progress.
#include "look/Backdrop.h"
#include "LookTestSupport.h"
#include "look/PixelGrid.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
// Default skin colours shared by every test here.
const SkinColours skin;
}

TEST (Backdrop, SkinPlateOverThePicturePanel)
{
    ScopedPictureMode needle (pictureModeNeedle);
    // Key text at scale 1 in the needle look. The hash of this text is the key that
    // paintPictureBackdrop returns.
    EXPECT_EQ (backdropKeyText (1200, 786, 1.0f), "0 0 1200 786|1.000|12.000|skin16");

    PictureBackdrop backdrop;
    const auto key = paintPictureBackdrop (backdrop, 1200, 786, 1.5f, skin);
    EXPECT_EQ (key, (juce::uint64) backdropKeyText (1200, 786, 1.5f).hashCode64());
    EXPECT_EQ (backdrop.key, key);
    // The plate covers 1044 x 544 units at (24, 62). At scale 1.5 its image is 1044 × 1.5 = 1566
    // by 544 × 1.5 = 816 pixels, and (783, 408) is its centre.
    EXPECT_EQ (backdrop.area, juce::Rectangle<float> (24.0f, 62.0f, 1044.0f, 544.0f));
    EXPECT_EQ (backdrop.image.getWidth(), 1566);
    EXPECT_EQ (backdrop.image.getHeight(), 816);
    const auto middle = backdrop.image.getPixelAt (783, 408);
    EXPECT_EQ (middle.getAlpha(), 153);  // skinGround at 0.6
    EXPECT_EQ (backdrop.image.getPixelAt (0, 0).getAlpha(), 0);  // the rounded corner

    // Same key: nothing rebuilt. Another width: the area follows whole pixels.
    const auto* pixels = backdrop.image.getPixelData();
    paintPictureBackdrop (backdrop, 1200, 786, 1.5f, skin);
    // An unchanged key keeps the same pixel buffer, showing that no rebuild happened.
    EXPECT_EQ (backdrop.image.getPixelData(), pixels);
    paintPictureBackdrop (backdrop, 1000, 655, 1.0f, skin);
    const auto area = backdrop.area;
    for (const float edge : { area.getX(), area.getY(), area.getRight(), area.getBottom() })
        EXPECT_EQ (edge, std::round (edge));
    // At width 1000, u ≈ 0.833, so the exact width is 1044 × u = 870. The rounded area must cover
    // that and stay under 872.
    const float u = 1000.0f / 1200.0f;
    EXPECT_TRUE (area.contains (juce::Rectangle<float> (24.0f * u, 62.0f * u, 1044.0f * u, 544.0f * u)));
    EXPECT_LT (area.getWidth(), 1044.0f * u + 2.0f);
}

TEST (Backdrop, OldLookDitherScreen)
{
    ScopedPictureMode dome (pictureModeDome);
    PictureBackdrop backdrop;
    paintPictureBackdrop (backdrop, 1200, 786, 1.0f, skin);
    // The old look covers the whole editor, not a panel.
    EXPECT_EQ (backdrop.area, juce::Rectangle<float> (0.0f, 0.0f, 1200.0f, 786.0f));
    ASSERT_EQ (backdrop.image.getWidth(), 1200);
    // Single-pixel cells: in every 8 x 8 tile exactly the 26 cells of Bayer index 0..25 are black.
    int black = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const auto p = backdrop.image.getPixelAt (x + 800, y + 400);
            // Of the 64 thresholds in a tile, those below 0.4 are the Bayer indices 0 to 25, since
            // 0.4 × 64 = 25.6. That gives the 26 black cells counted below.
            EXPECT_EQ (p.getAlpha() == 255, PixelGrid::threshold (x, y) < 0.4f);
            EXPECT_TRUE (p.getAlpha() == 0 || p == juce::Colours::black);
            black += p.getAlpha() == 255 ? 1 : 0;
        }
    EXPECT_EQ (black, 26);
    // Pixel (1199, 785) matches tile pixel (7, 1): the tile repeats from the image origin to its
    // far corner.
    EXPECT_EQ (backdrop.image.getPixelAt (1199, 785), backdrop.image.getPixelAt (1199 % 8, 785 % 8));

    // At scale 2 the cells are 2 x 2 pixels.
    paintPictureBackdrop (backdrop, 1200, 786, 2.0f, skin);
    ASSERT_EQ (backdrop.image.getWidth(), 2400);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ (backdrop.image.getPixelAt (x, y).getAlpha() == 255, PixelGrid::threshold (x / 2, y / 2) < 0.4f);
}

TEST (Backdrop, EmptyEditorAndLookSwitch)
{
    PictureBackdrop backdrop;
    // A zero or negative size returns key 0 and builds no image.
    EXPECT_EQ (paintPictureBackdrop (backdrop, 0, 786, 1.0f, skin), 0u);
    EXPECT_EQ (paintPictureBackdrop (backdrop, 1200, -1, 1.0f, skin), 0u);
    EXPECT_FALSE (backdrop.image.isValid());
    EXPECT_EQ (backdrop.key, 0u);

    juce::uint64 skinKey;
    {
        ScopedPictureMode needle (pictureModeNeedle);
        skinKey = paintPictureBackdrop (backdrop, 1200, 786, 1.0f, skin);
    }
    {
        ScopedPictureMode dome (pictureModeDome);
        // Switching looks changes the key and rebuilds the image at full editor width.
        EXPECT_NE (paintPictureBackdrop (backdrop, 1200, 786, 1.0f, skin), skinKey);
        EXPECT_EQ (backdrop.image.getWidth(), 1200);
    }
}

TEST (Backdrop, DrawnAtTheOverlaysProgress)
{
    ScopedPictureMode needle (pictureModeNeedle);
    PictureBackdrop backdrop;
    const auto white = juce::Colours::white;
    const auto none = drawnImage (
        1200, 786, [&] (juce::Graphics& g) { paintOverlayBackdrop (g, backdrop, 1200, 786, skin, 0.002f); }, 1.0f,
        white);
    // At progress 0.002 nothing is drawn and the image is not even built.
    EXPECT_EQ (none.getPixelAt (500, 300), white);
    EXPECT_FALSE (backdrop.image.isValid());

    const auto half = drawnImage (
        1200, 786, [&] (juce::Graphics& g) { paintOverlayBackdrop (g, backdrop, 1200, 786, skin, 0.5f); }, 1.0f, white);
    const auto full = drawnImage (
        1200, 786, [&] (juce::Graphics& g) { paintOverlayBackdrop (g, backdrop, 1200, 786, skin, 0.996f); }, 1.0f,
        white);
    EXPECT_EQ (half.getPixelAt (10, 300), white);  // outside the picture panel
    // The half-way backdrop darkens the panel less than the nearly full one does.
    EXPECT_GT (half.getPixelAt (500, 300).getBrightness(), full.getPixelAt (500, 300).getBrightness());
    EXPECT_NEAR (full.getPixelAt (500, 300).getRed(), 255 * 0.4 + 0x18 * 0.6, 2.0);
}

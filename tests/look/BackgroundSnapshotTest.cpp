// Pictures of the background art and an overlay sheet for the eye, written under
// build/tests/look-snapshots: the background at 1200 and 2400 wide, at display scale 2, without
// the extra row and in the old look, and the settings sheet over its backdrop.
#include "LookTestSupport.h"
#include "look/Backdrop.h"
#include "look/BackgroundArt.h"
#include "look/SheetFrames.h"
#include "look/Wordmark.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
const SkinColours skin;

BackgroundArtImage background (int width, int height, float scale, bool extraRow)
{
    BackgroundArtImage art;
    std::vector<BackgroundPanel> panels;
    art.key = backgroundCacheKey (width, height, scale, extraRow, &panels);
    art.image = renderBackgroundArt (width, height, scale, panels, skin, wordmarkImage(), wordmarkBounds (width));
    paintMeterWellArt (art.image, scale, width, skin);
    art.width = width;
    art.height = height;
    art.scale = scale;
    return art;
}

// The settings sheet as the editor draws it: backdrop, frame with drop shadow and live rim, the
// rim light, a panel inside and a few rows of text and links.
void paintSettingsSheet (juce::Graphics& g, const BackgroundArtImage& art, SheetFrames& frames,
                         PictureBackdrop& backdrop)
{
    const float u = (float) art.width / 1200.0f, s = art.scale;
    g.drawImageTransformed (art.image, juce::AffineTransform::scale (1.0f / s));
    paintOverlayBackdrop (g, backdrop, art.width, art.height, skin, 1.0f);
    const SheetContext context { art.width, skin, &art };
    const juce::Rectangle<float> sheet (246.0f * u, 74.0f * u, 600.0f * u, 520.0f * u);
    frames.paintSheetShadow (g, context, sheet, 16.0f, true, true);
    paintSheetRim (g, skin,
                   { sheet.getX() + 16.0f * u, sheet.getY() + 1.0f / s, sheet.getWidth() - 32.0f * u, 2.0f / s }, 1.0f,
                   1.0f);
    const auto ink = colourFromFloats (skin.skinInk, 1.0f), dim = colourFromFloats (skin.skinInkDim, 1.0f);
    drawSheetText (g, context, 276.0f, 118.0f, "SETTINGS", 16.0f, 2.0f, ink, false);
    drawSheetLink (g, context, 816.0f, 118.0f, "> close", 10.0f, 1.0f, true);
    paintSheetPanel (g, context, { 276.0f * u, 140.0f * u, 540.0f * u, 120.0f * u });
    drawSheetText (g, context, 296.0f, 176.0f, "updates", 10.0f, 1.0f, dim, false);
    drawSheetText (g, context, 796.0f, 176.0f, "up to date", 10.0f, 1.0f, ink, true);
    drawSheetText (g, context, 296.0f, 206.0f, "crash reports", 10.0f, 1.0f, dim, false);
    drawSheetLink (g, context, 796.0f, 206.0f, "> allow", 10.0f, 1.0f, true);
    drawSheetText (g, context, 296.0f, 236.0f, "version", 10.0f, 1.0f, dim, false);
    drawSheetText (g, context, 796.0f, 236.0f, "1.0.3", 10.0f, 1.0f, ink, true);
    paintSheetPanel (g, context, { 276.0f * u, 280.0f * u, 540.0f * u, 260.0f * u });
    drawSheetText (g, context, 296.0f, 316.0f, "report a bug", 10.0f, 1.0f, dim, false);
    drawSheetLink (g, context, 796.0f, 566.0f, "> send", 10.0f, 1.0f, true);
}
}  // namespace

TEST (BackgroundSnapshots, BackgroundsAndSettingsSheet)
{
    ScopedPictureMode needle (pictureModeNeedle);
    const auto at1200 = background (1200, 786, 1.0f, true);
    writeSnapshot (at1200.image, "background-1200");
    writeSnapshot (background (2400, 1572, 1.0f, true).image, "background-2400");
    writeSnapshot (background (1200, 786, 2.0f, true).image, "background-1200-x2");
    writeSnapshot (background (1200, 720, 1.0f, false).image, "background-1200-short");
    {
        ScopedPictureMode dome (pictureModeDome);
        writeSnapshot (background (1200, 786, 1.0f, true).image, "background-1200-old");
    }

    SheetFrames frames;
    PictureBackdrop backdrop;
    const auto sheet =
        drawnImage (1200, 786, [&] (juce::Graphics& g) { paintSettingsSheet (g, at1200, frames, backdrop); });
    writeSnapshot (sheet, "sheet-settings-1200");
    EXPECT_EQ (frames.frameRenders, 1);

    const auto art2 = background (1200, 786, 2.0f, true);
    SheetFrames frames2;
    PictureBackdrop backdrop2;
    const auto sheet2 = drawnImage (
        2400, 1572, [&] (juce::Graphics& g) { paintSettingsSheet (g, art2, frames2, backdrop2); }, 2.0f);
    writeSnapshot (sheet2, "sheet-settings-1200-x2");

    // What the eye checks, in numbers: an opaque background, a dark sheet body, the amber rim.
    EXPECT_EQ (inkCount (at1200.image, 254), 1200 * 786);
    EXPECT_LT (sheet.getPixelAt (546, 400).getBrightness(), at1200.image.getPixelAt (546, 400).getBrightness() + 0.05f);
    EXPECT_GT (sheet.getPixelAt (546, 75).getRed(), sheet.getPixelAt (546, 75).getBlue() + 30);
}

// The sheets' cached images through the editor: a settings change re-renders only its row (and
// the row comes out as a full render would draw it), a scale change renders the whole sheet, a
// page switch cross-fades only at rest and only for small images; the browser renders its list
// layer while it scrolls and its composite once afterwards, and fades the old note card out from
// a snapshot after a selection change.
#include "SheetTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;

namespace
{
int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return worst;
}

juce::Image filled (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}
}  // namespace

TEST (SheetCaches, ASettingsChangeRendersOneRowAndAScaleChangeTheWholeSheet)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& image = rig.sheets().settings;
    rig.openAndSettle (overlaySettings);
    ASSERT_TRUE (image.content.isValid());
    const int full = image.fullRenders, rows = image.rowRenders;

    // "> allow": only the crash-report row is drawn again.
    const float crashRow = settingsRowTop (editor.findSettingsRow (rowCrashReports), false) + 18.0f;
    rig.press (790.0f, crashRow);
    rig.run (2, 60.0, true);
    EXPECT_EQ (image.fullRenders, full);
    EXPECT_EQ (image.rowRenders, rows + 1);

    // The patched image matches a sheet drawn whole in the same state.
    const auto patched = image.content.createCopy();
    const float scale = image.scale;
    image.content = {};
    rig.sheets().refreshSettingsImage (scale);
    EXPECT_EQ (image.fullRenders, full + 1);
    EXPECT_LE (largestChannelDifference (patched, image.content), 2);

    // A scale within 0.001 keeps the image; beyond it the sheet is drawn whole again.
    rig.sheets().refreshSettingsImage (scale + 0.0004f);
    EXPECT_EQ (image.fullRenders, full + 1);
    rig.sheets().refreshSettingsImage (scale + 0.002f);
    EXPECT_EQ (image.fullRenders, full + 2);
    EXPECT_EQ (image.rowRenders, rows + 1);
}

TEST (SheetCaches, APageSwitchCrossFadesOnlyAtRestAndOnlyForSmallImages)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& image = rig.sheets().settings;
    ASSERT_EQ (editor.findSettingsRow (rowReport), 5);

    // "> write" while the sheet still slides in: the report page shows at once.
    rig.run (2, 60.0);
    editor.openOverlay (overlaySettings);
    rig.run (2, 60.0, true);
    ASSERT_LT (editor.overlayProgress(), 0.995f);
    rig.press (790.0f, settingsRowTop (5, false) + 18.0f);
    ASSERT_TRUE (editor.getState().report.open);
    rig.run (1, 60.0, true);
    EXPECT_FALSE (editor.getAnimations().reportFlip.isMoving());
    EXPECT_FALSE (image.oldContent.isValid());

    // The cross-fade draws the old page under the new one, unless the image is large.
    const auto drawn = [&] (int side)
    {
        SettingsSheetImage sheet;
        sheet.content = filled (side, side, juce::Colours::blue);
        sheet.oldContent = filled (side, side, juce::Colours::red);
        sheet.scale = sheet.oldScale = 1.0f;
        juce::Image target (juce::Image::ARGB, 1200, 786, true, juce::SoftwareImageType());
        {
            juce::Graphics g (target);
            sheet.draw (g, 1200, 1.0f, 0.0f, true, 0.0f);
        }
        const auto origin = SettingsSheetImage::imageArea (1200).getPosition();
        return target.getPixelAt (origin.x + 10, origin.y + 10);
    };
    EXPECT_EQ (drawn (447), juce::Colours::red);  // 199,809 pixels: the fade starts from the old page
    EXPECT_EQ (drawn (448), juce::Colours::blue);  // 200,704 pixels: the new page at once
}

TEST (SheetCaches, TheBrowserScrollsOnItsListLayerAndBuildsTheCompositeOnceAfterwards)
{
    SheetRig rig;
    auto& editor = *rig.editor;
    auto& cache = rig.sheets().browser;
    auto& logic = editor.getBrowser();
    rig.openAndSettle (overlayBrowser);
    rig.run (20, 60.0);
    ASSERT_TRUE (cache.composite.isValid());
    ASSERT_FALSE (cache.stale());
    const int statics = cache.staticRenders, lists = cache.listRenders, composites = cache.compositeRenders;

    // One row down by a smooth wheel: the list layer is drawn, the static layer and the
    // composite wait; the frames go on while the composite lags behind.
    const int scroll = logic.browserScroll;
    rig.sheets().wheelAt ({ 400.0f, 300.0f }, -1.0f / 16.0f, true);
    ASSERT_EQ (logic.browserScroll, scroll + 1);
    rig.paint();  // the press's repaint
    const double start = rig.clock.now;
    rig.run (6, 60.0);
    EXPECT_TRUE (cache.card.layered);
    EXPECT_EQ (cache.listRenders, lists + 1);
    EXPECT_EQ (cache.staticRenders, statics);
    EXPECT_EQ (cache.compositeRenders, composites);

    // 180 ms after the scroll the composite is built once, and frames stop.
    while (rig.clock.now < start + 200.0)
        rig.run (1, 60.0);
    EXPECT_EQ (cache.compositeRenders, composites + 1);
    EXPECT_FALSE (cache.card.layered);
    EXPECT_FALSE (cache.stale());
    EXPECT_EQ (countTrue (rig.run (10, 60.0)), 0);

    // A selection move: the static layer changes at once, the composite once the well and the
    // card have come to rest.
    rig.sheets().keyPressed ({ juce::KeyPress::downKey, {}, 0 });
    rig.paint();
    rig.run (3, 60.0);
    EXPECT_TRUE (cache.card.layered);
    EXPECT_EQ (cache.staticRenders, statics + 1);
    EXPECT_EQ (cache.compositeRenders, composites + 1);
    rig.run (20, 60.0);
    EXPECT_EQ (cache.compositeRenders, composites + 2);
    EXPECT_FALSE (cache.card.layered);
}

TEST (SheetCaches, ASelectionChangeFadesTheOldNoteCardOutFromItsSnapshot)
{
    SheetRig rig;
    auto& cache = rig.sheets().browser;
    rig.openAndSettle (overlayBrowser);
    rig.run (20, 60.0);
    ASSERT_TRUE (cache.composite.isValid());
    ASSERT_FALSE (cache.card.layered);
    const auto region = UI::pictureAreaRegion (1200, cache.compositeScale);
    const auto oldCard = cache.composite.getClippedImage (region).createCopy();

    // The frame that sees the new selection copies the old card from the composite it showed.
    rig.sheets().keyPressed ({ juce::KeyPress::downKey, {}, 0 });
    rig.paint();
    EXPECT_EQ (cache.card.taken, 1);
    ASSERT_TRUE (cache.card.image.isValid());
    EXPECT_EQ (cache.card.region, region);
    EXPECT_EQ (largestChannelDifference (cache.card.image, oldCard), 0);

    // The next frames draw it fading over the new card; at rest it is gone.
    rig.run (3, 60.0);
    EXPECT_TRUE (cache.card.layered);
    EXPECT_GT (cache.card.crossFade, 0.0f);
    EXPECT_LT (cache.card.crossFade, 1.0f);
    rig.run (20, 60.0);
    EXPECT_FALSE (cache.card.image.isValid());
    EXPECT_EQ (cache.card.taken, 1);
}

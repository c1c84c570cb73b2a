// Pictures of the look's drawing: skin text, pixel text, plates and panels, shadows and shapes,
// blurs and the pixelated renderer, written under build/tests/look-snapshots for the eye and
// checked at one and two pixels per unit: where each element's ink of its colour lies, and the
// colour at points of the shapes.
#include "InkChecks.h"
#include "LookTestSupport.h"
#include "look/Blur.h"
#include "look/FxUnitEditor.h"
#include "look/ImageEffects.h"
#include "look/Pixelated.h"
#include "look/SkinPanel.h"
#include "look/SkinText.h"
#include "look/StripText.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using Wembrix::Testing::ColourAt;
using Wembrix::Testing::drawnImage;
using Wembrix::Testing::expectColours;
using Wembrix::Testing::expectInk;
using Wembrix::Testing::InkCheck;
using Wembrix::Testing::writeSnapshot;

namespace
{
// One palette shared by every test. ground is its skin ground made opaque; it is the background of
// the skin pictures and the colour expected where nothing is drawn.
const LookColours look;
const juce::Colour ground = colourFromFloats (look.skin.skinGround, 1.0f);
// The skin colours as drawn: ink, mid and dim ink, amber.
const juce::Colour ink { 0xffe4e5e1 }, inkMid { 0xffc0c4b9 }, inkDim { 0xff737c69 }, amber { 0xffd8b94a };

// A scale tag for failure messages, x1 or x2; the cast truncates, so a scale of 1.5 would also
// read x1.
std::string at (float scale)
{
    std::string name = "x";  // appended, not "x" + a temporary: GCC 12 warns of that (-Wrestrict)
    return name += std::to_string ((int) scale);
}

// Turns row-major values into an opaque grey picture. Each value is times 255, rounded and clamped
// to 0 to 255, so 0.5 gives 128 and the bright dot's 40 gives 255. values must hold at least w x h
// entries.
juce::Image greyImage (const std::vector<float>& values, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto v = (juce::uint8) juce::jlimit (0, 255, (int) (values[(size_t) (y * w + x)] * 255.0f + 0.5f));
            image.setPixelAt (x, y, juce::Colour (v, v, v));
        }
    return image;
}
}  // namespace

TEST (LookSnapshots, SkinText)
{
    // The picture mode is held for the whole loop, so both scales draw under it.
    Wembrix::Testing::ScopedPictureMode needle (pictureModeNeedle);
    for (const float scale : { 1.0f, 2.0f })
    {
        // The picture is sized in physical pixels while the drawing is laid out in units through
        // scale, so every check below is written once, in units.
        const auto image = drawnImage (
            (int) (420 * scale), (int) (150 * scale),
            [] (juce::Graphics& g)
            {
                const auto& s = look.skin;
                drawSkinText (g, { 10, 8, 400, 26 }, "HUSHWARDEN", 16.0f, 3.0f, colourFromFloats (s.skinInk, 1.0f),
                              juce::Justification::centredLeft, true);
                float x = 10.0f;
                // drawSkinLabel's returned x plus 12 places the next label, laying the three words
                // out in a row.
                for (const char* word : { "amount", "sharpness", "sensitivity" })
                    x = drawSkinLabel (g, x, 40.0f, word, 11.0f, 1.0f, colourFromFloats (s.skinInkDim, 1.0f)) + 12.0f;
                drawSkinLabel (g, 10.0f, 58.0f, "45 %", 32.0f, 2.0f, colourFromFloats (s.skinAmber, 1.0f));
                drawStripText (g, look, { 200, 62, 200, 14 }, "TIME & LIMITS", 11.0f, look.palette.text,
                               juce::Justification::centredRight);
                drawStripText (g, look, { 200, 80, 200, 14 }, "DELTA  BYPASS", 11.0f, look.palette.accent,
                               juce::Justification::centredRight);
                g.setColour (juce::Colours::white.withAlpha (0.15f));
                g.drawRect (juce::Rectangle<float> { 10, 110, 400, 30 }, 1.0f);
                drawSkinText (g, { 10, 110, 400, 30 }, "centred caps", 14.0f, 2.0f,
                              colourFromFloats (s.skinInkMid, 1.0f), juce::Justification::centred, true);
            },
            scale, ground);
        // The snapshot is written for looking at; the test only checks that the file exists.
        EXPECT_TRUE (writeSnapshot (image, "skin-text-x" + juce::String ((int) scale)).existsAsFile());
        // Each label is checked by its ink bounds with a slack of 1.5 units. The strip texts are
        // drawn in the palette's text and accent colours but looked for as ink and amber, within
        // the default tolerance of 24.
        expectInk (image, scale,
                   { { "HUSHWARDEN", { 0, 4, 420, 34 }, ink, { 12, 13, 121, 13 } },
                     { "the three labels", { 0, 30, 420, 20 }, inkDim, { 11, 40, 220, 10 } },
                     { "45 %", { 0, 52, 190, 44 }, amber, { 12, 59, 84, 25 } },
                     { "time & limits", { 190, 60, 230, 18 }, ink, { 295, 62, 105, 10 } },
                     { "delta  bypass", { 190, 78, 230, 18 }, amber, { 294, 80, 106, 13 } },
                     { "centred caps", { 12, 112, 396, 26 }, inkMid, { 150, 117, 122, 15 } } },
                   1.5f, "skin text " + at (scale));
        // The faint frame around the centred caps.
        const auto frame = ground.overlaidWith (juce::Colours::white.withAlpha (0.15f));
        // Probes at 110.2 and 10.2 land on the one-unit frame line at either scale, for instance
        // pixel 110 at scale 1 and pixel 220 at scale 2. Just inside the frame and just below it,
        // ground shows.
        expectColours (image, scale,
                       { { "frame top", 200.0f, 110.2f, frame },
                         { "frame left", 10.2f, 125.0f, frame },
                         { "inside the frame", 40.0f, 125.0f, ground },
                         { "below the frame", 200.0f, 142.0f, ground } },
                       "skin text " + at (scale), 3);
    }
}

TEST (LookSnapshots, PixelText)
{
    Wembrix::Testing::ScopedPictureMode dome (pictureModeDome);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image =
            drawnImage ((int) (360 * scale), (int) (170 * scale),
                        [] (juce::Graphics& g)
                        {
                            const auto& p = look.palette;
                            float y = 6.0f;
                            // Each row is height x 1.2 tall with a 4-unit gap, so rows start at 6,
                            // 20.8, 38, 58.8 and 89.2, the tops of the areas checked below. Labels
                            // read, for example, CUT DB -12 9.
                            for (const float height : { 9.0f, 11.0f, 14.0f, 22.0f, 44.0f })
                            {
                                Wembrix::Standalone::FxUnitEditor::drawPixelText (
                                    g, { 10, y, 340, height * 1.2f }, "CUT DB -12 " + juce::String (height, 0), height,
                                    p.text.withAlpha (0.95f), juce::Justification::centredLeft);
                                y += height * 1.2f + 4.0f;
                            }
                            // FROZEN is right-aligned in the box from x 200 to 350, over the right
                            // half of the first row.
                            drawModeText (g, look, { 200, 6, 150, 20 }, "FROZEN", 14.0f, p.accent,
                                          juce::Justification::centredRight);
                        },
                        scale, look.palette.panel);
        EXPECT_TRUE (writeSnapshot (image, "pixel-text-x" + juce::String ((int) scale)).existsAsFile());
        // The text is drawn at 0.95 alpha over the panel, so the expected ink is the panel
        // overlaid with that colour rather than the text colour itself.
        const auto text = look.palette.panel.overlaidWith (look.palette.text.withAlpha (0.95f));
        expectInk (image, scale,
                   { { "height 9", { 0, 6, 200, 10.8f }, text, { 11.5f, 9.5f, 48.5f, 4.5f } },
                     { "height 11", { 0, 20.8f, 200, 13.2f }, text, { 11, 24, 66, 7 } },
                     { "height 14", { 0, 38, 200, 16.8f }, text, { 11, 42, 84, 9 } },
                     { "height 22", { 0, 58.8f, 300, 26.4f }, text, { 11, 65, 132, 14 } },
                     { "height 44", { 0, 89.2f, 360, 52.8f }, text, { 12, 102, 266, 28 } },
                     { "FROZEN", { 200, 0, 160, 30 }, look.palette.accent, { 300, 11, 49, 9 } } },
                   1.5f, "pixel text " + at (scale));
    }
}

TEST (LookSnapshots, PlatesAndPanels)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image =
            drawnImage ((int) (460 * scale), (int) (220 * scale),
                        [] (juce::Graphics& g)
                        {
                            paintSkinPanel (g, look.skin, { 20, 20, 188, 78 }, 16.0f);
                            paintSkinPanel (g, look.skin, { 224, 20, 200, 78 }, 18.0f);
                            paintSkinPanel (g, look.skin, { 20, 114, 60, 36 }, 12.0f);
                            paintSkinPanel (g, look.skin, { 96, 114, 20, 36 }, 12.0f);  // narrower than two corners
                            // Because it is declared inside the painter, the dome mode covers only
                            // paintPanel and ends when the painter returns; the skin plates above
                            // are drawn before it is set.
                            Wembrix::Testing::ScopedPictureMode dome (pictureModeDome);
                            paintPanel (g, look, { 240, 120, 180, 56 }, 12.0f);
                        },
                        scale, ground);
        EXPECT_TRUE (writeSnapshot (image, "plates-x" + juce::String ((int) scale)).existsAsFile());
        // Each skin plate filled inside its one-pixel rim, with its top highlight between the corners;
        // the old look's panel a shade bluer than the ground, its shadow below it.
        const juce::Colour plate { 0xff202119 }, highlight { 0xff56584f }, panel { 0xff14181a };
        // p is one physical pixel in units, 1 at scale 1 and 0.5 at scale 2. Each plate's fill is
        // expected p inside every edge, past its rim. The highlight spans x 36 to 192, 16 units in
        // from each side of the wide plate, whose corners are 16.
        const float p = 1.0f / scale;
        expectInk (image, scale,
                   { { "wide plate", { 16, 16, 196, 86 }, plate, { 20 + p, 20 + p, 188 - 2 * p, 78 - 2 * p } },
                     { "second plate", { 220, 16, 208, 86 }, plate, { 224 + p, 20 + p, 200 - 2 * p, 78 - 2 * p } },
                     { "small plate", { 16, 110, 68, 44 }, plate, { 20 + p, 114 + p, 60 - 2 * p, 36 - 2 * p } },
                     { "narrow plate", { 92, 110, 28, 44 }, plate, { 96 + p, 114 + p, 20 - 2 * p, 36 - 2 * p } },
                     { "wide plate's highlight", { 16, 16, 196, 4 + 2 * p }, highlight, { 36, 20 + p, 156, p } } },
                   1.0f, "plates " + at (scale), 6);
        // Beside and under the old look's panel the probes expect 0xff101110 rather than ground,
        // where its shadow falls; the tolerance is 8 per channel.
        expectColours (image, scale,
                       { { "between the plates", 216.0f, 60.0f, ground },
                         { "beside the narrow plate", 94.0f, 132.0f, ground },
                         { "old look's panel", 330.0f, 148.0f, panel },
                         { "old look's panel at its left edge", 242.0f, 148.0f, panel },
                         { "old look's panel near its bottom", 330.0f, 168.0f, panel },
                         { "beside the old look's panel", 236.0f, 148.0f, juce::Colour (0xff101110) },
                         { "under the old look's panel", 330.0f, 182.0f, juce::Colour (0xff101110) } },
                       "plates " + at (scale), 8);
    }
}

TEST (LookSnapshots, ShadowsAndShapes)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image =
            drawnImage ((int) (420 * scale), (int) (160 * scale),
                        [] (juce::Graphics& g)
                        {
                            const float sizes[] = { 4.0f, 10.0f, 20.0f };
                            for (int i = 0; i < 3; ++i)
                            {
                                // Boxes sit 110 units apart at x 20, 130 and 240, each 80 x 50,
                                // with shadow sizes 4, 10 and 20.
                                const juce::Rectangle<float> box { 20.0f + (float) i * 110.0f, 20.0f, 80.0f, 50.0f };
                                // The shadow is painted first, so the box and then its thin stroke
                                // cover it; only the shadow outside the box stays visible.
                                paintSoftShadow (g, box, sizes[i]);
                                g.setColour (juce::Colour (0xff2a2d30));
                                g.fillPath (pixelRoundedRectPath (g, box));
                                g.setColour (juce::Colour (0xffc6c9c5).withAlpha (0.5f));
                                strokePixelRoundedRect (g, box, 0.3f);
                            }
                            g.setColour (colourFromFloats (look.skin.skinInk, 1.0f));
                            // gearPath's second argument is the outer radius: the expected ink
                            // spans 18 units either side of (370, 45) and 9 units either side of
                            // (370, 115).
                            g.fillPath (gearPath ({ 370, 45 }, 18.0f));
                            g.fillPath (gearPath ({ 370, 115 }, 9.0f));
                            g.setColour (colourFromFloats (look.skin.skinAmber, 1.0f));
                            strokePixelRoundedRect (g, { 20, 110, 140, 30 }, 1.0f);
                            strokePixelRoundedRect (g, { 180, 110, 6, 30 }, 1.0f);
                        },
                        scale, juce::Colour (0xff606660));
        EXPECT_TRUE (writeSnapshot (image, "shadows-x" + juce::String ((int) scale)).existsAsFile());
        // Three boxes whose shadows reach further down with their size, the two gears (ink with a
        // hole) and the amber outlines with nothing inside.
        const juce::Colour box { 0xff2a2d30 }, paper { 0xff606660 };
        // Each box's ink is expected from 21 to 99 across and 21 to 69 down, one unit inside its
        // bounds of 20 to 100 and 20 to 70, where the lighter stroke covers the edge; the slack is
        // 1 unit.
        expectInk (image, scale,
                   { { "first box", { 16, 16, 88, 58 }, box, { 21, 21, 78, 48 } },
                     { "second box", { 126, 16, 88, 58 }, box, { 131, 21, 78, 48 } },
                     { "third box", { 236, 16, 88, 58 }, box, { 241, 21, 78, 48 } },
                     { "large gear", { 340, 15, 60, 60 }, ink, { 352, 27, 36, 36 } },
                     { "small gear", { 350, 95, 40, 40 }, ink, { 361, 106, 18, 18 } },
                     // one unit wide on the rectangle's edge: half a pixel either side at one pixel per unit
                     { "wide outline", { 16, 106, 150, 38 }, amber, { 19.5f, 109.5f, 141, 31 }, InkCheck::all, 72 },
                     { "narrow outline", { 176, 106, 14, 38 }, amber, { 179.5f, 109.5f, 7, 31 }, InkCheck::all, 72 } },
                   1.0f, "shadows " + at (scale), 6);
        // The shadows' faint layers step down in 0.03 of black: where each shadow's last layer ends.
        const juce::Colour layer1 { 0xff5a5e5a }, layer2 { 0xff575b57 };
        // A tolerance of 1 is tight enough to tell one layer from the next. Box bottoms are at 70,
        // and the shadows reach further down with size: the first ends between 74 and 76, the
        // second before 84, and the third's last layer is at 92.
        expectColours (image, scale,
                       { { "first shadow's last layer", 60.0f, 74.0f, layer1 },
                         { "beyond the first shadow", 60.0f, 76.0f, paper },
                         { "beside the first shadow", 14.0f, 45.0f, paper },
                         { "second shadow's last layer", 170.0f, 80.0f, layer1 },
                         { "beyond the second shadow", 170.0f, 84.0f, paper },
                         { "second shadow's side", 124.0f, 45.0f, layer2 },
                         { "third shadow's layers", 280.0f, 88.0f, layer2 },
                         { "third shadow's last layer", 280.0f, 92.0f, layer1 },
                         { "the large gear's hole", 370.0f, 45.0f, paper },
                         { "the large gear's tooth", 370.0f, 27.0f, juce::Colour (0xffe0e1dd) },
                         { "inside the wide outline", 90.0f, 125.0f, paper } },
                       "shadows " + at (scale), 1);
    }
}

TEST (LookSnapshots, Blurs)
{
    const int w = 160, h = 100;
    // w x h values in row order, where the value for (x, y) is at index y x w + x.
    std::vector<float> source ((size_t) (w * h), 0.0f);
    for (int y = 20; y < 80; ++y)
        for (int x = 0; x < 60; ++x)
            source[(size_t) (y * w + x)] = 1.0f;  // a block touching the left edge
    for (int y = 40; y < 44; ++y)
        for (int x = 90; x < 150; ++x)
            source[(size_t) (y * w + x)] = 1.0f;  // a thin bar
    // A value of 40, far above 1, keeps the dot visible after spreading; greyImage clamps it to
    // white in the source panel.
    source[(size_t) (80 * w + 120)] = 40.0f;  // a bright dot

    // temp is scratch space shared by both Gaussian calls. zero, clamped and box are copies, so
    // each blur works in place on its own values while source stays as drawn.
    std::vector<float> temp (source.size());
    auto zero = source, clamped = source, box = source;
    // The last argument selects the edge. The checks of column 0 show that false treats pixels
    // beyond the border as zero, while true keeps the block lit there.
    gaussianBlur (zero.data(), temp.data(), w, h, 6.0f, false);
    gaussianBlur (clamped.data(), temp.data(), w, h, 6.0f, true);
    boxBlurPass (box, w, h, 5.0f, true);
    boxBlurPass (box, w, h, 5.0f, false);

    // Four panels, each w wide with 10-unit gaps, sit at x 0, 170, 340 and 510, with dark red
    // showing in the gaps. The probes add these offsets, so 630 is column 120 of the box panel.
    juce::Image sheet (juce::Image::ARGB, w * 4 + 30, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colours::darkred);
        int x = 0;
        for (const auto* values : { &source, &zero, &clamped, &box })
        {
            g.drawImageAt (greyImage (*values, w, h), x, 0);
            x += w + 10;
        }
    }
    EXPECT_TRUE (writeSnapshot (sheet, "blurs").existsAsFile());
    // The source, then the blur with a zero edge (the block darkens toward the sheet's edge), with a
    // clamped edge (it stays lit there) and the two box passes; the bar and the dot spread.
    const auto grey = [] (int v) { return juce::Colour ((juce::uint8) v, (juce::uint8) v, (juce::uint8) v); };
    // Column 0 of the zero-edge panel (x 170) is 0x5e, darkened by the zeros beyond its border,
    // while the clamped panel's column 0 (x 340) stays white; the tolerance is 3.
    expectColours (sheet, 1.0f,
                   { { "source block", 30.0f, 50.0f, grey (255) },
                     { "source bar", 120.0f, 42.0f, grey (255) },
                     { "gap", 165.0f, 50.0f, juce::Colours::darkred },
                     { "zero edge at the block's side", 170.0f, 50.0f, grey (0x5e) },
                     { "zero edge in the block", 200.0f, 50.0f, grey (255) },
                     { "zero edge at the bar", 290.0f, 42.0f, grey (0x41) },
                     { "clamped edge at the block's side", 340.0f, 50.0f, grey (255) },
                     { "clamped bar", 460.0f, 42.0f, grey (0x41) },
                     { "box passes at the block's side", 510.0f, 50.0f, grey (255) },
                     { "box passes in the bar", 630.0f, 42.0f, grey (0x45) },
                     { "box passes at the dot", 630.0f, 80.0f, grey (0x30) } },
                   "blurs", 3);
}

TEST (LookSnapshots, Pixelated)
{
    // Drawn at scale 1 only, so every check below is in pixels.
    const auto image = drawnImage (
        420, 140,
        [] (juce::Graphics& g)
        {
            // A horizontal ramp, dithered and thresholded, and a stroked curve at automatic supersample.
            const auto ramp = [] (juce::Graphics& rg)
            {
                // The gradient runs from black at x 10 to white at x 410, so brightness grows
                // evenly to the right and is half at x 210.
                rg.setGradientFill (
                    juce::ColourGradient (juce::Colours::black, 10, 0, juce::Colours::white, 410, 0, false));
                rg.fillRect (10.0f, 0.0f, 400.0f, 140.0f);
            };
            // The two ramp calls share the kind, 4.0 and the painter, and differ in area, flag and
            // colour. The checks treat the flagged amber one as dithered and the other, in ink, as
            // thresholded.
            Skin::paintPixelated (g, PixelatedKind::meterLayer, { 10, 10, 400, 40 }, 4.0f, ramp, 1, true,
                                  colourFromFloats (look.skin.skinAmber, 1.0f));
            Skin::paintPixelated (g, PixelatedKind::meterLayer, { 10, 54, 400, 20 }, 4.0f, ramp, 1, false,
                                  colourFromFloats (look.skin.skinInk, 1.0f));
            juce::Path curve;
            curve.startNewSubPath (20, 130);
            curve.cubicTo (120, 60, 260, 150, 400, 84);
            // The curve uses its own kind, with 3.0 and 0 where the ramps have 4.0 and 1, and
            // white as its colour, so its ink is looked for as pure white.
            Skin::paintPixelated (
                g, PixelatedKind::bandMenuStroke, { 10, 80, 400, 56 }, 3.0f,
                [&] (juce::Graphics& cg)
                {
                    cg.setColour (juce::Colours::white);
                    cg.strokePath (
                        curve,
                        juce::PathStrokeType (3.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                },
                0, true, juce::Colours::white);
        },
        1.0f, ground);
    EXPECT_TRUE (writeSnapshot (image, "pixelated").existsAsFile());
    // The dithered ramp lights more of its cells toward the right; the thresholded ramp is ink from
    // its middle on; the curve's cells follow the curve from (20, 130) to (400, 84).
    const auto litShare = [&] (int x0, int x1)  // of the dithered ramp's rows
    {
        // Counts the pixels within 16 of amber in rows 10 to 49 and columns x0 to x1 - 1. all
        // grows in the loop's increment, so it counts every pixel examined: 40 x 80 = 3200 for
        // each strip below.
        int n = 0, all = 0;
        for (int y = 10; y < 50; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                n += Wembrix::Testing::colourDistance (image.getPixelAt (x, y), amber) <= 16 ? 1 : 0;
        return (float) n / (float) all;
    };
    // The lit share follows the ramp's brightness: under 0.15 near the black end, about half in
    // the middle and over 0.85 near the white end.
    EXPECT_LT (litShare (10, 90), 0.15f);
    EXPECT_NEAR (litShare (170, 250), 0.5f, 0.15f);
    EXPECT_GT (litShare (330, 410), 0.85f);
    // The thresholded ramp's ink starts at 214, close to the gradient's midpoint at 210, and runs
    // to the right end at 410. The curve's ink spans x 20 to 400 and y 84 to 134, with a slack of
    // 2.
    expectInk (image, 1.0f,
               { { "thresholded ramp", { 0, 52, 420, 24 }, ink, { 214, 54, 196, 20 } },
                 { "curve", { 0, 78, 420, 62 }, juce::Colours::white, { 20, 84, 380, 50 } } },
               2.0f, "pixelated");
}

// Pictures of the look's drawing for the eye: skin text, pixel text, plates and panels, shadows
// and shapes, blurs and the pixelated renderer, written under build/tests/look-snapshots.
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
using Wembrix::Testing::drawnImage;
using Wembrix::Testing::writeSnapshot;

namespace
{
const LookColours look;
const juce::Colour ground = colourFromFloats (look.skin.skinGround, 1.0f);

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
    Wembrix::Testing::ScopedPictureMode needle (pictureModeNeedle);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = drawnImage (
            (int) (420 * scale), (int) (150 * scale),
            [] (juce::Graphics& g)
            {
                const auto& s = look.skin;
                drawSkinText (g, { 10, 8, 400, 26 }, "HUSHWARDEN", 16.0f, 3.0f, colourFromFloats (s.skinInk, 1.0f),
                              juce::Justification::centredLeft, true);
                float x = 10.0f;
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
        EXPECT_TRUE (writeSnapshot (image, "skin-text-x" + juce::String ((int) scale)).existsAsFile());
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
                            for (const float height : { 9.0f, 11.0f, 14.0f, 22.0f, 44.0f })
                            {
                                Wembrix::Standalone::FxUnitEditor::drawPixelText (
                                    g, { 10, y, 340, height * 1.2f }, "CUT DB -12 " + juce::String (height, 0), height,
                                    p.text.withAlpha (0.95f), juce::Justification::centredLeft);
                                y += height * 1.2f + 4.0f;
                            }
                            drawModeText (g, look, { 200, 6, 150, 20 }, "FROZEN", 14.0f, p.accent,
                                          juce::Justification::centredRight);
                        },
                        scale, look.palette.panel);
        EXPECT_TRUE (writeSnapshot (image, "pixel-text-x" + juce::String ((int) scale)).existsAsFile());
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
                            Wembrix::Testing::ScopedPictureMode dome (pictureModeDome);
                            paintPanel (g, look, { 240, 120, 180, 56 }, 12.0f);
                        },
                        scale, ground);
        EXPECT_TRUE (writeSnapshot (image, "plates-x" + juce::String ((int) scale)).existsAsFile());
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
                                const juce::Rectangle<float> box { 20.0f + (float) i * 110.0f, 20.0f, 80.0f, 50.0f };
                                paintSoftShadow (g, box, sizes[i]);
                                g.setColour (juce::Colour (0xff2a2d30));
                                g.fillPath (pixelRoundedRectPath (g, box));
                                g.setColour (juce::Colour (0xffc6c9c5).withAlpha (0.5f));
                                strokePixelRoundedRect (g, box, 0.3f);
                            }
                            g.setColour (colourFromFloats (look.skin.skinInk, 1.0f));
                            g.fillPath (gearPath ({ 370, 45 }, 18.0f));
                            g.fillPath (gearPath ({ 370, 115 }, 9.0f));
                            g.setColour (colourFromFloats (look.skin.skinAmber, 1.0f));
                            strokePixelRoundedRect (g, { 20, 110, 140, 30 }, 1.0f);
                            strokePixelRoundedRect (g, { 180, 110, 6, 30 }, 1.0f);
                        },
                        scale, juce::Colour (0xff606660));
        EXPECT_TRUE (writeSnapshot (image, "shadows-x" + juce::String ((int) scale)).existsAsFile());
    }
}

TEST (LookSnapshots, Blurs)
{
    const int w = 160, h = 100;
    std::vector<float> source ((size_t) (w * h), 0.0f);
    for (int y = 20; y < 80; ++y)
        for (int x = 0; x < 60; ++x)
            source[(size_t) (y * w + x)] = 1.0f;  // a block touching the left edge
    for (int y = 40; y < 44; ++y)
        for (int x = 90; x < 150; ++x)
            source[(size_t) (y * w + x)] = 1.0f;  // a thin bar
    source[(size_t) (80 * w + 120)] = 40.0f;  // a bright dot

    std::vector<float> temp (source.size());
    auto zero = source, clamped = source, box = source;
    gaussianBlur (zero.data(), temp.data(), w, h, 6.0f, false);
    gaussianBlur (clamped.data(), temp.data(), w, h, 6.0f, true);
    boxBlurPass (box, w, h, 5.0f, true);
    boxBlurPass (box, w, h, 5.0f, false);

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
}

TEST (LookSnapshots, Pixelated)
{
    const auto image = drawnImage (
        420, 140,
        [] (juce::Graphics& g)
        {
            // A horizontal ramp, dithered and thresholded, and a stroked curve at automatic supersample.
            const auto ramp = [] (juce::Graphics& rg)
            {
                rg.setGradientFill (
                    juce::ColourGradient (juce::Colours::black, 10, 0, juce::Colours::white, 410, 0, false));
                rg.fillRect (10.0f, 0.0f, 400.0f, 140.0f);
            };
            Skin::paintPixelated (g, PixelatedKind::meterLayer, { 10, 10, 400, 40 }, 4.0f, ramp, 1, true,
                                  colourFromFloats (look.skin.skinAmber, 1.0f));
            Skin::paintPixelated (g, PixelatedKind::meterLayer, { 10, 54, 400, 20 }, 4.0f, ramp, 1, false,
                                  colourFromFloats (look.skin.skinInk, 1.0f));
            juce::Path curve;
            curve.startNewSubPath (20, 130);
            curve.cubicTo (120, 60, 260, 150, 400, 84);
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
}

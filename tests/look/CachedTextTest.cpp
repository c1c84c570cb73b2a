// Cached text layers: rendered once per key, re-rendered when the key changes.
#include "look/CachedText.h"
#include "LookTestSupport.h"
#include "look/FxUnitEditor.h"
#include "look/SkinText.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using Wembrix::Testing::drawnImage;

namespace
{
// Total alpha over all pixels, a measure of how much ink an image holds, used to compare renders
// within a tolerance.
int alphaSum (const juce::Image& image)
{
    int sum = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt (x, y).getAlpha();
    return sum;
}
}  // namespace

TEST (CachedText, RendersOncePerKey)
{
    CachedTextLayer layer;
    // The same layer serves every call, so its key and pixel pointer show whether a call rendered
    // it again; editor width 1200 and opacity 1 stay fixed.
    const auto draw = [&] (juce::Rectangle<float> area, juce::Colour colour, float scale = 1.0f)
    {
        return drawnImage (
            300, 60,
            [&] (juce::Graphics& g) {
                drawCachedText (g, layer, 1200, area, "READOUT", 13.0f, 2.0f, colour, juce::Justification::centredLeft,
                                1.0f);
            },
            scale);
    };
    const juce::Rectangle<float> area { 20, 10, 200, 20 };
    const auto first = draw (area, juce::Colours::white);
    const auto key = layer.key;
    // The pixel data address identifies the layer's buffer: an unchanged address after the second
    // draw means no new render.
    const auto* pixels = layer.image.getPixelData();
    // A rendered layer carries a nonzero key.
    EXPECT_NE (key, 0u);
    draw (area, juce::Colours::white);
    EXPECT_EQ (layer.key, key);
    EXPECT_EQ (layer.image.getPixelData(), pixels);  // not redrawn

    const auto moved = draw (area.translated (1, 0), juce::Colours::white);
    EXPECT_NE (layer.key, key);
    EXPECT_NE (layer.image.getPixelData(), pixels);
    // At width 1200 and scale 1 a unit is a pixel, so moving the area one unit moves the ink one
    // pixel.
    EXPECT_EQ (Wembrix::Testing::inkBounds (moved).getX(), Wembrix::Testing::inkBounds (first).getX() + 1);
    // A new colour and a new display scale must each give a new key.
    for (const auto& changed : { std::function<void()> ([&] { draw (area, juce::Colours::red); }),
                                 std::function<void()> ([&] { draw (area, juce::Colours::red, 2.0f); }) })
    {
        const auto before = layer.key;
        changed();
        EXPECT_NE (layer.key, before);
    }

    // The layer looks like the text drawn directly, at design size (width 1200: a unit is a pixel).
    const auto direct = drawnImage (300, 60,
                                    [&] (juce::Graphics& g) {
                                        drawSkinText (g, area, "READOUT", 13.0f, 2.0f, juce::Colours::white,
                                                      juce::Justification::centredLeft, false);
                                    });
    EXPECT_GT (alphaSum (direct), 0);
    // Cached and direct ink must agree within 1 percent.
    EXPECT_NEAR (alphaSum (first), alphaSum (direct), alphaSum (direct) / 100);
}

TEST (CachedText, DesignUnitsScaleWithTheEditorAndOpacityApplies)
{
    CachedTextLayer layer;
    // Renders the text at the given editor width and opacity into the same layer and returns the
    // ink width and the alpha sum.
    const auto width = [&] (int editorWidth, float opacity)
    {
        const auto image =
            drawnImage (400, 60,
                        [&] (juce::Graphics& g)
                        {
                            drawCachedText (g, layer, editorWidth, { 10, 10, 380, 40 }, "WIDE", 20.0f, 0.0f,
                                            juce::Colours::white, juce::Justification::centredLeft, opacity);
                        });
        return std::pair { Wembrix::Testing::inkBounds (image).getWidth(), alphaSum (image) };
    };
    const auto [narrow, narrowInk] = width (1200, 1.0f);
    const auto [wide, wideInk] = width (2400, 1.0f);
    // Editor width 2400 doubles the design units, so the text is about twice as wide, within 3
    // pixels for rounding.
    EXPECT_NEAR (wide, 2 * narrow, 3);
    const auto [same, halfInk] = width (1200, 0.5f);
    EXPECT_EQ (same, narrow);
    // Opacity 0.5 keeps the shape and halves the ink, within 2 percent of the full alpha sum.
    EXPECT_NEAR (halfInk, narrowInk / 2, narrowInk / 50);
    // Nothing for empty text or a tiny area; the layer is left alone.
    const auto key = layer.key;
    drawnImage (10, 10,
                [&] (juce::Graphics& g)
                {
                    drawCachedText (g, layer, 1200, { 0, 0, 1.5f, 10 }, "X", 12.0f, 0.0f, juce::Colours::white,
                                    juce::Justification::centred, 1.0f);
                    drawCachedText (g, layer, 1200, { 0, 0, 10, 10 }, "", 12.0f, 0.0f, juce::Colours::white,
                                    juce::Justification::centred, 1.0f);
                });
    EXPECT_EQ (layer.key, key);
}

TEST (CachedText, ModeTextFollowsTheLook)
{
    // Default look colours; the accent from its palette is the colour both renders use.
    LookColours look;
    CachedTextLayer layer;
    const juce::Rectangle<float> area { 10, 10, 160, 24 };
    const auto draw = [&]
    {
        return drawnImage (200, 50,
                           [&] (juce::Graphics& g) {
                               drawCachedModeText (g, look, layer, area, "FROZEN", 14.0f, look.palette.accent,
                                                   juce::Justification::centred);
                           });
    };
    {
        // In the dome mode the cached text must match drawPixelText exactly, ARGB for ARGB; at
        // least 20 inked pixels keep the check from passing on empty images.
        Wembrix::Testing::ScopedPictureMode dome (pictureModeDome);
        const auto cached = draw();
        const auto direct =
            drawnImage (200, 50,
                        [&] (juce::Graphics& g)
                        {
                            Wembrix::Standalone::FxUnitEditor::drawPixelText (
                                g, area, "FROZEN", 14.0f, look.palette.accent, juce::Justification::centred);
                        });
        EXPECT_GT (Wembrix::Testing::inkCount (direct), 20);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ (cached.getPixelAt (x, y).getARGB(), direct.getPixelAt (x, y).getARGB()) << x << "," << y;
    }
    // The needle mode holds to the end of the test.
    Wembrix::Testing::ScopedPictureMode needle (pictureModeNeedle);
    // Resetting the layer makes the next draw render afresh under the new mode.
    layer = {};
    const auto skin = draw();
    // Lower-cased skin text in the amber that stands for the accent.
    bool amber = false;
    // The search stops at the first pixel exactly equal to the expected colour.
    for (int y = 0; y < 50 && ! amber; ++y)
        for (int x = 0; x < 200 && ! amber; ++x)
            amber = skin.getPixelAt (x, y).getARGB() == 0xffd8b94au;
    EXPECT_TRUE (amber);
}

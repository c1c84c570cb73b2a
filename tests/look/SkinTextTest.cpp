// Font caches and skin text: quantised cached fonts, the fixed advance, justification and
// baselines, labels, strip text in both looks and its caption drawer.
#include "look/SkinText.h"
#include "LookTestSupport.h"
#include "look/Fonts.h"
#include "look/FxUnitEditor.h"
#include "look/StripText.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::UI;
using Testing::drawnImage;
using Testing::inkBounds;

namespace
{
// Left edges of the runs of ink along the middle row of the ink, where only the stems of "I" are
// (its serifs touch the next glyph's).
std::vector<int> stemStarts (const juce::Image& image)
{
    // Uses the centre row of the ink bounds and records each x where ink begins after a gap.
    // Drawing "III" therefore yields one start per stem.
    const int y = inkBounds (image, 0).getCentreY();
    std::vector<int> starts;
    bool previous = false;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const bool ink = image.getPixelAt (x, y).getAlpha() > 0;
        if (ink && ! previous)
            starts.push_back (x);
        previous = ink;
    }
    return starts;
}
}  // namespace

TEST (SkinText, WidthIsAFixedAdvancePerCharacter)
{
    const struct
    {
        const char* text;
        float size, tracking, width;
    } cases[] = {
        { "", 10.0f, 3.0f, 0.0f },       { "A", 10.0f, 3.0f, 6.0f },       { "ABC", 10.0f, 3.0f, 24.0f },
        { "level", 10.0f, 1.0f, 34.0f }, { "-100 %", 15.0f, 2.0f, 64.0f },
    };
    // Width is n x 0.6 x size + (n - 1) x tracking. "ABC" at 10 with tracking 3 gives 3 x 6 + 2 x
    // 3 = 24, and "-100 %" gives 6 x 9 + 5 x 2 = 64.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (textWidth (c.text, c.size, c.tracking), c.width) << c.text;
    // Characters, not bytes.
    EXPECT_FLOAT_EQ (textWidth (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), 10.0f, 0.0f), 18.0f);
}

TEST (Fonts, EqualQuantisedSizesShareOneFont)
{
    // Fonts are cached by quantised size and spacing, so equal keys return the same object.
    // Spacing 0.05 falls to the same key as 0, while 0.07 does not.
    const auto& a = Hushwarden::Look::font (12.1f, 0.0f);
    EXPECT_EQ (&a, &Hushwarden::Look::font (11.95f, 0.0f));
    EXPECT_EQ (&a, &Hushwarden::Look::font (12.0f, 0.05f));
    EXPECT_NE (&a, &Hushwarden::Look::font (12.0f, 0.07f));  // spacing 0.125
    EXPECT_NEAR (a.getHeightInPoints(), 12.0f, 0.01f);
    EXPECT_TRUE (a.isBold());
    EXPECT_EQ (a.getTypefaceName(), Hushwarden::Look::skinFaceName());
    // A size of 0.2, or a NaN size, still yields a font 1 point high.
    EXPECT_NEAR (Hushwarden::Look::font (0.2f, 0.0f).getHeightInPoints(), 1.0f, 0.01f);
    EXPECT_NEAR (Hushwarden::Look::font (std::nanf (""), 0.0f).getHeightInPoints(), 1.0f, 0.01f);

    const auto& spaced = Hushwarden::Look::font (14.0f, 2.0f);
    // Spacing is given in units, so the kerning factor is that spacing divided by the font's
    // height.
    EXPECT_NEAR (spaced.getExtraKerningFactor(), 2.0f / spaced.getHeight(), 1e-6f);

    // Sizes 10.1 and 9.9 share one font of height 10, and the bold flag is part of the key.
    const auto& plain = Standalone::FxUnitEditor::fontAt (10.1f, false);
    EXPECT_EQ (&plain, &Standalone::FxUnitEditor::fontAt (9.9f, false));
    EXPECT_NE (&plain, &Standalone::FxUnitEditor::fontAt (10.0f, true));
    EXPECT_FLOAT_EQ (plain.getHeight(), 10.0f);
    // The strip font uses the default monospaced face, and 9.0 and 9.1 share one cached instance.
    const auto& strip = Standalone::FxUnitEditor::stripFontAt (9.0f);
    EXPECT_EQ (strip.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_EQ (&strip, &Standalone::FxUnitEditor::stripFontAt (9.1f));
}

TEST (Fonts, ReferencesStayValidWhileTheCacheGrows)
{
    // These references are held while up to 200 more sizes are added. The cache must not move or
    // replace existing fonts as it grows, or the references would dangle.
    const auto& first = Hushwarden::Look::font (7.0f, 0.0f);
    const auto& firstPlain = Standalone::FxUnitEditor::fontAt (7.0f, false);
    for (int i = 1; i <= 200; ++i)
    {
        Hushwarden::Look::font (7.0f + (float) i * 0.25f, 0.0f);
        Standalone::FxUnitEditor::fontAt (7.0f + (float) i * 0.25f, false);
    }
    EXPECT_NEAR (first.getHeightInPoints(), 7.0f, 0.01f);
    EXPECT_FLOAT_EQ (firstPlain.getHeight(), 7.0f);
    EXPECT_EQ (&first, &Hushwarden::Look::font (7.0f, 0.0f));
}

TEST (Fonts, SkinFaceIsInstalledAndLeavesInk)
{
    // The skin face must be among the installed typefaces. Drawing with it must leave more than
    // 100 pixels above alpha 128.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (Hushwarden::Look::skinFaceName()));
    const auto image = drawnImage (200, 40,
                                   [] (juce::Graphics& g)
                                   {
                                       drawSkinText (g, { 0, 0, 200, 40 }, "HUSHWARDEN", 16.0f, 1.0f,
                                                     juce::Colours::white, juce::Justification::centredLeft, true);
                                   });
    EXPECT_GT (Testing::inkCount (image, 128), 100);
}

TEST (SkinText, GlyphsStartOnTheAdvanceGrid)
{
    for (const float tracking : { 0.0f, 3.0f })
    {
        const auto image = drawnImage (120, 40,
                                       [&] (juce::Graphics& g)
                                       {
                                           // "III" at size 20 has an advance of 0.6 x 20 = 12,
                                           // plus the tracking.
                                           drawSkinText (g, { 10, 0, 100, 40 }, "III", 20.0f, tracking,
                                                         juce::Colours::white, juce::Justification::centredLeft, true);
                                       });
        const auto starts = stemStarts (image);
        ASSERT_EQ (starts.size(), 3u) << tracking;
        // So 12 with no tracking and 15 with tracking 3. Each glyph must start exactly one advance
        // after the previous one, and the first must start within one advance of the area's left
        // edge at 10.
        const int advance = (int) (12.0f + tracking);
        EXPECT_EQ (starts[1] - starts[0], advance);
        EXPECT_EQ (starts[2] - starts[1], advance);
        EXPECT_GE (starts[0], 10);
        EXPECT_LT (starts[0], 10 + advance);
    }
}

TEST (SkinText, JustificationPlacesTheAdvanceBox)
{
    // "ABCD" at size 10 is 24 wide in a 100 wide area: centred moves it 38, right 76.
    const auto inkLeft = [] (juce::Justification j)
    {
        return inkBounds (
                   drawnImage (
                       140, 40,
                       [&] (juce::Graphics& g) {
                           drawSkinText (g, { 20, 0, 100, 40 }, "ABCD", 10.0f, 0.0f, juce::Colours::white, j, false);
                       }))
            .getX();
    };
    // Offsets are measured from the left-justified ink, so the glyph's side bearing cancels out.
    const int left = inkLeft (juce::Justification::centredLeft);
    EXPECT_EQ (inkLeft (juce::Justification::centred), left + 38);
    EXPECT_EQ (inkLeft (juce::Justification::centredRight), left + 76);
}

TEST (SkinText, BaselineFollowsTheVerticalFlags)
{
    // Capitals sit on the baseline: their ink ends in the pixel row above it.
    const struct
    {
        juce::Justification j;
        bool caps;
        float baseline;
    } cases[] = {
        { juce::Justification::centredLeft, true, 30.0f + 20.0f + 0.592f * 10.0f },
        { juce::Justification::centredLeft, false, 30.0f + 20.0f + 0.443f * 10.0f },
        { juce::Justification::topLeft, false, 30.0f + 0.443f * 20.0f },
        { juce::Justification::bottomLeft, true, 70.0f },
    };
    for (const auto& c : cases)
    {
        const auto image =
            drawnImage (100, 100,
                        [&] (juce::Graphics& g) {
                            drawSkinText (g, { 0, 30, 100, 40 }, "HEH", 20.0f, 0.0f, juce::Colours::white, c.j, c.caps);
                        });
        // The ink bottom is read with an alpha threshold of 100 and may differ from the expected
        // baseline by at most 1 pixel.
        EXPECT_NEAR ((float) inkBounds (image, 100).getBottom(), c.baseline, 1.0f) << c.j.getFlags() << c.caps;
    }
}

// A size of 0.5 and an empty string must both leave the image completely untouched.
TEST (SkinText, NothingForTinySizesOrEmptyText)
{
    const auto image = drawnImage (60, 30,
                                   [] (juce::Graphics& g)
                                   {
                                       drawSkinText (g, { 0, 0, 60, 30 }, "HUSH", 0.5f, 0.0f, juce::Colours::white,
                                                     juce::Justification::centred, true);
                                       drawSkinText (g, { 0, 0, 60, 30 }, "", 12.0f, 0.0f, juce::Colours::white,
                                                     juce::Justification::centred, true);
                                   });
    EXPECT_EQ (Testing::inkCount (image), 0);
}

// Unlike textWidth, the label's return adds tracking after every character. Here 10 + 2 x (6 + 2)
// = 26, not 10 + 14.
TEST (SkinText, LabelReturnsWhereTheNextStarts)
{
    float next = 0.0f;
    const auto image = drawnImage (60, 30,
                                   [&] (juce::Graphics& g)
                                   { next = drawSkinLabel (g, 10.0f, 5.0f, "ab", 10.0f, 2.0f, juce::Colours::white); });
    EXPECT_FLOAT_EQ (next, 26.0f);
    EXPECT_GT (Testing::inkCount (image), 0);
}

TEST (StripText, SkinLookDrawsLowerCaseInTheSkinColour)
{
    Testing::ScopedPictureMode needle (pictureModeNeedle);
    LookColours look;
    const juce::Rectangle<float> area { 4, 10, 150, 20 };
    // In the needle look, "GAIN" must come out exactly as drawSkinText draws "gain": size 1.06 x
    // 12 = 12.72, tracking 0.12 x 12 = 1.44, colour 0xffe4e5e1, and the caps flag off.
    const auto strip = drawnImage (
        160, 40,
        [&] (juce::Graphics& g)
        { drawStripText (g, look, area, "GAIN", 12.0f, look.palette.text, juce::Justification::centredLeft); });
    const auto direct =
        drawnImage (160, 40,
                    [&] (juce::Graphics& g)
                    {
                        drawSkinText (g, area, "gain", 1.06f * 12.0f, 0.12f * 12.0f, juce::Colour (0xffe4e5e1),
                                      juce::Justification::centredLeft, false);
                    });
    EXPECT_GT (Testing::inkCount (strip, 128), 20);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ (strip.getPixelAt (x, y).getARGB(), direct.getPixelAt (x, y).getARGB()) << x << "," << y;
    // The width follows the same mapping, so it is the width of "gain" at 12.72 with tracking
    // 1.44.
    EXPECT_FLOAT_EQ (stripTextWidth ("GAIN", 12.0f), textWidth ("gain", 12.72f, 1.44f));
}

TEST (StripText, OldLookDrawsTheTextAsGiven)
{
    Testing::ScopedPictureMode dome (pictureModeDome);
    LookColours look;
    const juce::Rectangle<float> area { 4, 10, 150, 20 };
    const auto colour = look.palette.text.withAlpha (0.7f);
    const auto strip =
        drawnImage (160, 40,
                    [&] (juce::Graphics& g)
                    { drawStripText (g, look, area, "GAIN", 12.0f, colour, juce::Justification::centredLeft); });
    // In the dome look, the strip text must equal a plain drawText in the monospaced strip font
    // with the colour given.
    const auto direct = drawnImage (160, 40,
                                    [&] (juce::Graphics& g)
                                    {
                                        g.setFont (Standalone::FxUnitEditor::stripFontAt (12.0f));
                                        g.setColour (colour);
                                        g.drawText ("GAIN", area, juce::Justification::centredLeft, false);
                                    });
    EXPECT_GT (Testing::inkCount (strip), 20);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ (strip.getPixelAt (x, y).getARGB(), direct.getPixelAt (x, y).getARGB()) << x << "," << y;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (Standalone::FxUnitEditor::stripFontAt (12.0f), "GAIN", 0, 0);
    // The width here is the bounding box of the laid-out glyphs, with trailing whitespace
    // included.
    EXPECT_FLOAT_EQ (stripTextWidth ("GAIN", 12.0f), glyphs.getBoundingBox (0, -1, true).getWidth());
}

TEST (StripText, CaptionColoursFollowHoverAndActiveSlot)
{
    const auto red = juce::Colour (0xffff0000), green = juce::Colour (0xff00ff00);
    const auto blue = juce::Colour (0xff0000ff), white = juce::Colours::white;
    StripCaptionStyle style;
    style.unit = 24.0f;  // twice the design size, so strokes have fully covered pixels
    style.captionColour = white;
    style.highlightCaptionColour = red;
    style.valueColour = white;
    style.activeValueColour = green;
    // Only ids 8 and 9 own a knob slot, equal to their id; every other id maps to -1.
    style.knobSlotOf = [] (int id) { return id == 8 ? 8 : (id == 9 ? 9 : -1); };
    style.caption = [] (int id) { return id == 8 ? juce::String ("ATTACK") : juce::String ("OTHER"); };
    style.valueText = [] (int) { return juce::String ("12 MS"); };

    // Counts pixels of exactly colour c in the caption rows (above 30) or the value rows.
    const auto count = [] (const juce::Image& image, juce::Colour c, bool captionRows)
    {
        int n = 0;
        for (int y = captionRows ? 0 : 30; y < (captionRows ? 30 : 80); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y).getARGB() == c.getARGB() ? 1 : 0;
        return n;
    };
    const auto draw = [&] (int id)
    {
        return drawnImage (400, 80,
                           [&] (juce::Graphics& g)
                           { drawStripCaption (g, style, id, 4.0f, 2.0f, 40.0f, 10.0f, 1.0f, 16.0f, 2.0f); });
    };

    // With highlight on and id 8 both hovered and in the active slot, the caption turns red and
    // the value turns green, with no white value pixels left.
    style.highlight = true;
    style.hoveredControl = 8;
    style.activeKnobSlot = 8;
    auto image = draw (8);
    EXPECT_GT (count (image, red, true), 5);
    EXPECT_GT (count (image, green, false), 5);
    EXPECT_EQ (count (image, white, false), 0);

    style.highlight = false;  // hover alone does not highlight
    // Slot 9 is not id 8's slot, so the value falls back to white-only, as does the caption.
    style.activeKnobSlot = 9;
    image = draw (8);
    EXPECT_EQ (count (image, red, true), 0);
    EXPECT_EQ (count (image, green, false), 0);
    EXPECT_GT (count (image, white, true), 5);

    style.activeKnobSlot = -1;  // a control without a slot is never active
    style.activeValueColour = blue;
    // Id 3 maps to slot -1, which equals activeKnobSlot. It still must not take the active colour.
    EXPECT_EQ (count (draw (3), blue, false), 0);

    // Each of these ids must leave no ink at all.
    for (const int none : { 11, 15, 16, 17 })
        EXPECT_EQ (Testing::inkCount (draw (none)), 0) << none;
}

// Palette choice from WEM_HUSH_PALETTE, the palette-to-skin colour mapping and colour functions.
#include "look/LookMode.h"
#include "look/SkinColours.h"
#include "support/AllocationCounter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Wembrix::UI;

namespace
{
// Made during static initialisation, before or after the palette code's own statics.
const LookColours staticLook;
}  // namespace

TEST (Palette, SettingChoosesThePalette)
{
    // From the table: a missing setting gives ICE; 1 gives ICE; any value parsed as 2 or more
    // gives CHROME; 0, negatives and text that cannot be parsed give SILVER. Leading spaces, a
    // plus sign and trailing text after the digits are accepted, and out-of-range numbers fall on
    // the side of their sign.
    const struct
    {
        const char* setting;
        const char* name;
    } cases[] = {
        { nullptr, "ICE" },
        { "1", "ICE" },
        { "2", "CHROME" },
        { "17", "CHROME" },
        { " 2x", "CHROME" },
        { "+2", "CHROME" },
        { "0", "SILVER" },
        { "-3", "SILVER" },
        { "abc", "SILVER" },
        { "", "SILVER" },
        { "x2", "SILVER" },
        { "99999999999999999999", "CHROME" },
        { "-99999999999999999999", "SILVER" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ (paletteForSetting (c.setting).name, c.name) << (c.setting != nullptr ? c.setting : "unset");
}

// makePalette reads the variable on each call, so removing it between the two calls switches the
// result back to ICE.
TEST (Palette, MakePaletteReadsTheEnvironment)
{
    Wembrix::Testing::setEnvironmentVariable ("WEM_HUSH_PALETTE", "2");
    const auto chrome = makePalette();
    Wembrix::Testing::removeEnvironmentVariable ("WEM_HUSH_PALETTE");
    const auto ice = makePalette();
    EXPECT_STREQ (chrome.name, "CHROME");
    EXPECT_EQ (chrome.accent, juce::Colour (0xffeef2f4));
    EXPECT_STREQ (ice.name, "ICE");
    EXPECT_EQ (ice.panel, juce::Colour (0xff15181b));
    EXPECT_EQ (ice.dim, juce::Colour (0xff45575a));
    EXPECT_EQ (paletteForSetting ("0").accentDeep, juce::Colour (0xffb5b8ba));
}

TEST (SkinColours, PaletteColoursMapToSkinColours)
{
    LookColours look;
    // Set explicitly from the unset setting, so the expected colours do not depend on the
    // environment the test runs in.
    look.palette = paletteForSetting (nullptr);
    const auto text = look.palette.text;
    // The three opaque inks that text maps to, chosen by the text colour's alpha.
    const auto ink = juce::Colour (0xffe4e5e1), inkMid = juce::Colour (0xffc0c4b9), inkDim = juce::Colour (0xff737c69);
    const struct
    {
        juce::Colour in, out;
    } cases[] = {
        // Text alpha picks the ink, always opaque: 217/255 is the byte of 0.85, 216 lies below it.
        { text.withAlpha ((juce::uint8) 217), ink },
        { text.withAlpha ((juce::uint8) 216), inkMid },
        { text.withAlpha (0.84f), inkMid },
        { text.withAlpha ((juce::uint8) 128), inkMid },
        { text.withAlpha ((juce::uint8) 127), inkDim },
        { text.withAlpha (0.49f), inkDim },
        { look.palette.accent.withAlpha (0.3f), juce::Colour (0xffd8b94a).withAlpha (0.3f) },
        { look.palette.accentDeep.withAlpha (0.6f), juce::Colour (0xffb89d3f).withAlpha (0.6f) },
        { look.palette.dim.withAlpha (0.5f), inkDim.withAlpha (0.5f) },
        { look.palette.panel, juce::Colour (0xff181a15) },
        { juce::Colour (0x80123456), juce::Colour (0x80123456) },
    };
    // getARGB compares alpha as well, so a mapping that changed the alpha fails here.
    for (const auto& c : cases)
        EXPECT_EQ (skinColourFor (look, c.in).getARGB(), c.out.getARGB()) << c.in.toDisplayString (true);
}

// Checks that staticLook, built during static initialisation, still holds the full ICE palette and
// maps its text to the opaque ink.
TEST (Palette, CompleteWhenMadeDuringStaticInitialisation)
{
    ASSERT_NE (staticLook.palette.name, nullptr);
    EXPECT_EQ (staticLook.palette.text, juce::Colour (0xffc6c9c5));
    EXPECT_EQ (skinColourFor (staticLook, staticLook.palette.text).getARGB(), 0xffe4e5e1u);
}

TEST (SkinColours, MappingAllocatesNothing)
{
    const LookColours look;
    const juce::Colour colours[] = { look.palette.text, look.palette.accent, look.palette.dim, juce::Colours::red };
    Wembrix::Testing::ScopedAllocationCounter counter;
    juce::uint32 sum = 0;
    for (int i = 0; i < 1000; ++i)
        sum += skinColourFor (look, colours[i % 4]).getARGB();
    EXPECT_EQ (counter.count(), 0u);
    // Checking the sum uses every mapped result.
    EXPECT_NE (sum, 0u);
}

TEST (SkinColours, ColourFromFloatsRoundsAndClamps)
{
    // Channels are clamped to 0..1 and rounded: 1.2 gives 255, -0.1 gives 0 and 0.5 × 255 = 127.5
    // gives 128.
    const auto c = colourFromFloats (1.2f, -0.1f, 0.5f, 1.0f);
    EXPECT_EQ (c.getRed(), 255);
    EXPECT_EQ (c.getGreen(), 0);
    EXPECT_EQ (c.getBlue(), 128);
    // NaN gives 0. 0.0019 × 255 ≈ 0.48 rounds down to 0, and 0.002 × 255 = 0.51 rounds up to 1.
    EXPECT_EQ (colourFromFloats (std::nanf (""), 0.0019f, 0.002f, 0.5f).getARGB(),
               juce::Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 1, 0.5f).getARGB());
    const auto back = toRgbFloats (juce::Colour (0xffd8b94a));
    EXPECT_FLOAT_EQ (back.red, 0xd8 / 255.0f);
    EXPECT_FLOAT_EQ (back.blue, 0x4a / 255.0f);
}

TEST (SkinColours, TintPullsTowardSageKeepingLuminance)
{
    const SkinColours skin;
    const Rgb grey { 0.4f, 0.4f, 0.4f };
    // Zero, negative and NaN amounts return the input unchanged.
    for (const float none : { 0.0f, -1.0f, std::nanf ("") })
    {
        const auto same = tintKeepingLuminance (skin, grey, none);
        EXPECT_EQ (same.red, grey.red);
        EXPECT_EQ (same.green, grey.green);
    }
    // Amount 5 is limited to 1, that is three quarters of the way.
    const auto full = tintKeepingLuminance (skin, grey, 5.0f);
    const float sageLum = 0.2126f * skin.skinSage.red + 0.7152f * skin.skinSage.green + 0.0722f * skin.skinSage.blue;
    // Sage scaled by k has the grey's luminance 0.4. Mixing 75% of it with 25% of the grey
    // therefore keeps luminance 0.4.
    const float k = 0.4f / sageLum;
    EXPECT_NEAR (full.red, k * skin.skinSage.red * 0.75f + 0.4f * 0.25f, 1e-6f);
    EXPECT_NEAR (full.blue, k * skin.skinSage.blue * 0.75f + 0.4f * 0.25f, 1e-6f);
    const float lum = 0.2126f * full.red + 0.7152f * full.green + 0.0722f * full.blue;
    EXPECT_NEAR (lum, 0.4f, 1e-5f);
}

TEST (LookMode, Skin16FollowsThePictureMode)
{
    // Expects that the needle mode is the starting value and that no earlier test left another
    // mode set.
    EXPECT_EQ (pictureMode, pictureModeNeedle);
    EXPECT_TRUE (isSkin16());
    pictureMode = pictureModeDome;
    EXPECT_FALSE (isSkin16());
    // Restores the needle mode, so later tests see the default.
    pictureMode = pictureModeNeedle;
}

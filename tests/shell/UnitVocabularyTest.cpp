// Unit kind names, captions, choice thresholds and default macro values.
#include "shell/UnitVocabulary.h"
#include "shell/FxRack.h"

#include <gtest/gtest.h>

#include <string>

using namespace Wembrix::DSP;

namespace
{
// Maps a null name to "(none)", so cases with no choice compare as strings instead of building a
// std::string from null.
std::string choice (int kind, int macro, float v)
{
    const char* name = choiceName (kind, macro, v);
    return name != nullptr ? name : "(none)";
}
}  // namespace

TEST (UnitVocabulary, KindNamesFallBackToEmpty)
{
    // Kind 0, and 26 and -1 on either side of the kinds named here, all read EMPTY.
    EXPECT_STREQ (unitKindName (0), "EMPTY");
    EXPECT_STREQ (unitKindName (26), "EMPTY");
    EXPECT_STREQ (unitKindName (-1), "EMPTY");
    EXPECT_STREQ (unitKindName (14), "HUSHWARDEN");
    EXPECT_STREQ (unitKindName (20), "VARI-MU");
    EXPECT_STREQ (unitKindName (25), "BOOMRIG");
}

TEST (UnitVocabulary, CaptionsClampTheMacroIndex)
{
    EXPECT_STREQ (knobCaptionFor (14, 6), "-");
    EXPECT_STREQ (knobCaptionFor (14, 11), "-");
    EXPECT_STREQ (knobCaptionFor (14, 20), "-");
    // A negative macro index gives macro 0's caption, and 20 gives the same "-" as 11, the last
    // index.
    EXPECT_STREQ (knobCaptionFor (14, -3), "AMOUNT");
    EXPECT_STREQ (knobCaptionFor (0, 0), "-");
    EXPECT_STREQ (knobCaptionFor (14, 7), "RESONANCE FOCUS");
    EXPECT_STREQ (knobCaptionFor (3, 4), "-");
    EXPECT_STREQ (knobCaptionFor (11, 3), "-");
    EXPECT_STREQ (knobCaptionFor (24, 11), "MODE");
}

TEST (UnitVocabulary, ChoiceThresholds)
{
    struct Case
    {
        int kind, macro;
        float value;
        const char* expected;
    };
    // Macro 4 splits as int(x * 2.99): 0.3344 gives 0.99986, which is LINK, and 0.33445 gives
    // 1.0000055, which is SPLIT. Macro 10 splits as int(x * 1.99), so 0.5025 stays SOFT. Values
    // outside 0 to 1 read as the nearest end.
    const Case cases[] = {
        { 14, 4, 0.0f, "LINK" },     { 14, 4, 0.3344f, "LINK" },      { 14, 4, 0.33445f, "SPLIT" },
        { 14, 4, 0.6688f, "SPLIT" }, { 14, 4, 0.66890f, "MID-SIDE" }, { 14, 4, -5.0f, "LINK" },
        { 14, 10, 0.5f, "SOFT" },    { 14, 10, 0.5025f, "SOFT" },     { 14, 10, 0.50252f, "HARD" },
        { 6, 4, 1.0f, "ETHEREAL" },  { 6, 4, 7.0f, "ETHEREAL" },      { 24, 0, 0.0208333f, "BAND 1" },
        { 24, 0, 1.0f, "BAND 24" },  { 24, 1, 0.0f, "OFF" },          { 24, 1, 1.0f, "BAX HIGH" },
        { 1, 2, 0.5f, "FOLD" },      { 14, 0, 0.5f, "(none)" },       { 0, 0, 0.5f, "(none)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (choice (c.kind, c.macro, c.value), c.expected) << c.kind << "/" << c.macro << " at " << c.value;
}

TEST (UnitVocabulary, ChoiceCounts)
{
    EXPECT_EQ (choiceCount (14, 4), 3);
    EXPECT_EQ (choiceCount (14, 10), 2);
    EXPECT_EQ (choiceCount (24, 0), 24);
    EXPECT_EQ (choiceCount (24, 1), 19);
    EXPECT_EQ (choiceCount (4, 2), 23);
    // A continuous macro has no count, and it has no choice names either.
    EXPECT_EQ (choiceCount (14, 0), 0);
}

TEST (UnitVocabulary, DefaultMacroValues)
{
    const auto hush = defaultUnitParameters (FxRack::HUSHWARDEN);
    const float expected[12] = { 0.45f, 0.6f, 0.35f, 1.0f, 0.1667f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.5f };
    for (int i = 0; i < 12; ++i)
    {
        // The unit defaults for kind 14 and the per-index control defaults are the same table.
        EXPECT_FLOAT_EQ (hush[(size_t) i], expected[i]) << i;
        EXPECT_FLOAT_EQ (defaultControlValue (i), expected[i]) << i;
    }
    // Index -1 reads as index 0, and 40, beyond the table, gives 0.5.
    EXPECT_FLOAT_EQ (defaultControlValue (-1), 0.45f);
    EXPECT_FLOAT_EQ (defaultControlValue (40), 0.5f);
    // 1/48 is the middle of the first of 24 EQ bands, the value the choice table reads as BAND 1.
    EXPECT_NEAR (defaultUnitParameters (FxRack::EQ)[0], 1.0f / 48.0f, 1e-6f);
    // An unknown kind gets 0.5 on every macro.
    for (float v : defaultUnitParameters (99))
        EXPECT_FLOAT_EQ (v, 0.5f);
    EXPECT_FLOAT_EQ (defaultUnitParameters (FxRack::REVERB)[10], 0.8333f);
}

// Value mappings, texts and curves at their boundaries, each text across its whole range, the
// editor's texts against the host's, and round trips over each range.
#include "shell/ValueMappings.h"
#include "support/ValueTextReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Wembrix::DSP;
using Wembrix::Testing::readValueText;
using Wembrix::Testing::ShownValue;

// Host texts put no space before the unit, and release switches from ms to s by its top, 2.00s.
// SENSITIVITY reads inverted, so 0.35 shows 65%, and 7.0 clamps to 100%.
TEST (ValueMappings, MacroHostTexts)
{
    struct Case
    {
        int macro;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { 9, 0.0f, "7.5ms" },       { 9, 0.5f, "60ms" },      { 9, 0.75f, "170ms" }, { 9, 1.0f, "2.00s" },
        { 8, 0.0f, "0.1ms" },       { 8, 0.5f, "2.0ms" },     { 8, 1.0f, "50ms" },   { 2, 0.35f, "65%" },
        { 7, 0.5f, "even" },        { 7, 0.75f, "+50%" },     { 7, 0.0f, "-100%" },  { 6, 1.0f, "71dB" },
        { 6, 0.0f, "1dB" },         { 0, 0.45f, "45%" },      { 0, 7.0f, "100%" },   { 4, 0.0f, "LINKED" },
        { 4, 0.34f, "LEFT-RIGHT" }, { 4, 0.67f, "MID-SIDE" }, { 10, 0.5f, "SOFT" },  { 10, 0.51f, "HARD" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hushwardenMacroText (c.macro, c.value), c.text) << c.macro << " at " << c.value;
}

// Editor texts are upper case with a space before the unit, and macro 11 has no unit and shows the
// value with two decimals.
TEST (ValueMappings, EditorTexts)
{
    struct Case
    {
        int macro;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { 2, 0.35f, "65 %" },      { 6, 1.0f, "71 DB" },  { 7, 0.5f, "EVEN" },   { 7, 0.25f, "-50 %" },
        { 8, 0.5f, "2.0 MS" },     { 9, 1.0f, "2.00 S" }, { 9, 0.5f, "60 MS" },  { 11, 0.25f, "0.25" },
        { 4, 0.5f, "LEFT-RIGHT" }, { 10, 1.0f, "HARD" },  { 0, 0.333f, "33 %" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (controlValueText (c.macro, c.value), c.text) << c.macro << " at " << c.value;
}

TEST (ValueMappings, OtherTexts)
{
    // 999.6 rounds to 1000 but stays in Hz, and kHz starts at an unrounded 1000.
    EXPECT_EQ (frequencyText (999.6f), "1000 Hz");
    EXPECT_EQ (frequencyText (1000.0f), "1.00 kHz");
    // -23.95 dB is at the bottom of the amount range and reads as a word.
    EXPECT_EQ (amountText (-23.95f), "NEVER");
    EXPECT_EQ (amountText (0.0f), "+0.0 dB");
    EXPECT_EQ (amountText (-3.0f), "-3.0 dB");
    // 0.004 rounds to 0 % and reads OFF, and tilt carries an explicit plus sign.
    EXPECT_EQ (tiltPercentText (0.004f), "OFF");
    EXPECT_EQ (tiltPercentText (-0.5f), "-50 %");
    EXPECT_EQ (tiltPercentText (1.0f), "+100 %");
    EXPECT_EQ (trimText (0.0f), "+0.0 dB");
    // -6.25 is -62.5 tenths, which rounds to the even -62, so the text is -6.2 rather than -6.3.
    EXPECT_EQ (trimText (-6.25f), "-6.2 dB");
    // The EQ scale has a slope of 400 percent below 0.5 and 200 above it, so 0.25 gives 100 - 0.25
    // * 400 = 0 %. Anything at or below 0 shows -100 % and anything at or above 1 shows 200 %.
    EXPECT_EQ (eqScaleText (0.5f), "100%");
    EXPECT_EQ (eqScaleText (1.0f), "200%");
    EXPECT_EQ (eqScaleText (0.25f), "0%");
    EXPECT_EQ (eqScaleText (-1.0f), "-100%");
    EXPECT_EQ (workBandWidthText (workBandWidthToNormalized (1.6f)), "1.60 oct");
    EXPECT_EQ (stereoModeName (nullptr), "LINKED");
    EXPECT_EQ (stereoModeName ("MID-SIDE"), "MID-SIDE");
}

TEST (ValueMappings, EachHostTextAcrossItsWholeRange)
{
    // Each text read back is its law's value to within half its last digit, in the unit the text
    // names (so a wrong unit switch, divisor, digit count or rounding shows), never runs backwards,
    // carries its sign as its law does, and reads at its ends, limits and unit switches as the
    // table below gives them.
    enum class Plus
    {
        never,
        fromZero,  // on every value of 0 or more, unrounded
        onPositiveText  // on every text whose number is above 0
    };
    struct Range
    {
        const char* name;
        // The input span that is sampled, in the unit the text function takes.
        float from, to;
        std::function<juce::String (float)> text;
        std::function<double (float)> law;  // in Hz, dB, ms, percent or octaves
        // Which texts must start with a plus sign.
        Plus plus;
        // Exact texts for chosen inputs, including inputs outside from..to that must clamp to an
        // end.
        std::vector<std::pair<float, const char*>> fixedPoints;
    };
    // Wraps a macro index into a one-argument text function for the table.
    const auto macro = [] (int m) { return [m] (float x) { return hushwardenMacroText (m, x); }; };
    const auto percent = [] (float x) { return 100.0 * x; };
    const std::vector<Range> ranges = {
        { "frequency lane",
          0.0f,
          1.0f,
          workBandFrequencyText,
          [] (float v) { return workBandHzFromNormalized (v); },
          Plus::never,
          { { 0.0f, "40 Hz" },
            { 1.0f, "16.00 kHz" },
            { workBandHzToNormalized (999.6f), "1000 Hz" },
            { workBandHzToNormalized (1000.5f), "1.00 kHz" },
            { -1.0f, "40 Hz" },
            { 2.0f, "16.00 kHz" } } },
        { "amount lane",
          0.0f,
          1.0f,
          workBandAmountText,
          [] (float v) { return workBandAmountFromNormalized (v); },
          Plus::fromZero,
          { { 0.0f, "NEVER" },
            { 1.0f, "+44.4 dB" },
            { workBandAmountToNormalized (-23.9f), "-23.9 dB" },
            { workBandAmountToNormalized (0.0f), "+0.0 dB" },
            { 2.0f, "+44.4 dB" } } },
        { "width lane",
          0.0f,
          1.0f,
          workBandWidthText,
          [] (float v) { return workBandWidthFromNormalized (v); },
          Plus::never,
          { { 0.0f, "0.10 oct" }, { 1.0f, "3.00 oct" }, { -1.0f, "0.10 oct" }, { 2.0f, "3.00 oct" } } },
        { "trim",
          -24.0f,
          24.0f,
          trimText,
          [] (float dB) { return dB; },
          Plus::fromZero,
          { { -24.0f, "-24.0 dB" }, { 24.0f, "+24.0 dB" }, { 0.0f, "+0.0 dB" }, { 0.05f, "+0.1 dB" } } },
        { "tilt",
          -1.0f,
          1.0f,
          tiltPercentText,
          percent,
          Plus::onPositiveText,
          { { -1.0f, "-100 %" }, { 1.0f, "+100 %" }, { 0.0f, "OFF" }, { -0.004f, "OFF" }, { 0.006f, "+1 %" } } },
        { "EQ scale",
          0.0f,
          1.0f,
          eqScaleText,
          [] (float x) { return 100.0 + (x - 0.5) * (x >= 0.5f ? 200.0 : 400.0); },
          Plus::never,
          { { 0.0f, "-100%" }, { 0.25f, "0%" }, { 0.5f, "100%" }, { 1.0f, "200%" }, { 3.0f, "200%" } } },
        { "AMOUNT", 0.0f, 1.0f, macro (0), percent, Plus::never, { { 0.0f, "0%" }, { 1.0f, "100%" } } },
        { "SENSITIVITY",
          0.0f,
          1.0f,
          macro (2),
          [] (float x) { return 100.0 * (1.0 - x); },
          Plus::never,
          { { 0.0f, "100%" }, { 1.0f, "0%" } } },
        { "MIX", 0.0f, 1.0f, macro (3), percent, Plus::never, { { 0.0f, "0%" }, { 1.0f, "100%" } } },
        { "RESONANCE FOCUS",
          0.0f,
          1.0f,
          macro (7),
          [] (float x) { return 200.0 * (x - 0.5); },
          Plus::onPositiveText,
          { { 0.0f, "-100%" }, { 1.0f, "+100%" }, { 0.5f, "even" }, { 0.5025f, "0%" }, { 0.505f, "+1%" } } },
        { "ATTACK",
          0.0f,
          1.0f,
          macro (8),
          [] (float x) { return attackSecondsFromNormalized (x) * 1000.0; },
          Plus::never,
          { { 0.0f, "0.1ms" }, { 1.0f, "50ms" }, { 0.5f, "2.0ms" } } },
        { "RELEASE",
          0.0f,
          1.0f,
          macro (9),
          [] (float x) { return releaseTimeFromNormalized (x) * 1000.0; },
          Plus::never,
          { { 0.0f, "7.5ms" }, { 0.5f, "60ms" }, { 0.75f, "170ms" }, { 1.0f, "2.00s" } } },
        { "maximum cut",
          0.0f,
          1.0f,
          macro (6),
          [] (float x) { return -normalizedToCeilingDb (x); },
          Plus::never,
          { { 0.0f, "1dB" }, { 1.0f, "71dB" } } },
    };
    // 20000 steps sample each range at 20001 points, both ends included.
    constexpr int steps = 20000;
    for (const auto& r : ranges)
    {
        // Falling laws, such as SENSITIVITY at 100 * (1 - x), flip the sign of the order check.
        const double direction = r.law (r.to) >= r.law (r.from) ? 1.0 : -1.0;
        // Starts far before the first value in the law's direction, so the first sample always
        // passes the order check.
        double previous = -1e9 * direction;
        for (int i = 0; i <= steps; ++i)
        {
            // The input is built in float, so the text and the law see the same value.
            const float x = r.from + (r.to - r.from) * (float) i / (float) steps;
            const auto text = r.text (x);
            const double value = r.law (x);
            const auto where = [&]
            { return std::string (r.name) + " at " + std::to_string (x) + ": " + text.toStdString(); };
            // The words stand for the lowest amount, a tilt that rounds to 0 and the centre.
            if (text == "NEVER" || text == "OFF" || text == "even")
            {
                // NEVER must be within 0.0501 dB of -24, OFF within half a percent of zero tilt,
                // and even exactly at the centre.
                EXPECT_LE (std::abs (value - (text == "NEVER" ? -24.0 : 0.0)),
                           text == "even" ? 0.0 : (text == "OFF" ? 0.5 : 0.0501))
                    << where();
                continue;
            }
            // readValueText reports whether the text holds a number, the number itself and the
            // size of its last digit, which sets the tolerance below.
            const ShownValue shown = readValueText (text);
            ASSERT_TRUE (shown.valid) << where();
            // Half the last digit, and a float's rounding of the value.
            ASSERT_LE (std::abs (shown.value - value), shown.step / 2.0 + 1e-6 * std::abs (value) + 1e-9)
                << where() << " for " << value;
            // Shown values may repeat between steps but never go against the law's direction.
            ASSERT_GE (shown.value * direction, previous * direction - 1e-9) << where();
            previous = shown.value;
            // fromZero asks for a plus on any value of 0 or more, while onPositiveText asks for
            // one only when the shown number is above 0. So RESONANCE FOCUS at 0.5025 shows 0%
            // without one.
            const bool plus =
                r.plus == Plus::fromZero ? value >= 0.0 : (r.plus == Plus::onPositiveText && shown.value > 0.0);
            ASSERT_EQ (text.startsWithChar ('+'), plus) << where();
        }
        // Fixed points run after the sweep and also check inputs outside the range, which read as
        // its ends.
        for (const auto& [x, expected] : r.fixedPoints)
            EXPECT_EQ (r.text (x), expected) << r.name << " at " << x;
    }

    // The word choices change where their index laws put them: int(x 2.99) and int(x 1.99).
    const char* const stereoWords[3] = { "LINKED", "LEFT-RIGHT", "MID-SIDE" };
    for (int i = 0; i <= steps; ++i)
    {
        const float x = (float) i / (float) steps;
        // Truncation puts the LEFT-RIGHT switch just above 1/2.99, about 0.33445, and HARD starts
        // just above 1/1.99, about 0.50251.
        EXPECT_EQ (hushwardenMacroText (4, x), stereoWords[std::clamp ((int) (x * 2.99f), 0, 2)]) << x;
        EXPECT_EQ (hushwardenMacroText (10, x), (int) (x * 1.99f) > 0 ? "HARD" : "SOFT") << x;
    }
}

TEST (ValueMappings, EditorTextsShowTheHostsNumbers)
{
    // The editor writes its own words (" %", " MS", " S", " DB", "EVEN") but every number it shows
    // is the host text's number: 1.00 S where the host writes 1000ms is the same value.
    constexpr int steps = 40000;
    // Macros 0 to 10, each at 40001 points.
    for (int macro = 0; macro <= 10; ++macro)
        for (int i = 0; i <= steps; ++i)
        {
            const float x = (float) i / (float) steps;
            const auto host = hushwardenMacroText (macro, x), editor = controlValueText (macro, x);
            const auto shownByHost = readValueText (host), shownByEditor = readValueText (editor);
            ASSERT_EQ (shownByHost.valid, shownByEditor.valid)
                << macro << " at " << x << ": " << host << ", " << editor;
            if (shownByHost.valid)
                ASSERT_EQ (shownByHost.value, shownByEditor.value)
                    << macro << " at " << x << ": " << host << ", " << editor;
            else
                ASSERT_EQ (host.toUpperCase(), editor) << macro << " at " << x;
        }
}

TEST (ValueMappings, HalvesRoundToEven)
{
    // Exact halves go to the even neighbour on both signs, and 2.5000001 is past the half, so it
    // goes up to 3.
    EXPECT_EQ (nearestEven (0.5), 0);
    EXPECT_EQ (nearestEven (1.5), 2);
    EXPECT_EQ (nearestEven (2.5), 2);
    EXPECT_EQ (nearestEven (-0.5), 0);
    EXPECT_EQ (nearestEven (-1.5), -2);
    EXPECT_EQ (nearestEven (2.5000001), 3);
    EXPECT_EQ (nearestEven (std::nan ("")), 0);
    // 0.125 is 12.5 hundredths, rounded to the even 12.
    EXPECT_EQ (fixedText (0.125, 2), "0.12");
    EXPECT_EQ (fixedText (2.0, 1), "2.0");
}

TEST (ValueMappings, TextEntryOfWorkBandLanes)
{
    // A k suffix multiplies by 1000, in any case and with spaces around, so 2.5k and 2.5 KHz both
    // mean 2500 Hz.
    EXPECT_FLOAT_EQ (workBandFrequencyFromText ("2.5k"), workBandHzToNormalized (2500.0f));
    EXPECT_FLOAT_EQ (workBandFrequencyFromText (" 2.5 KHz "), workBandHzToNormalized (2500.0f));
    // A minus sign is ignored for frequency. Text with no number gives 0, and numbers past the top
    // clamp to 1.
    EXPECT_FLOAT_EQ (workBandFrequencyFromText ("-50"), workBandHzToNormalized (50.0f));
    EXPECT_FLOAT_EQ (workBandFrequencyFromText ("abc"), 0.0f);
    EXPECT_FLOAT_EQ (workBandFrequencyFromText ("99999"), 1.0f);
    // NEVER reads as the bottom of the amount lane, and a signed dB number keeps its sign.
    EXPECT_FLOAT_EQ (workBandAmountFromText ("NEVER"), 0.0f);
    EXPECT_FLOAT_EQ (workBandAmountFromText ("+6 dB"), workBandAmountToNormalized (6.0f));
    EXPECT_FLOAT_EQ (workBandAmountFromText ("-12"), workBandAmountToNormalized (-12.0f));
    EXPECT_FLOAT_EQ (workBandWidthFromText ("0.5 oct"), workBandWidthToNormalized (0.5f));
    // 9 octaves is past the top of the width lane and clamps to 1.
    EXPECT_FLOAT_EQ (workBandWidthFromText ("9"), 1.0f);
}

TEST (ValueMappings, LaneTextsRoundTripThroughTextEntry)
{
    for (int i = 0; i <= 20; ++i)
    {
        const float v = (float) i / 20.0f;
        // Text loses resolution, so the round trip is checked to 0.002 of the normalised range.
        EXPECT_NEAR (workBandFrequencyFromText (workBandFrequencyText (v)), v, 2e-3f) << v;
        // The width text has two decimals, so compare in octaves at that resolution.
        EXPECT_NEAR (workBandWidthFromNormalized (workBandWidthFromText (workBandWidthText (v))),
                     workBandWidthFromNormalized (v), 0.0051f)
            << v;
        if (v > 0.0f)
        {
            EXPECT_NEAR (workBandAmountFromText (workBandAmountText (v)), v, 2e-3f) << v;
        }
    }
}

TEST (ValueMappings, RangesRoundTrip)
{
    for (int i = 0; i <= 100; ++i)
    {
        const float v = (float) i / 100.0f;
        // Each mapping and its inverse agree to 1e-5 at 101 points, and release is allowed 1e-4.
        EXPECT_NEAR (workBandHzToNormalized (workBandHzFromNormalized (v)), v, 1e-5f);
        EXPECT_NEAR (workBandAmountToNormalized (workBandAmountFromNormalized (v)), v, 1e-5f);
        EXPECT_NEAR (workBandWidthToNormalized (workBandWidthFromNormalized (v)), v, 1e-5f);
        // attackSecondsFromNormalized gives seconds while attackMsToNormalized takes milliseconds,
        // hence the factor 1000.
        EXPECT_NEAR (attackMsToNormalized (attackSecondsFromNormalized (v) * 1000.0), v, 1e-5f);
        EXPECT_NEAR (releaseMsToNormalized (releaseTimeFromNormalized (v) * 1000.0), v, 1e-4f) << v;
        EXPECT_NEAR (invertedUnitRange (invertedUnitRange (v)), v, 1e-7f);
    }
    // Amounts from near the bottom up to the lane's maximum survive the trip through weight to
    // within 0.001 dB.
    for (float dB : { -23.9f, -12.0f, -3.0f, 0.0f, 6.0f, 12.0f, 30.0f, workBandMaxAmountDb })
        EXPECT_NEAR (weightToAmountDb (amountDbToWeight (dB)), dB, 1e-3f) << dB;
}

TEST (ValueMappings, WeightsAndAmounts)
{
    // 0 dB has weight 0, 12 dB gives 2/3, -12 dB gives -0.5, and the lane's maximum gives 8.
    EXPECT_FLOAT_EQ (amountDbToWeight (0.0f), 0.0f);
    EXPECT_NEAR (amountDbToWeight (12.0f), 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (amountDbToWeight (workBandMaxAmountDb), 8.0f, 1e-4f);
    EXPECT_NEAR (amountDbToWeight (-12.0f), -0.5f, 1e-6f);
    // -23.95 dB and NaN both give the lowest weight, -1.
    EXPECT_FLOAT_EQ (amountDbToWeight (-23.95f), -1.0f);
    EXPECT_FLOAT_EQ (amountDbToWeight (std::nanf ("")), -1.0f);
    // Weights at or just above -1 read as -24 dB, and weights past 8 clamp to the maximum amount.
    EXPECT_FLOAT_EQ (weightToAmountDb (-1.0f), -24.0f);
    EXPECT_FLOAT_EQ (weightToAmountDb (-0.99999f), -24.0f);
    EXPECT_NEAR (weightToAmountDb (8.0f), workBandMaxAmountDb, 1e-4f);
    EXPECT_NEAR (weightToAmountDb (20.0f), workBandMaxAmountDb, 1e-4f);
}

TEST (ValueMappings, ReleaseLawBothBranches)
{
    // 60 ms is the midpoint and 2000 ms the top of the release law.
    EXPECT_FLOAT_EQ (releaseMsToNormalized (60.0), 0.5f);
    EXPECT_FLOAT_EQ (releaseMsToNormalized (2000.0), 1.0f);
    EXPECT_NEAR (releaseMsToNormalized (480.0), 0.891f, 1e-3f);
    {
        // The scope switches to the legacy law until its closing brace, and under it 480 ms maps
        // to the top. Afterwards the current law is back, and 480 ms gives 0.891 again.
        LegacyMappingScope legacy (true);
        EXPECT_FLOAT_EQ (releaseMsToNormalized (480.0), 1.0f);
    }
    EXPECT_NEAR (releaseMsToNormalized (480.0), 0.891f, 1e-3f);
    // The two laws meet at the knee with the same value.
    EXPECT_NEAR (releaseTimeFromNormalized (0.75f), 0.1697056f, 1e-6f);
    EXPECT_NEAR (releaseTimeFromNormalized (0.7501f), 0.1697056f, 2e-4f);
    EXPECT_FLOAT_EQ (releaseTimeFromNormalized (0.5f), 0.06f);
    EXPECT_FLOAT_EQ (releaseTimeFromNormalized (1.0f), 2.0f);
    EXPECT_NEAR (releaseTimeFromNormalized (0.0f), 0.0075f, 1e-7f);
    // Attack spans 0 to 50 ms, with 2 ms at the midpoint.
    EXPECT_FLOAT_EQ (attackMsToNormalized (0.0), 0.0f);
    EXPECT_FLOAT_EQ (attackMsToNormalized (2.0), 0.5f);
    EXPECT_FLOAT_EQ (attackMsToNormalized (50.0), 1.0f);
}

TEST (ValueMappings, Curves)
{
    // The expected curve is 0.5 - 0.5 cos(pi t), with t = ln 1.125 / ln 1.25, about 0.528, which
    // gives about 0.544.
    EXPECT_NEAR (ratioCrossfade (0.9, 1.0, true), 0.5 - 0.5 * std::cos (M_PI * std::log (1.125) / std::log (1.25)),
                 1e-6);
    EXPECT_NEAR (ratioCrossfade (0.9, 1.0, true), 0.544f, 1e-3f);
    EXPECT_FLOAT_EQ (ratioCrossfade (1.0, 0.5, false), 0.0f);
    EXPECT_FLOAT_EQ (ratioCrossfade (2.0, 1.0, true), 1.0f);
    EXPECT_FLOAT_EQ (ratioCrossfade (0.0, 0.0, true), 0.0f);
    EXPECT_FLOAT_EQ (ease (3, 0.15), 1.0f);
    EXPECT_FLOAT_EQ (ease (3, 1.0), 0.0f);
    EXPECT_FLOAT_EQ (ease (3, 0.075), 0.5f);
    EXPECT_FLOAT_EQ (ease (2, 0.5), 0.5f);
    EXPECT_FLOAT_EQ (ease (1, 1.0), 1.0f);
    EXPECT_FLOAT_EQ (ease (4, 0.25), 0.75f);
    EXPECT_FLOAT_EQ (ease (9, 2.0), 1.0f);
    // Gains at or below the floor, 0 and 1e-9 (that is, -180 dB), read as the floor of -140 dB.
    EXPECT_FLOAT_EQ (gainToDecibels (0.0f, -140.0f), -140.0f);
    EXPECT_FLOAT_EQ (gainToDecibels (1.0f, -140.0f), 0.0f);
    EXPECT_FLOAT_EQ (gainToDecibels (1e-9f, -140.0f), -140.0f);
    EXPECT_FLOAT_EQ (focusFromNormalized (0.5f), 1.0f);
    EXPECT_FLOAT_EQ (focusFromNormalized (1.0f), 2.0f);
    EXPECT_FLOAT_EQ (normalizedToSensitivityDb (2.0f), 18.0f);
    EXPECT_FLOAT_EQ (normalizedToCeilingDb (0.0f), -1.0f);
    // Macro 2 displays inverted, 1 - 0.3 = 0.7, while macro 3 shows its value as it is.
    EXPECT_FLOAT_EQ (displayValue (2, 0.3f), 0.7f);
    EXPECT_FLOAT_EQ (displayValue (3, 0.3f), 0.3f);
}

// Value mappings, texts and curves at their boundaries, and round trips over each range.
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::DSP;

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
    EXPECT_EQ (frequencyText (999.6f), "1000 Hz");
    EXPECT_EQ (frequencyText (1000.0f), "1.00 kHz");
    EXPECT_EQ (amountText (-23.95f), "NEVER");
    EXPECT_EQ (amountText (0.0f), "+0.0 dB");
    EXPECT_EQ (amountText (-3.0f), "-3.0 dB");
    EXPECT_EQ (tiltPercentText (0.004f), "OFF");
    EXPECT_EQ (tiltPercentText (-0.5f), "-50 %");
    EXPECT_EQ (tiltPercentText (1.0f), "+100 %");
    EXPECT_EQ (trimText (0.0f), "+0.0 dB");
    EXPECT_EQ (trimText (-6.25f), "-6.2 dB");
    EXPECT_EQ (eqScaleText (0.5f), "100%");
    EXPECT_EQ (eqScaleText (1.0f), "200%");
    EXPECT_EQ (eqScaleText (0.25f), "0%");
    EXPECT_EQ (eqScaleText (-1.0f), "-100%");
    EXPECT_EQ (workBandWidthText (workBandWidthToNormalized (1.6f)), "1.60 oct");
    EXPECT_EQ (stereoModeName (nullptr), "LINKED");
    EXPECT_EQ (stereoModeName ("MID-SIDE"), "MID-SIDE");
}

TEST (ValueMappings, HalvesRoundToEven)
{
    EXPECT_EQ (nearestEven (0.5), 0);
    EXPECT_EQ (nearestEven (1.5), 2);
    EXPECT_EQ (nearestEven (2.5), 2);
    EXPECT_EQ (nearestEven (-0.5), 0);
    EXPECT_EQ (nearestEven (-1.5), -2);
    EXPECT_EQ (nearestEven (2.5000001), 3);
    EXPECT_EQ (nearestEven (std::nan ("")), 0);
    EXPECT_EQ (fixedText (0.125, 2), "0.12");
    EXPECT_EQ (fixedText (2.0, 1), "2.0");
}

TEST (ValueMappings, TextEntryOfWorkBandLanes)
{
    EXPECT_FLOAT_EQ (workBandFrequencyFromText ("2.5k"), workBandHzToNormalized (2500.0f));
    EXPECT_FLOAT_EQ (workBandFrequencyFromText (" 2.5 KHz "), workBandHzToNormalized (2500.0f));
    EXPECT_FLOAT_EQ (workBandFrequencyFromText ("-50"), workBandHzToNormalized (50.0f));
    EXPECT_FLOAT_EQ (workBandFrequencyFromText ("abc"), 0.0f);
    EXPECT_FLOAT_EQ (workBandFrequencyFromText ("99999"), 1.0f);
    EXPECT_FLOAT_EQ (workBandAmountFromText ("NEVER"), 0.0f);
    EXPECT_FLOAT_EQ (workBandAmountFromText ("+6 dB"), workBandAmountToNormalized (6.0f));
    EXPECT_FLOAT_EQ (workBandAmountFromText ("-12"), workBandAmountToNormalized (-12.0f));
    EXPECT_FLOAT_EQ (workBandWidthFromText ("0.5 oct"), workBandWidthToNormalized (0.5f));
    EXPECT_FLOAT_EQ (workBandWidthFromText ("9"), 1.0f);
}

TEST (ValueMappings, LaneTextsRoundTripThroughTextEntry)
{
    for (int i = 0; i <= 20; ++i)
    {
        const float v = (float) i / 20.0f;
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
        EXPECT_NEAR (workBandHzToNormalized (workBandHzFromNormalized (v)), v, 1e-5f);
        EXPECT_NEAR (workBandAmountToNormalized (workBandAmountFromNormalized (v)), v, 1e-5f);
        EXPECT_NEAR (workBandWidthToNormalized (workBandWidthFromNormalized (v)), v, 1e-5f);
        EXPECT_NEAR (attackMsToNormalized (attackSecondsFromNormalized (v) * 1000.0), v, 1e-5f);
        EXPECT_NEAR (releaseMsToNormalized (releaseTimeFromNormalized (v) * 1000.0), v, 1e-4f) << v;
        EXPECT_NEAR (invertedUnitRange (invertedUnitRange (v)), v, 1e-7f);
    }
    for (float dB : { -23.9f, -12.0f, -3.0f, 0.0f, 6.0f, 12.0f, 30.0f, workBandMaxAmountDb })
        EXPECT_NEAR (weightToAmountDb (amountDbToWeight (dB)), dB, 1e-3f) << dB;
}

TEST (ValueMappings, WeightsAndAmounts)
{
    EXPECT_FLOAT_EQ (amountDbToWeight (0.0f), 0.0f);
    EXPECT_NEAR (amountDbToWeight (12.0f), 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (amountDbToWeight (workBandMaxAmountDb), 8.0f, 1e-4f);
    EXPECT_NEAR (amountDbToWeight (-12.0f), -0.5f, 1e-6f);
    EXPECT_FLOAT_EQ (amountDbToWeight (-23.95f), -1.0f);
    EXPECT_FLOAT_EQ (amountDbToWeight (std::nanf ("")), -1.0f);
    EXPECT_FLOAT_EQ (weightToAmountDb (-1.0f), -24.0f);
    EXPECT_FLOAT_EQ (weightToAmountDb (-0.99999f), -24.0f);
    EXPECT_NEAR (weightToAmountDb (8.0f), workBandMaxAmountDb, 1e-4f);
    EXPECT_NEAR (weightToAmountDb (20.0f), workBandMaxAmountDb, 1e-4f);
}

TEST (ValueMappings, ReleaseLawBothBranches)
{
    EXPECT_FLOAT_EQ (releaseMsToNormalized (60.0), 0.5f);
    EXPECT_FLOAT_EQ (releaseMsToNormalized (2000.0), 1.0f);
    EXPECT_NEAR (releaseMsToNormalized (480.0), 0.891f, 1e-3f);
    {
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
    EXPECT_FLOAT_EQ (attackMsToNormalized (0.0), 0.0f);
    EXPECT_FLOAT_EQ (attackMsToNormalized (2.0), 0.5f);
    EXPECT_FLOAT_EQ (attackMsToNormalized (50.0), 1.0f);
}

TEST (ValueMappings, Curves)
{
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
    EXPECT_FLOAT_EQ (gainToDecibels (0.0f, -140.0f), -140.0f);
    EXPECT_FLOAT_EQ (gainToDecibels (1.0f, -140.0f), 0.0f);
    EXPECT_FLOAT_EQ (gainToDecibels (1e-9f, -140.0f), -140.0f);
    EXPECT_FLOAT_EQ (focusFromNormalized (0.5f), 1.0f);
    EXPECT_FLOAT_EQ (focusFromNormalized (1.0f), 2.0f);
    EXPECT_FLOAT_EQ (normalizedToSensitivityDb (2.0f), 18.0f);
    EXPECT_FLOAT_EQ (normalizedToCeilingDb (0.0f), -1.0f);
    EXPECT_FLOAT_EQ (displayValue (2, 0.3f), 0.7f);
    EXPECT_FLOAT_EQ (displayValue (3, 0.3f), 0.3f);
}

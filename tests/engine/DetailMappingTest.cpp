// SHARPNESS to width, the minimum neighbourhood, and the per-bin half-width tables with tilt.
#include "engine/DetailMapping.h"
#include "engine/HushwardenEngine.h"

#include <gtest/gtest.h>

using namespace Wembrix::DSP;

TEST (DetailMapping, WidthAndSharpnessMapBothWays)
{
    // NaN maps like 0, to the widest width.
    EXPECT_FLOAT_EQ (detailToWidth (0.0f), 0.9f);
    EXPECT_FLOAT_EQ (detailToWidth (0.5f), 0.51f);
    EXPECT_FLOAT_EQ (detailToWidth (1.0f), 0.237f);
    EXPECT_FLOAT_EQ (detailToWidth (std::nanf ("")), 0.9f);
    // The round trip holds up to 0.85. Widths beyond the range clamp: 0.01 gives 1 and 0.9 gives
    // 0.
    for (float s = 0.0f; s <= 0.85f; s += 0.05f)
        EXPECT_NEAR (widthToDetail (detailToWidth (s)), s, 2e-6f) << s;
    EXPECT_FLOAT_EQ (widthToDetail (0.01f), 1.0f);
    EXPECT_FLOAT_EQ (widthToDetail (0.9f), 0.0f);
    // Half the narrowest width, 0.1185, gives 8; 0.01 floors at 3.
    EXPECT_EQ (detailToResolution (0.237f), 24);
    EXPECT_EQ (detailToResolution (0.1185f), 8);
    EXPECT_EQ (detailToResolution (0.01f), 3);
    // -1 at 40 Hz and below, 0 at 1 kHz, +1 at 16 kHz and above.
    EXPECT_FLOAT_EQ (frequencyPosition (20.0), -1.0f);
    EXPECT_FLOAT_EQ (frequencyPosition (40.0), -1.0f);
    EXPECT_FLOAT_EQ (frequencyPosition (1000.0), 0.0f);
    EXPECT_FLOAT_EQ (frequencyPosition (16000.0), 1.0f);
    EXPECT_FLOAT_EQ (frequencyPosition (20000.0), 1.0f);
}

TEST (DetailMapping, HalfWidthTablesFollowSharpness)
{
    struct Case
    {
        float sharpness;
        int median50, median100, median200, median400;
    };
    // Medians grow with the bin and cap at 128. From sharpness 0.85 on the tables no longer
    // change.
    const Case cases[] = { { 0.0f, 45, 90, 128, 128 },
                           { 0.5f, 25, 51, 102, 128 },
                           { 0.85f, 24, 24, 47, 94 },
                           { 0.9f, 24, 24, 47, 94 },
                           { 1.0f, 24, 24, 47, 94 } };
    HushwardenEngine e;
    e.prepare (48000.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sharpness);
        e.sharpness = c.sharpness;
        e.updateResolution();
        EXPECT_EQ (e.medianHalfWidth[50], c.median50);
        EXPECT_EQ (e.medianHalfWidth[100], c.median100);
        EXPECT_EQ (e.medianHalfWidth[200], c.median200);
        EXPECT_EQ (e.medianHalfWidth[400], c.median400);
        EXPECT_EQ (e.medianHalfWidth[0], 24);  // never 0 at the lowest bins
        // Four times the median, capped at 256: 4 × 94 = 376 and 4 × 128 = 512 both give 256.
        EXPECT_EQ (e.wideMedianHalfWidth[400], std::min (4 * c.median400, 256));
        // The maxima are the same for every sharpness.
        EXPECT_EQ (e.maxHalfWidth[20], 3);
        EXPECT_EQ (e.maxHalfWidth[100], 12);
        EXPECT_EQ (e.maxHalfWidth[300], 32);
    }
}

TEST (DetailMapping, DetailTiltsShapeTheTablesOverFrequency)
{
    struct Case
    {
        float high, low;
        int bin, median, maximum;
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 682, 80, 15 },  // 16 kHz narrowed: minimum 8
        { 1.0f, 0.0f, 85, 18, 8 },  // 2 kHz
        { -1.0f, 0.0f, 682, 128, 32 },  // 16 kHz widened: minimum 48
        { 0.0f, 1.0f, 1, 48, 3 },  // 40 Hz widened
        { 0.0f, -1.0f, 1, 8, 1 },  // 40 Hz narrowed
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.high << " " << c.low << " bin " << c.bin);
        HushwardenEngine e;
        // Set before prepare, so prepare builds the tables at 0.9.
        e.sharpness = 0.9f;
        e.prepare (48000.0);
        // The tables are read right after this call, without calling updateResolution.
        e.setTimeTilts (c.high, 0.0f, 0.0f, c.low, 0.0f, 0.0f);
        EXPECT_EQ (e.medianHalfWidth[(size_t) c.bin], c.median);
        EXPECT_EQ (e.maxHalfWidth[(size_t) c.bin], c.maximum);
    }
}

TEST (DetailMapping, UnpreparedEngineHasNoTablesToWrite)
{
    HushwardenEngine e;
    e.detailTilt = 1.0f;
    // With no prepare the tables stay empty, and referenceOffsetDb stays 4 despite the tilt.
    e.updateResolution();
    EXPECT_TRUE (e.medianHalfWidth.empty());
    EXPECT_EQ (e.referenceOffsetDb, 4.0f);
}

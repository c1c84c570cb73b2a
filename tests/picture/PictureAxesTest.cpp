// The picture's axes and the cut scale's mapping: their fixed points and their edges.
#include "picture/PictureAxes.h"
#include "picture/CutScale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

using namespace Wembrix::UI;

namespace
{
// Sets the global cut scale range for one test and puts the saved value back when it leaves scope,
// so no test's range carries into the tests that run after it.
struct RangeScope
{
    explicit RangeScope (float r) : saved (cutScaleRange()) { cutScaleRange() = r; }
    ~RangeScope() { cutScaleRange() = saved; }
    float saved;
};
}  // namespace

TEST (PictureAxes, AmountScaleFixedPointsAndInverse)
{
    // Fixed points of the amount scale: 0, 12 and 24 dB land at about 0.583, 0.753 and 0.872; -24
    // dB is the bottom at 0, 12 x log2 (13) (about 44.4 dB) is the top at 1, and amounts beyond
    // either end clamp.
    EXPECT_NEAR (amountToUnit (0.0f), 0.583f, 5e-4f);
    EXPECT_NEAR (amountToUnit (12.0f), 0.753f, 5e-4f);
    EXPECT_NEAR (amountToUnit (24.0f), 0.872f, 5e-4f);
    EXPECT_EQ (amountToUnit (-24.0f), 0.0f);
    EXPECT_NEAR (amountToUnit (12.0f * std::log2 (13.0f)), 1.0f, 1e-6f);
    EXPECT_EQ (amountToUnit (-100.0f), 0.0f);
    EXPECT_EQ (amountToUnit (100.0f), 1.0f);

    // The inverse: unit 0 gives -24 dB, unit 1 gives the top amount, and units below 0 clamp to
    // -24 dB.
    EXPECT_NEAR (unitToAmount (0.0f), -24.0f, 1e-5f);
    EXPECT_NEAR (unitToAmount (1.0f), 12.0f * std::log2 (13.0f), 1e-4f);
    EXPECT_NEAR (unitToAmount (-3.0f), -24.0f, 1e-5f);
    // A round trip over the whole range in 0.37 dB steps must come back within 2e-3 dB.
    for (float dB = -24.0f; dB <= 44.4f; dB += 0.37f)
        EXPECT_NEAR (unitToAmount (amountToUnit (dB)), dB, 2e-3f) << dB;
}

TEST (PictureAxes, FrequencyAndLevelReachTheEdgesExactly)
{
    // Frequency is logarithmic from 40 Hz at the left edge to 16 kHz at the right; lower, higher
    // and NaN frequencies clamp to an edge. 800 Hz is half way because 800 / 40 and 16000 / 800
    // are both 20.
    const juce::Rectangle<float> area { 70.0f, 62.0f, 970.0f, 532.4f };
    EXPECT_EQ (frequencyToX (area, 40.0), 70.0f);
    EXPECT_EQ (frequencyToX (area, 16000.0), 70.0f + 970.0f);
    EXPECT_EQ (frequencyToX (area, 5.0), 70.0f);
    EXPECT_EQ (frequencyToX (area, 96000.0), 1040.0f);
    EXPECT_EQ (frequencyToX (area, std::numeric_limits<double>::quiet_NaN()), 70.0f);
    EXPECT_NEAR (frequencyToX (area, 800.0), 70.0f + 970.0f * 0.5f, 1e-3f);  // 40 x 20 is half way

    // Level runs from -12 dB at the area top to -66 dB at 2.2 c above the area bottom, linear in
    // dB, so -39 dB, the mean of -12 and -66, falls midway; louder and quieter levels clamp.
    const float c = 12.0f;
    const float bottom = area.getBottom() - 2.2f * c;
    EXPECT_FLOAT_EQ (levelToY (area, -66.0f, c), bottom);
    EXPECT_FLOAT_EQ (levelToY (area, -90.0f, c), bottom);
    EXPECT_FLOAT_EQ (levelToY (area, -12.0f, c), area.getY());
    EXPECT_FLOAT_EQ (levelToY (area, 0.0f, c), area.getY());
    EXPECT_FLOAT_EQ (levelToY (area, -39.0f, c), (bottom + area.getY()) / 2.0f);
}

TEST (PictureAxes, BandAreaAndAmountY)
{
    // At 1200 wide the band area starts at x 70, 270 below the plot top at 62, and ends 26.4 above
    // the 532.4-high area's bottom; at 2400 wide the top doubles to 664, so it scales with the
    // width.
    const auto b = bandArea (1200.0f);
    EXPECT_FLOAT_EQ (b.getX(), 70.0f);
    EXPECT_FLOAT_EQ (b.getY(), 62.0f + 270.0f);
    EXPECT_NEAR (b.getBottom(), 62.0f + 532.4f - 26.4f, 1e-3f);
    // 0 dB sits 58.3 % of the height up from the bottom, the same share amountToUnit (0) gives.
    EXPECT_NEAR (amountToY (1200.0f, 0.0f), b.getBottom() - 0.583f * b.getHeight(), 0.2f);
    EXPECT_FLOAT_EQ (bandArea (2400.0f).getY(), 2.0f * 332.0f);
    // Too small for a pixel: the area stays one pixel high and amounts map inside it.
    const auto tiny = bandArea (2.0f);
    EXPECT_EQ (tiny.getHeight(), 1.0f);
    EXPECT_GE (amountToY (2.0f, 44.0f), tiny.getY());
    EXPECT_LE (amountToY (2.0f, -24.0f), tiny.getBottom());
}

TEST (CutScaleMapping, TableAtRange71)
{
    // At range 71 a cut maps to log1p (cut / 6) / log1p (71 / 6); for 6 dB that is 0.6931 / 2.552
    // = 0.2716. Cuts past the range give 1; zero and negative cuts give 0.
    const RangeScope range (71.0f);
    const struct
    {
        float cut, unit;
    } table[] = { { 0.25f, 0.016f }, { 0.5f, 0.0314f },  { 1.0f, 0.0604f },  { 3.0f, 0.1589f },
                  { 6.0f, 0.2716f }, { 12.0f, 0.4305f }, { 24.0f, 0.6306f }, { 36.0f, 0.7625f },
                  { 71.0f, 1.0f },   { 200.0f, 1.0f },   { -5.0f, 0.0f },    { 0.0f, 0.0f } };
    for (const auto& row : table)
        EXPECT_NEAR (cutToUnit (row.cut), row.unit, 5e-4f) << row.cut;
    EXPECT_EQ (cutToUnit (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (CutScaleMapping, RangeBelowOneCountsAsOne)
{
    // A range of 0 is used as 1, so a 1 dB cut fills the scale and 0.5 dB takes the log1p share
    // against 1.
    const RangeScope range (0.0f);
    EXPECT_EQ (cutToUnit (1.0f), 1.0f);
    EXPECT_NEAR (cutToUnit (0.5f), std::log1p (0.5f / 6.0f) / std::log1p (1.0f / 6.0f), 1e-6f);
}

TEST (CutScaleMapping, UnitsMadeOnceAreTheFormulaBitForBit)
{
    // A paint maps every column's depths with one CutUnits: the same floats as the formula each time.
    std::mt19937 random (39);
    // Stored ranges include 0, below one, and 200, beyond the table; r is the range the mapping
    // actually uses.
    for (const float stored : { 0.0f, 1.0f, 23.7f, 71.0f, 200.5f })
    {
        const RangeScope range (stored);
        const float r = std::max (1.0f, stored);
        // Built after the scope has set the range, so it maps against that range.
        const CutUnits toUnit;
        // Edge inputs (zero, negative, exactly r, above r, NaN, infinity), then 2000 random depths
        // from -1 to 1.2 r so that both clamps are exercised.
        std::vector<float> depths { 0.0f,
                                    -1.0f,
                                    0.25f,
                                    0.5f,
                                    r,
                                    r + 1.0f,
                                    std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity() };
        for (int i = 0; i < 2000; ++i)
            depths.push_back (std::uniform_real_distribution<float> (-1.0f, 1.2f * r) (random));
        for (const float cut : depths)
        {
            // NaN > 0 is false, so NaN falls to 0, and infinity clamps to r.
            const float clamped = cut > 0.0f ? std::min (cut, r) : 0.0f;
            const float expected = std::log1p (clamped / 6.0f) / std::log1p (r / 6.0f);
            // Comparing bit patterns fails even on a one-ulp difference or a differing sign of
            // zero, which is stricter than EXPECT_FLOAT_EQ.
            EXPECT_EQ (std::bit_cast<uint32_t> (toUnit (cut)), std::bit_cast<uint32_t> (expected))
                << stored << " " << cut;
            EXPECT_EQ (std::bit_cast<uint32_t> (cutToUnit (cut)), std::bit_cast<uint32_t> (expected));
        }
    }
}

TEST (CutScaleMapping, CutAreaAndLabelBoxes)
{
    const RangeScope range (71.0f);
    // At 1200 wide with c = 12, the cut area starts 36 below the plot top and ends 26.4 above the
    // plot bottom.
    const auto plot = pictureBounds (1200.0f);
    const float c = 12.0f;
    const auto area = cutArea (plot, c);
    EXPECT_FLOAT_EQ (area.getY(), plot.getY() + 36.0f);
    EXPECT_NEAR (area.getBottom(), plot.getBottom() - 26.4f, 1e-3f);
    // A zero cut's label is centred 3 c below the plot top, 48 x 19.2 units, ending 22 units right.
    const auto zero = scaleTextArea (plot, c, 0.0f);
    // 3 c is 36, so a zero cut's label is centred on the cut area's top.
    EXPECT_FLOAT_EQ (zero.getCentreY(), plot.getY() + 3.0f * c);
    EXPECT_FLOAT_EQ (zero.getWidth(), 48.0f);
    EXPECT_FLOAT_EQ (zero.getHeight(), 19.2f);
    EXPECT_FLOAT_EQ (zero.getRight(), plot.getRight() + 22.0f);
    // The deepest cut of the scale sits 2.2 c above the plot bottom.
    EXPECT_NEAR (scaleTextArea (plot, c, 71.0f).getCentreY(), plot.getBottom() - 2.2f * c, 1e-3f);
    // -3, -12 and -36 at 15.9 %, 43.1 % and 76.3 % of the cut area below its top.
    for (const auto& [cut, share] : { std::pair { 3.0f, 0.159f }, { 12.0f, 0.431f }, { 36.0f, 0.763f } })
        EXPECT_NEAR ((scaleTextArea (plot, c, cut).getCentreY() - area.getY()) / area.getHeight(), share, 1e-3f);
}

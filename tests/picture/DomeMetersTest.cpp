// The DOME meter column drawn without an editor: the loudness target line, the integrated dashes,
// peak ticks and clip marks, the faint band over the left bar, and the cached layers.
#include "picture/DomeMeters.h"
#include "picture/MeterLayout.h"
#include "picture/MeterTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix::UI;
using namespace Wembrix::Testing;

namespace
{
const auto layout = meterLayout ({ 1080.0f, 62.0f, 96.0f, 544.0f }, 12.0f);
const juce::Colour clipRed { 0xffff6568 };

// The rows of column x holding ink of colour.
std::vector<int> rowsOf (const juce::Image& image, int x, juce::Colour colour, int tolerance = 8)
{
    std::vector<int> rows;
    for (int y = (int) layout.barArea.getY() - 4; y < (int) layout.barArea.getBottom() + 4; ++y)
        if (pixelsNear (image, { x, y, 1, 1 }, colour, tolerance) > 0)
            rows.push_back (y);
    return rows;
}
}  // namespace

TEST (DomeMeters, TargetLineAt46Of60AndIntegratedDashes)
{
    MeterRig rig;
    auto f = quietFrame (1000.0, false);
    f.reading.target = -14.0f;
    f.reading.integrated = -100.0f;
    const auto colour5 = f.look.palette.accentDeep;
    // Left of the right bar only the target line reaches; right of it also the dashes.
    const int lineX = (int) (layout.rightBar.getX() - 0.3f * 12.0f);
    const int dashX = (int) (layout.rightBar.getRight() + 0.1f * 12.0f);

    auto image = rig.paint (f);
    const float targetY = layout.barArea.getBottom() - layout.barArea.getHeight() * 46.0f / 60.0f;
    const auto rows = rowsOf (image, lineX, colour5);
    ASSERT_FALSE (rows.empty());
    EXPECT_NEAR ((rows.front() + rows.back() + 1) / 2.0f, targetY, 1.0f);
    EXPECT_EQ (rowsOf (image, dashX, colour5), rows);  // integrated -100: no dashes

    f.reading.integrated = -30.0f;
    image = rig.paint (f);
    const auto dashRows = rowsOf (image, dashX, colour5);
    EXPECT_GT (dashRows.size(), rows.size());
    const float dashY = meterY (layout.barArea, -30.0f);
    EXPECT_TRUE (std::find (dashRows.begin(), dashRows.end(), (int) dashY) != dashRows.end());
}

TEST (DomeMeters, TargetLineIsPointTwentyEightCHigh)
{
    // The line is max(1, 0.28 c) high at alpha 0.95: the alpha summed down a column through it,
    // left of the right bar where nothing else is drawn within a few pixels, tells its height.
    for (const float width : { 1200.0f, 2400.0f, 300.0f })
    {
        MeterRig rig;
        auto f = quietFrame (1000.0, false, width);
        f.reading.target = -14.0f;
        f.reading.integrated = -100.0f;
        const float c = width / 100.0f;
        const auto at = meterLayout (meterColumnRect (width), c);
        const int x = (int) (at.rightBar.getX() - 0.3f * c);
        const float y = meterY (at.barArea, -14.0f);
        const auto image = rig.paint (f);
        double alpha = 0.0;
        for (int row = (int) (y - 0.14f * c) - 3; row <= (int) (y + 0.14f * c) + 3; ++row)
            alpha += image.getPixelAt (x, row).getAlpha() / 255.0;
        EXPECT_NEAR (alpha / 0.95, std::max (1.0f, 0.28f * c), 0.1) << width;
    }
}

TEST (DomeMeters, PeakTicksClipMarksAndQuietPeaks)
{
    MeterRig rig;
    auto f = quietFrame (1000.0, false);
    f.reading.peakDbLeft = -10.0f;
    f.reading.peakDbRight = -60.0f;  // at -60: no tick
    const auto accent = f.look.palette.accent;
    const int leftX = (int) layout.leftBar.getX() + 1, rightX = (int) layout.leftBar.getRight() - 2;

    auto image = rig.paint (f);
    const auto tick = rowsOf (image, leftX, accent, 12);
    ASSERT_FALSE (tick.empty());
    EXPECT_NEAR (tick.front(), meterY (layout.barArea, -10.0f) - 1, 1);
    EXPECT_TRUE (rowsOf (image, rightX, accent, 12).empty());

    // The clip latch: both halves get the red clip mark at their top, ticks turn red.
    f.reading.clipLatched = true;
    f.reading.peakDbRight = -20.0f;
    image = rig.paint (f);
    for (const int x : { leftX, rightX })
    {
        const auto red = rowsOf (image, x, clipRed, 12);
        ASSERT_GE (red.size(), 3u) << x;
        EXPECT_NEAR (red.front(), layout.barArea.getY(), 1.0f) << x;
        EXPECT_TRUE (rowsOf (image, x, accent, 12).empty()) << x;
    }
}

TEST (DomeMeters, FaintBandOnlyWhileThePeakIsAboveBothRms)
{
    const auto band = [] (float peak, float left, float right)
    {
        DomeLevels levels;
        levels.barArea = layout.barArea;
        levels.leftBar = layout.leftBar;
        levels.peak = peak;
        levels.rmsLeft = left;
        levels.rmsRight = right;
        const auto image =
            drawnImage (1200, 786, [&] (juce::Graphics& g) { paintMeterLevels (g, levels, MeterFade::falling); });
        // Between the peak and the louder RMS, in the gap between the halves (no segments there).
        const int x = (int) layout.leftBar.getCentreX();
        return inkCount (image, 0, { x, (int) meterY (layout.barArea, -12.0f), 1, 20 });
    };
    EXPECT_GT (band (-6.0f, -30.0f, -20.0f), 0);
    EXPECT_EQ (band (-6.0f, -30.0f, -5.0f), 0);
    EXPECT_EQ (band (-61.0f, -120.0f, -120.0f), 0);
}

TEST (DomeMeters, LevelLayersFollowOnlySteps)
{
    MeterRig rig;
    auto f = quietFrame (1000.0, false);
    f.reading.rmsDbLeft = f.reading.rmsDbRight = -20.0f;
    f.reading.shortTerm = -18.0f;
    const auto first = rig.paint (f);
    EXPECT_EQ (rig.column.dome.levelRenders, 1);
    EXPECT_EQ (rig.column.dome.staticLayer.renders, 1);
    // The same values, or a move below the 0.05 dB step, render nothing; a step renders both.
    f.now += 16.0;
    const auto second = rig.paint (f);
    f.now += 300.0;
    f.reading.shortTerm = -18.02f;
    rig.paint (f);
    EXPECT_EQ (rig.column.dome.levelRenders, 1);
    f.reading.shortTerm = -17.0f;
    rig.paint (f);
    EXPECT_EQ (rig.column.dome.levelRenders, 2);
    EXPECT_EQ (rig.column.dome.staticLayer.renders, 1);
    // Still input, still picture.
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 1060; x < 1200; ++x)
            ASSERT_EQ (first.getPixelAt (x, y), second.getPixelAt (x, y)) << x << " " << y;
    // The loudness bar shows the short-term loudness whatever the mode.
    EXPECT_EQ (rig.column.shown.shortTerm, -17.0f);
}

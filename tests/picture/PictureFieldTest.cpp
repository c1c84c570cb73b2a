// The picture field on fake curves and gains: what reaches each grid column, the readout and its
// hysteresis, the status line, the trails and the NEEDLE smoothing.
#include "picture/PictureField.h"
#include "FieldRig.h"
#include "look/SkinColours.h"
#include "picture/CutScale.h"
#include "picture/FieldTexts.h"
#include "picture/PictureAxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace Wembrix::UI;
using Wembrix::Testing::FieldRig;

namespace
{
// The 1680-column index holding hz.
int cutColumn (double hz) { return (int) std::floor (std::log (hz / 10.0) / std::log (2400.0) * 1680.0); }
}  // namespace

// The cell is the pitch in physical pixels, rounded. 1200 wide at scale 1.5: 1.5 pixels round to
// 2, the pitch is 2 / 1.5 = 1.333 units, and 970 / 1.333 = 727.5 gives 728 columns; at 2400 wide
// the 2-unit pitch keeps 970 columns.
TEST (PictureField, GridGeometryFollowsScaleAndWidth)
{
    struct Row
    {
        float width, scale;
        int cell;
        float pitch;
        int columns;
    } rows[] = { { 1200.0f, 1.0f, 1, 1.0f, 970 },
                 { 1200.0f, 2.0f, 2, 1.0f, 970 },
                 { 2400.0f, 1.0f, 2, 2.0f, 970 },
                 { 1200.0f, 1.5f, 2, 2.0f / 1.5f, 728 } };  // 1.5 pixels round to 2 (ties to even)
    for (const auto& r : rows)
    {
        const auto plot = pictureBounds (r.width);
        const auto g = FieldGeometry::make (plot, plot.withTrimmedTop (270.0f * r.width / 1200.0f),
                                            std::max (1.0f, 0.936f * r.width / 1200.0f), r.scale, r.width);
        EXPECT_EQ (g.cellPixels, r.cell) << r.width << " " << r.scale;
        EXPECT_FLOAT_EQ (g.pitch, r.pitch);
        EXPECT_EQ (g.columns, r.columns);
        // Rows cover the plot height, rounded up; the cut area's top row is 36 units scaled by
        // width, over the pitch, rounded to even.
        EXPECT_EQ (g.rows, (int) std::ceil (plot.getHeight() / r.pitch));
        EXPECT_EQ (g.cutTopRow, nearestEven (36.0f * r.width / 1200.0f / r.pitch));
        EXPECT_FLOAT_EQ (g.floorY, plot.getBottom() - 26.4f * r.width / 1200.0f);
    }
}

TEST (PictureField, LevelsAboveTheAreaRiseToTheCutAreaTopAndNoFurther)
{
    const auto plot = pictureBounds (1200.0f);
    const auto g = FieldGeometry::make (plot, plot.withTrimmedTop (270.0f), 1.0f, 1.0f, 1200.0f);
    // -12 dB sits at the level area top 270 below the plot top; louder levels keep rising but stop
    // at the cut area top 36 below it; -66 dB and quieter rest on the floor.
    EXPECT_FLOAT_EQ (g.levelY (-12.0f), plot.getY() + 270.0f);
    EXPECT_LT (g.levelY (-6.0f), plot.getY() + 270.0f);
    EXPECT_FLOAT_EQ (g.levelY (100.0f), plot.getY() + 36.0f);
    EXPECT_FLOAT_EQ (g.levelY (-66.0f), g.floorY);
    EXPECT_FLOAT_EQ (g.levelY (-90.0f), g.floorY);
}

TEST (PictureField, BarRowsDropShallowAndShortBars)
{
    // Saved and restored by hand, as RangeScope does elsewhere.
    const float saved = cutScaleRange();
    cutScaleRange() = 71.0f;
    const auto plot = pictureBounds (1200.0f);
    const auto g = FieldGeometry::make (plot, plot.withTrimmedTop (270.0f), 1.0f, 1.0f, 1200.0f);
    // Cuts under 0.25 dB give no rows, and 0.3 dB would fill fewer than three rows, so it is
    // dropped as well; very deep cuts fill every cut row, and others take floor (cutRows x unit +
    // 0.25).
    EXPECT_EQ (g.barRows (0.24f), 0);
    EXPECT_EQ (g.barRows (0.3f), 0);  // faded in and under three rows
    EXPECT_EQ (g.barRows (100.0f), g.cutRows);
    EXPECT_EQ (g.barRows (12.0f), (int) std::floor ((float) g.cutRows * cutToUnit (12.0f) + 0.25f));
    cutScaleRange() = saved;
}

TEST (PictureField, ACutNarrowerThanAColumnKeepsItsFullDepth)
{
    for (const bool needle : { false, true })
    {
        FieldRig rig (needle);
        // One 1680-column at 9 kHz, where a grid column spans more than one of them.
        rig.cut[(size_t) cutColumn (9000.0)] = 12.0f;
        rig.measure (1000.0);
        EXPECT_FLOAT_EQ (rig.maxColumnCut(), 12.0f) << needle;
    }
}

TEST (PictureField, DeepestBinReadoutAndItsHysteresis)
{
    FieldRig rig (true);
    // Bin 100 reads 2343.75 Hz, so a bin spans 23.4375 Hz; the depth shows one decimal and the
    // frequency three figures in kHz.
    rig.gains[100] = -10.0f;
    rig.measure (1000.0);
    EXPECT_FLOAT_EQ (rig.field.deepestCutDb, 10.0f);
    EXPECT_FLOAT_EQ (rig.field.cutHz, 2343.75f);
    EXPECT_EQ (rig.field.cutText, "CUT 10.0 DB  2.34K");

    // A slightly deeper bin elsewhere: the readout stays while bin 100's column cuts within 1 dB.
    rig.gains[300] = -10.5f;
    // The deepest depth updates to 10.5, but the frequency stays on bin 100, whose column still
    // cuts 10 dB, within 1 dB of 10.5.
    rig.measure (1016.0);
    EXPECT_FLOAT_EQ (rig.field.deepestCutDb, 10.5f);
    EXPECT_EQ (rig.field.cutText, "CUT 10.5 DB  2.34K");
    // At 5 dB bin 100 falls more than 1 dB short, so the readout moves to bin 300: 300 x 23.4375 =
    // 7031.25 Hz, shown as 7.03K.
    rig.gains[100] = -5.0f;
    rig.measure (1032.0);
    EXPECT_EQ (rig.field.cutText, "CUT 10.5 DB  7.03K");

    // Below 16 kHz's bin: "> 16K" whatever the frequency; under 1 kHz whole Hz.
    rig.gains.fill (0.0f);
    // Bin 900 is 21093.75 Hz, past 16 kHz.
    rig.gains[900] = -6.0f;
    rig.measure (1048.0);
    EXPECT_EQ (rig.field.cutText, "CUT 6.0 DB  > 16K");
    rig.gains.fill (0.0f);
    // Bin 19 is 445.3 Hz, under 1 kHz, so it reads in whole Hz.
    rig.gains[19] = -6.0f;
    rig.measure (1064.0);
    EXPECT_EQ (rig.field.cutText, "CUT 6.0 DB  445");

    // 0.46 dB reads 0.5 but names no frequency: the threshold tests the unrounded value.
    rig.gains.fill (0.0f);
    rig.gains[200] = -0.46f;
    rig.measure (1080.0);
    EXPECT_EQ (rig.field.cutText, "CUT 0.5 DB");
    EXPECT_EQ (rig.field.cutHz, 0.0f);
}

TEST (PictureField, MixedCutAndDryStates)
{
    FieldRig rig (true);
    // Half mix of a -12 dB cut: 0.5 + 0.5 x 0.2512 = 0.6256, and 20 log10 of that is about -4.07
    // dB.
    rig.gains[100] = -12.0f;
    rig.in.mix = 0.5f;
    rig.measure (1000.0);
    EXPECT_NEAR (rig.field.deepestCutDb, 4.07f, 0.005f);

    // Bypassed, MIX at 0 or no fresh data: nothing counts as cut.
    for (int dry = 0; dry < 3; ++dry)
    {
        FieldRig d (true);
        d.gains[100] = -12.0f;
        // Case 0 is bypassed, case 1 is MIX at 0, case 2 has no fresh data; each reads no cut and
        // counts as dry.
        d.in.bypassed = dry == 0;
        d.in.mix = dry == 1 ? 0.0f : 1.0f;
        d.in.fresh = dry != 2;
        d.measure (1000.0);
        EXPECT_EQ (d.field.cutText, "CUT 0.0 DB") << dry;
        EXPECT_TRUE (d.field.dry);
    }
}

TEST (PictureField, StatusLinePrecedence)
{
    // Precedence by the rows: bypass over delta, delta over MIX 0; with audio and a seen spectrum
    // the line is empty; no audio wins over an unseen spectrum.
    struct Row
    {
        bool bypassed, delta;
        float mix;
        bool audio, seen;
        const char* text;
    } rows[] = {
        { true, true, 0.0f, true, true, "BYPASSED / DRY" },
        { false, true, 0.0f, true, true, "DELTA / REMOVED AUDIO" },
        { false, false, 0.0f, true, true, "DRY / MIX 0 %" },
        { false, false, 1.0f, true, true, "" },
        { false, false, 1.0f, true, false, "NO INPUT" },
        { false, false, 1.0f, false, true, "WAITING FOR AUDIO" },
        { false, false, 0.3f, false, false, "WAITING FOR AUDIO" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (statusLineText (r.bypassed, r.delta, r.mix, r.audio, r.seen), juce::String (r.text)) << r.text;

    // Through the field: a spectrum above -65 dB is seen; the floor is not.
    FieldRig rig (true);
    // The rig's default spectrum counts as seen; -70 dB is under the -65 dB threshold.
    rig.measure (1000.0);
    EXPECT_EQ (rig.field.statusText, "");
    rig.level.fill (-70.0f);
    rig.measure (1016.0);
    EXPECT_EQ (rig.field.statusText, "NO INPUT");
}

TEST (PictureField, TrailsFallAtTheirRatesStandStillFrozenAndClearWhenDry)
{
    // DOME trails: with a 1000 ms gap counted as 500 ms, the hold falls from 20 to 17 (6 dB/s) and
    // the ghost from 20 to 19.25 (1.5 dB/s).
    FieldRig rig (false);
    rig.cut.fill (20.0f);
    rig.measure (1000.0);
    rig.cut.fill (0.0f);
    // A second between paints counts as half a second.
    rig.measure (2000.0);
    EXPECT_FLOAT_EQ (rig.field.columnHold[10], 17.0f);
    EXPECT_FLOAT_EQ (rig.field.columnGhost[10], 19.25f);
    EXPECT_TRUE (rig.field.cutMoving);

    // While frozen the ghost stands still, and the cut no longer counts as moving.
    rig.in.frozen = true;
    rig.measure (2500.0);
    EXPECT_FLOAT_EQ (rig.field.columnGhost[10], 19.25f);
    EXPECT_FALSE (rig.field.cutMoving);
    // The paint time was still recorded: unfreezing does not jump.
    rig.in.frozen = false;
    // 100 ms after unfreezing, the ghost falls 1.5 dB/s x 0.1 s = 0.15 dB.
    rig.measure (2600.0);
    EXPECT_NEAR (rig.field.columnGhost[10], 19.25f - 0.15f, 1e-4f);

    // Without fresh data and with the dry fade at 0, both trails clear to zero.
    rig.in.fresh = false;
    rig.in.dryFade = 0.0f;
    rig.measure (2616.0);
    EXPECT_EQ (rig.field.columnGhost[10], 0.0f);
    EXPECT_EQ (rig.field.columnHold[10], 0.0f);
}

TEST (PictureField, NeedleSpreadsOnlyRealPeaks)
{
    // The 1680-column at the middle of grid column k, for a column k of a 1200-wide field.
    FieldRig probe (true);
    probe.measure (1000.0);
    const auto& grid = probe.field.geometry();
    const int k = 600;
    // The geometric mean of the column's edge frequencies, the middle on the log axis.
    const double mid = std::sqrt (grid.columnLowHz (k) * grid.columnHighHz (k));

    // 0.2 dB, under 0.25, is smoothed below its peak; 0.3 and 6 dB keep their full depth.
    for (const float peak : { 0.2f, 0.3f, 6.0f })
    {
        FieldRig rig (true);
        rig.cut[(size_t) cutColumn (mid)] = peak;
        rig.measure (1000.0);
        const float top = rig.maxColumnCut();
        if (peak < 0.25f)
            EXPECT_LT (top, peak) << peak;  // smoothed, not spread
        else
            EXPECT_FLOAT_EQ (top, peak) << peak;
    }
}

TEST (PictureField, NeedleColumnDataOnlyInNeedle)
{
    // NEEDLE gives one column entry and one analysis point per grid column, on the same floor as
    // the geometry; DOME gives no NEEDLE columns.
    FieldRig needle (true);
    needle.cut[(size_t) cutColumn (3000.0)] = 24.0f;
    needle.measure (1000.0);
    const auto& columns = needle.field.needleColumns();
    EXPECT_EQ (columns.columns, needle.field.geometry().columns);
    EXPECT_EQ (needle.field.analysisPointCount(), columns.columns);
    const auto top = std::max_element (columns.cutLength.begin(), columns.cutLength.end());
    EXPECT_GT (*top, 0.0f);
    EXPECT_FLOAT_EQ (columns.floorY, needle.field.geometry().floorY);

    FieldRig dome (false);
    dome.measure (1000.0);
    EXPECT_EQ (dome.field.needleColumns().columns, 0);
}

TEST (PictureField, FourColumnsOrFewerSkipTheNeedleSmoothing)
{
    // A field 4 wide has at most four columns; the smoothing is skipped, so a lone 0.3 dB peak
    // stays whole.
    FieldRig rig (true, 4.0f);
    ASSERT_LE (rig.field.geometry().columns, 4);
    rig.cut.fill (0.0f);
    rig.cut[(size_t) cutColumn (1000.0)] = 0.3f;
    rig.measure (1000.0);
    EXPECT_LE (rig.field.geometry().columns, 4);
    EXPECT_FLOAT_EQ (rig.maxColumnCut(), 0.3f);
}

TEST (PictureField, ColumnsSampleBothCurvesAtTheirEdgesThroughGeometryChanges)
{
    // One field reused through changing grids (its column placement is kept per grid): DOME against
    // the curves sampled at each column's edge frequencies, NEEDLE against a fresh field.
    struct Grid
    {
        float width, scale, widen = 0.0f;  // widen: the plot a part of a column wider or narrower
    };
    const Grid grids[] = { { 1200, 1 }, { 1200, 1, -0.3f }, { 1200, 2 }, { 1000, 1 },
                           { 2400, 1 }, { 1200, 1.5f },     { 1200, 1 }, { 1000, 2 } };
    std::mt19937 random (3);
    std::uniform_real_distribution<float> levelDb (-80.0f, -5.0f), cutDb (0.0f, 1.0f);
    for (bool needle : { false, true })
    {
        // One field lives through every grid and is compared exactly with a field built fresh for
        // that grid, so the placement it keeps must never go stale.
        FieldRig reused (needle);
        for (const auto& grid : grids)
            for (int round = 0; round < 3; ++round)
            {
                FieldRig fresh (needle, grid.width);
                for (auto& v : fresh.level)
                    v = levelDb (random);
                for (auto& v : fresh.cut)
                    v = std::pow (cutDb (random), 8.0f) * 30.0f;
                fresh.in.physicalScale = grid.scale;
                fresh.in.plot = fresh.in.plot.withWidth (fresh.in.plot.getWidth() + grid.widen);
                reused.level = fresh.level;
                reused.cut = fresh.cut;
                reused.in.plot = fresh.in.plot;
                reused.in.levelArea = fresh.in.levelArea;
                reused.in.dotPitch = fresh.in.dotPitch;
                reused.in.editorWidth = grid.width;
                reused.in.physicalScale = grid.scale;
                fresh.measure (1000.0);
                reused.measure (1000.0);
                const auto& geometry = reused.field.geometry();
                ASSERT_EQ (geometry.columns, fresh.field.geometry().columns);
                EXPECT_EQ (reused.field.columnCut, fresh.field.columnCut) << grid.width << " " << grid.scale;
                EXPECT_EQ (reused.field.columnRow, fresh.field.columnRow);
                EXPECT_EQ (reused.field.columnLevel, fresh.field.columnLevel);
                // NEEDLE is only compared with the fresh field.
                if (needle)
                    continue;
                for (int k = 0; k < geometry.columns; ++k)
                {
                    // In DOME a column takes the quieter level of the 420-point curve at its two
                    // edges, and the deeper cut at the edges and in every 1680-column strictly
                    // between them.
                    const double f0 = geometry.columnLowHz (k), f1 = geometry.columnHighHz (k);
                    const float level = std::min (sampleLogCurve (reused.level.data(), 420, f1, false),
                                                  sampleLogCurve (reused.level.data(), 420, f0, false));
                    float cut = std::max (sampleLogCurve (reused.cut.data(), 1680, f1, false),
                                          sampleLogCurve (reused.cut.data(), 1680, f0, false));
                    // Starts after the column holding f0 and stops at f1's column, capped at 1679,
                    // the last index.
                    for (int j = cutColumn (f0) + 1; j <= std::min (cutColumn (f1), 1679); ++j)
                        cut = std::max (cut, reused.cut[(size_t) j]);
                    ASSERT_EQ (reused.field.columnCut[(size_t) k], cut) << "column " << k;
                    // The row is that of the column's quieter edge level.
                    ASSERT_EQ (reused.field.columnRow[(size_t) k], geometry.rowOf (geometry.levelY (level)));
                }
            }
    }
}

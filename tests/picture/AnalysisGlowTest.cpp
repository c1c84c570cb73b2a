// The analysis glow on the dot canvas: level bars, the ordered dissolve of the delta display, the
// cut curtain's cap, and nothing without columns.
#include "picture/AnalysisGlow.h"
#include "LayerTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
// Builds uniform columns, one per 4 units of plot width (truncated). Every level sits 200 above a
// floor that is 30 above the plot's bottom, and peaks sit on the floor. There is no ghost, and cut
// length and depth are the same everywhere, so layer contents depend only on the look and the cut.
UI::NeedleColumns flatColumns (juce::Rectangle<float> plot, float cutLength, float cutDb)
{
    UI::NeedleColumns n;
    n.plot = plot;
    n.pitch = 4.0f;
    n.columns = (int) (plot.getWidth() / n.pitch);
    n.floorY = plot.getBottom() - 30.0f;
    n.cutTopY = plot.getY() + 40.0f;
    n.levelY.assign ((size_t) n.columns, n.floorY - 200.0f);
    n.peakY.assign ((size_t) n.columns, n.floorY);
    n.cutLength.assign ((size_t) n.columns, cutLength);
    n.cutDb.assign ((size_t) n.columns, cutDb);
    n.ghostLength.assign ((size_t) n.columns, 0.0f);
    return n;
}

struct LayerCells
{
    int lit = 0;
    float highest = 0.0f;
};

// Counts the cells above zero on one layer and keeps the brightest value, which stays 0 when
// nothing is lit.
LayerCells cellsOf (const UI::PixelGrid& grid, int layer)
{
    LayerCells out;
    for (int y = 0; y < grid.rows(); ++y)
        for (int x = 0; x < grid.columns(); ++x)
            if (const float v = grid.valueAt (layer, x, y); v > 0.0f)
            {
                ++out.lit;
                out.highest = std::max (out.highest, v);
            }
    return out;
}
}  // namespace

TEST (AnalysisGlow, DeltaDisplayDissolvesBarsInBayerOrder)
{
    for (const float delta : { 0.0f, 0.5f, 1.0f })
    {
        LayerRig rig;
        UI::AnalysisGlowLook look;
        look.delta = delta;
        UI::paintAnalysisLayer (rig.grid, flatColumns (rig.frame.plot, 0.0f, 0.0f), look, rig.look.skin);
        const bool transition = delta > 0.0f && delta < 1.0f;
        // Without a transition there are three layers: level, ghost and cut. A delta strictly
        // between 0 and 1 adds one more layer for the dimmed cells.
        ASSERT_EQ (rig.grid.layerCount(), transition ? 4 : 3);
        const auto level = cellsOf (rig.grid, 0);
        if (! transition)
        {
            // Full delta keeps every cell on the level layer at 0.22 of its value.
            EXPECT_GT (level.lit, 1000);
            EXPECT_NEAR (level.highest, delta >= 1.0f ? 0.22f * 0.95f : 0.95f, 1e-5f);
            continue;
        }
        const auto dim = cellsOf (rig.grid, 1);
        // At delta 0.5 the dissolve should move about half of the lit cells to the dim layer,
        // within 5 percent.
        const float share = (float) dim.lit / (float) (dim.lit + level.lit);
        EXPECT_NEAR (share, 0.5f, 0.05f);
        EXPECT_LE (dim.highest, 0.22f * 0.95f + 1e-5f);
    }
}

TEST (AnalysisGlow, NoColumnsAddsNoLayer)
{
    LayerRig rig;
    auto columns = flatColumns (rig.frame.plot, 10.0f, 3.0f);
    // Only the count is set to 0 while the vectors stay filled, so the count alone decides that
    // nothing is painted.
    columns.columns = 0;
    UI::paintAnalysisLayer (rig.grid, columns, {}, rig.look.skin);
    EXPECT_EQ (rig.grid.layerCount(), 0);
}

TEST (AnalysisGlow, OnlyCutsOfHalfADecibelGetTheBrightCap)
{
    // 0.4 and 0.6 dB bracket the half-decibel cap threshold. Both cuts are 40 long, so the cut
    // layer is lit in either case.
    for (const auto& [cutDb, capped] : { std::pair { 0.4f, false }, std::pair { 0.6f, true } })
    {
        LayerRig rig;
        UI::paintAnalysisLayer (rig.grid, flatColumns (rig.frame.plot, 40.0f, cutDb), {}, rig.look.skin);
        const auto cut = cellsOf (rig.grid, 2);  // level, ghost, cut with no delta
        EXPECT_GT (cut.lit, 0);
        EXPECT_EQ (cut.highest >= 0.95f, capped) << cutDb;
    }
    // A cut of half a pixel or less draws nothing.
    LayerRig rig;
    UI::paintAnalysisLayer (rig.grid, flatColumns (rig.frame.plot, 0.5f, 3.0f), {}, rig.look.skin);
    EXPECT_EQ (cellsOf (rig.grid, 2).lit, 0);
}

TEST (AnalysisGlow, DeltaDisplayBeforeItsFirstStepFollowsTheSwitch)
{
    // A negative delta means no step has been taken yet, so the switch decides: 1 when on, 0 when
    // off. Any other value passes through unchanged.
    EXPECT_EQ (UI::analysisDelta (-1.0f, true), 1.0f);
    EXPECT_EQ (UI::analysisDelta (-1.0f, false), 0.0f);
    EXPECT_EQ (UI::analysisDelta (0.3f, true), 0.3f);
}

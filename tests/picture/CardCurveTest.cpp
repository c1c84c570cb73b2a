// The preset card's band curve: the curtain hangs from its top line at every editor width, so that
// the floor line under a cut is drawn where the curve has nothing to hang.
#include "picture/CardCurve.h"
#include "look/SkinColours.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace Wembrix;
using namespace Wembrix::UI;

TEST (CardCurve, TheFloorLineUnderALowCutIsDrawnAtEveryWidth)
{
    // A LOW CUT at 600 Hz and a bell at 5 kHz, as the browser's card draws them: the curve from 740
    // to 1040 units, its top at 218 units, on a canvas over (732, 210, 316 x 98) units.
    std::array<DSP::WorkBand, DSP::workBandCount> bands {};
    bands[0] = Testing::makeBand (600.0f, 0.0f, 1.6f, DSP::WorkBand::lowCut, DSP::WorkBand::stereo);
    bands[1] = Testing::makeBand (5000.0f, 2.0f, 1.6f, DSP::WorkBand::bell, DSP::WorkBand::stereo);
    const LookColours look;
    for (const int width : { 1000, 1200, 2400 })
        for (const float scale : { 1.0f, 2.0f })
        {
            const float u = (float) width / 1200.0f;
            PixelGrid grid;
            grid.begin ({ 732.0f * u, 210.0f * u, 316.0f * u, 98.0f * u }, scale, (float) width / 100.0f, look.skin);
            CardCurve curve;
            curve.left = 740.0f * u;
            curve.right = 1040.0f * u;
            curve.bands = bands.data();
            curve.unit = u;
            curve.top = 218.0f * u;
            curve.layer = grid.addLayer (look.skin.skinAmber, 1.6f);
            paintCardCurve (grid, curve.left, curve.right, curve);

            // Below the cut (to 300 Hz) every column has a bright cell within one cell of the top
            // line, and nothing deeper than the line.
            const float cell = (float) grid.cellSize() / grid.scale();
            const float cutEnd =
                curve.left + (curve.right - curve.left) * (float) (std::log (300.0 / 40.0) / std::log (400.0));
            int columns = 0;
            for (int column = 0; column < grid.columns(); ++column)
            {
                const float x = ((float) (grid.cellOriginX() + column) + 0.5f) * cell;
                if (x < curve.left || x >= cutEnd)
                    continue;
                ++columns;
                int lit = 0, deep = 0;
                for (int row = 0; row < grid.rows(); ++row)
                {
                    const float y = ((float) (grid.cellOriginY() + row) + 0.5f) * cell;
                    if (grid.valueAt (curve.layer, column, row) < 0.9f)
                        continue;
                    (y - curve.top <= cell ? lit : deep) += 1;
                }
                EXPECT_GE (lit, 1) << width << " x" << scale << " column " << column;
                EXPECT_EQ (deep, 0) << width << " x" << scale << " column " << column;
            }
            EXPECT_GT (columns, 20) << width;
        }
}

// Where bands sit on the picture: the plot, the two axes and their inverses, band heights by
// shape, and which handle a point hits.
#include "editor/BandGeometry.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using Testing::makeBand;

TEST (BandGeometry, PlotAndAxes)
{
    // At 1200 wide the plot is 970 by 532.4 at (70, 62), and doubling the width to 2400 doubles
    // its width to 1940; a zero width still gives a height of 1.
    const auto plot = BandGeometry::pictureBounds (1200.0f);
    EXPECT_FLOAT_EQ (plot.getX(), 70.0f);
    EXPECT_FLOAT_EQ (plot.getY(), 62.0f);
    EXPECT_FLOAT_EQ (plot.getWidth(), 970.0f);
    EXPECT_FLOAT_EQ (plot.getHeight(), 532.4f);
    EXPECT_FLOAT_EQ (BandGeometry::pictureBounds (2400.0f).getWidth(), 1940.0f);
    EXPECT_FLOAT_EQ (BandGeometry::pictureBounds (0.0f).getHeight(), 1.0f);

    const auto area = BandGeometry::bandArea (1200.0f);
    // The band area starts 270 units below the plot's top and ends 26.4 units above its bottom.
    EXPECT_FLOAT_EQ (area.getY(), 62.0f + 270.0f);
    EXPECT_NEAR (area.getBottom(), 62.0f + 532.4f - 26.4f, 1e-3f);

    // Amounts are clamped at both ends: -30 dB gives 0 and 100 dB gives 1.
    EXPECT_NEAR (BandGeometry::amountToUnit (0.0f), 0.583f, 5e-4f);
    EXPECT_NEAR (BandGeometry::amountToUnit (12.0f), 0.753f, 5e-4f);
    EXPECT_FLOAT_EQ (BandGeometry::amountToUnit (-30.0f), 0.0f);
    EXPECT_FLOAT_EQ (BandGeometry::amountToUnit (100.0f), 1.0f);
    // Each amount sent through amountToY and back through yToBandDb must come back within 2e-3 dB,
    // from -24 dB up to 44.4 dB in 3.7 dB steps.
    for (float dB = -24.0f; dB <= 44.4f; dB += 3.7f)
        EXPECT_NEAR (BandGeometry::yToBandDb (1200.0f, BandGeometry::amountToY (1200.0f, dB)), dB, 2e-3f) << dB;

    // The frequency axis is logarithmic, from 40 Hz at x 70 to 16000 Hz at x 1040, a factor of 400
    // over 970 units; 5 Hz and points outside the plot clamp to the ends.
    EXPECT_FLOAT_EQ (BandGeometry::xForFrequency (1200.0f, 40.0), 70.0f);
    EXPECT_FLOAT_EQ (BandGeometry::xForFrequency (1200.0f, 16000.0), 1040.0f);
    EXPECT_FLOAT_EQ (BandGeometry::xForFrequency (1200.0f, 5.0), 70.0f);
    EXPECT_FLOAT_EQ (BandGeometry::frequencyAtX (1200.0f, 0.0f), 40.0f);
    EXPECT_FLOAT_EQ (BandGeometry::frequencyAtX (1200.0f, 2000.0f), 16000.0f);
    EXPECT_NEAR (BandGeometry::frequencyAtX (1200.0f, BandGeometry::xForFrequency (1200.0f, 1234.0)), 1234.0f, 0.05f);
}

TEST (BandGeometry, HeightsByShape)
{
    struct Case
    {
        int shape;
        float weight, dB;
    };
    // For a bell, weight 2 gives a gain of 1 + 1.5 x 2 = 4, which is 12 x log2 4 = 24 dB.
    const float bell2 = 12.0f * std::log2 (4.0f);  // weight 2: 1 + 1.5 x 2
    const Case cases[] = {
        { DSP::WorkBand::lowCut, 5.0f, 0.0f },  // a cut sits at 0 dB whatever its weight
        { DSP::WorkBand::highCut, -1.0f, 0.0f },
        { DSP::WorkBand::lowShelf, 4.0f, 12.0f * std::log2 (4.0f) },  // 1 + 0.75 x 4
        { DSP::WorkBand::highShelf, -0.5f, 12.0f * std::log2 (0.75f) },
        { DSP::WorkBand::lowShelf, -1.0f, -12.0f },
        { DSP::WorkBand::bell, 2.0f, bell2 },
        { DSP::WorkBand::bell, -1.0f, -24.0f },
    };
    for (const auto& c : cases)
    {
        const auto band = makeBand (500.0f, c.weight, 1.6f, c.shape);
        EXPECT_NEAR (BandGeometry::bandHeightDb (band), c.dB, 1e-4f) << c.shape << " " << c.weight;
        // A cut always sits at 0 dB whatever its weight, so its height cannot be turned back into
        // a weight.
        if (! band.isCutShape())
        {
            EXPECT_NEAR (BandGeometry::weightForHeight (c.shape, c.dB), c.weight, 1e-4f) << c.shape << " " << c.weight;
        }
    }
}

TEST (BandGeometry, TheNearestHandleWinsAndTiesGoToTheLowerBand)
{
    WorkBands8 bands {};
    bands[3] = makeBand (1000.0f);
    // A factor of 400^(10/970) on the log axis moves this handle exactly 10 units right of band
    // 3's handle.
    bands[1] = makeBand (1000.0f * std::pow (400.0f, 10.0f / 970.0f));  // handles 10 units apart
    bands[6] = makeBand (200.0f, 1.0f);
    const auto a = BandGeometry::handlePosition (1200.0f, bands[3]);
    const auto b = BandGeometry::handlePosition (1200.0f, bands[1]);
    EXPECT_NEAR (b.x - a.x, 10.0f, 1e-3f);

    // This point is 2 units from band 3's handle and 8 from band 1's, so band 3 is the nearest.
    EXPECT_EQ (BandGeometry::handleAt (1200.0f, bands, a.translated (2.0f, 0.0f)), 3);
    EXPECT_EQ (BandGeometry::handleAt (1200.0f, bands, b.translated (-2.0f, 0.0f)), 1);
    auto tied = bands;
    // Bands 3 and 5 share one spot, and the lower index, 3, wins.
    tied[5] = tied[3];  // two handles on one spot: the lower band wins
    EXPECT_EQ (BandGeometry::handleAt (1200.0f, tied, a.translated (2.0f, 0.0f)), 3);
    tied[0] = tied[3];
    EXPECT_EQ (BandGeometry::handleAt (1200.0f, tied, a.translated (2.0f, 0.0f)), 0);
    // The box is 31.2 units square and half-open.
    EXPECT_EQ (BandGeometry::handleAt (1200.0f, bands, a.translated (-15.6f, 0.0f)), 3);
    // At 15.6 units to the left the point is still inside the box, and at 15.61 it is outside; at
    // 15.6 units to the right it is already outside, which is why the box counts as half-open.
    EXPECT_EQ (BandGeometry::handleAt (1200.0f, bands, a.translated (-15.61f, 0.0f)), -1);
    EXPECT_EQ (BandGeometry::handleAt (1200.0f, bands, b.translated (15.6f, 0.0f)), -1);
    // An empty band has no handle.
    const auto at1k = BandGeometry::handlePosition (1200.0f, makeBand (1000.0f));
    // A frequency of 0 empties a band, so only band 6 stays in the active mask.
    bands[3].hz = 0.0f;
    bands[1].hz = 0.0f;
    EXPECT_EQ (BandGeometry::handleAt (1200.0f, bands, at1k), -1);
    EXPECT_EQ (BandGeometry::activeMask (bands), 1 << 6);
}

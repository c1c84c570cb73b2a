// The display bands following the processor's bands: glides after the editor's own edits, jumps
// after the host's, the dragged band's own dot, fades in and out, and the band the picture draws.
#include "editor/DisplayBands.h"
#include "shell/ValueMappings.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using Testing::makeBand;

namespace
{
struct Follower
{
    DisplayBands8 records {};
    WorkBands8 bands {};
    std::array<BandAnimations, 8> animations {};

    void frame (double now, bool glideWindow, int active = -1)
    {
        syncDisplayBands (records, bands, { now, glideWindow, active }, animations);
    }
    const DisplayBand& operator[] (int i) const { return records[(size_t) i]; }
};
}  // namespace

TEST (DisplayBands, EditorChangesGlideAndHostChangesJump)
{
    Follower f;
    f.bands[0] = makeBand (100.0f);
    f.bands[1] = makeBand (1000.0f);
    f.frame (0.0, false);
    EXPECT_TRUE (f[0].initialised);
    EXPECT_FLOAT_EQ (f[0].presence, 1.0f);

    // Host automation: the dot is there at once.
    f.bands[1].hz = 2000.0f;
    f.frame (16.0, false);
    EXPECT_FLOAT_EQ (f[1].shown.hz, 2000.0f);
    EXPECT_FALSE (f[1].isMoving());

    // The editor's own change glides, even in octaves and eased: 200 Hz is passed where the ease-out
    // cubic reaches one half.
    f.bands[0].hz = 400.0f;
    f.bands[0].shape = DSP::WorkBand::lowShelf;
    f.frame (100.0, true);
    EXPECT_FLOAT_EQ (f[0].shown.hz, 100.0f);
    EXPECT_EQ (f[0].shown.shape, DSP::WorkBand::lowShelf);  // taken at once
    const double half = 200.0 * (1.0 - std::cbrt (0.5));
    f.frame (100.0 + half, true);
    EXPECT_NEAR (f[0].shown.hz, 200.0f, 0.01f);
    f.frame (299.0, false);  // the window closed, the same target: the glide runs on
    EXPECT_TRUE (f[0].isMoving());
    f.frame (300.0, false);
    EXPECT_FLOAT_EQ (f[0].shown.hz, 400.0f);
    EXPECT_FALSE (f[0].isMoving());

    // The amount glides evenly in dB.
    f.bands[1].weight = DSP::amountDbToWeight (12.0f);
    f.frame (400.0, true);
    f.frame (400.0 + half, true);
    EXPECT_NEAR (DSP::weightToAmountDb (f[1].shown.weight), 6.0f, 0.01f);
}

TEST (DisplayBands, TheDraggedBandFollowsAtOnceWhileOthersGlide)
{
    Follower f;
    f.bands[2] = makeBand (500.0f);
    f.bands[4] = makeBand (800.0f);
    f.frame (0.0, false);
    f.bands[2].hz = 600.0f;
    f.bands[4].hz = 900.0f;
    f.frame (10.0, true, 2);
    EXPECT_FLOAT_EQ (f[2].shown.hz, 600.0f);
    EXPECT_FALSE (f[2].isMoving());
    EXPECT_FLOAT_EQ (f[4].shown.hz, 800.0f);
    EXPECT_TRUE (f[4].isMoving());
}

TEST (DisplayBands, BandsFadeInAndOutWhereTheyWere)
{
    Follower f;
    f.bands[5] = makeBand (300.0f, 0.0f, 1.6f, DSP::WorkBand::lowCut);
    f.frame (0.0, false);

    // Removed inside the window: fades over 180 ms (smoothstep) at its last place.
    f.bands[5] = {};
    f.frame (50.0, true);
    EXPECT_FALSE (f[5].wasActive);
    EXPECT_FLOAT_EQ (f[5].presence, 1.0f);
    f.frame (140.0, true);
    EXPECT_NEAR (f[5].presence, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ (f[5].shown.hz, 300.0f);
    // The removed cut slides toward 40 Hz as it fades: halfway, s = 0.5.
    EXPECT_NEAR (displayBand (f.records, 5, f.bands).hz, 300.0f * std::sqrt (40.0f / 300.0f), 0.01f);
    f.frame (230.0, true);
    EXPECT_FLOAT_EQ (f[5].presence, 0.0f);
    EXPECT_FALSE (f[5].isMoving());
    EXPECT_FLOAT_EQ (displayBand (f.records, 5, f.bands).hz, 0.0f);

    // Placed inside the window: fades in over 220 ms and restarts its birth timer.
    f.bands[5] = makeBand (2000.0f, DSP::amountDbToWeight (10.0f));
    f.frame (300.0, true);
    EXPECT_DOUBLE_EQ (f.animations[5].birth, 300.0);
    f.frame (300.0 + 220.0 * (1.0 - std::cbrt (0.5)), true);
    EXPECT_NEAR (f[5].presence, 0.5f, 1e-4f);
    // A bell grows in in dB.
    EXPECT_NEAR (DSP::weightToAmountDb (displayBand (f.records, 5, f.bands).weight), 5.0f, 1e-3f);
    f.frame (520.0, true);
    EXPECT_FLOAT_EQ (f[5].presence, 1.0f);

    // Removed and placed again within 105 ms: the birth timer keeps its start.
    f.bands[5] = {};
    f.frame (560.0, true);
    f.animations[5].birth = 500.0;
    f.bands[5] = makeBand (2000.0f);
    f.frame (580.0, true);
    EXPECT_DOUBLE_EQ (f.animations[5].birth, 500.0);

    // Outside the window a removal is immediate.
    f.bands[5] = {};
    f.frame (900.0, false);
    EXPECT_FLOAT_EQ (f[5].presence, 0.0f);
}

TEST (DisplayBands, AGlideCutShortByARemovalEnds)
{
    Follower f;
    f.bands[0] = makeBand (100.0f);
    f.frame (0.0, false);
    f.bands[0].hz = 1000.0f;
    f.frame (10.0, true);
    ASSERT_TRUE (f[0].isMoving());
    f.bands[0] = {};
    f.frame (20.0, false);  // removed by the host mid-glide
    f.frame (1000.0, false);
    EXPECT_FALSE (f[0].isMoving());  // nothing keeps the frames coming
}

TEST (DisplayBands, ThePictureBandBeforeTheFirstFrameAndAfterItsFade)
{
    Follower f;
    f.bands[3] = makeBand (700.0f, 1.0f);
    EXPECT_EQ (displayBand (f.records, 3, f.bands), f.bands[3]);  // not filled yet: the processor's
    EXPECT_EQ (displayBand (f.records, 9, f.bands), DSP::WorkBand {});
    f.frame (0.0, false);
    // A LOW CUT dot sits at 0 dB whatever its weight.
    f.bands[3] = makeBand (700.0f, 6.0f, 1.6f, DSP::WorkBand::lowCut);
    f.frame (1.0, false);
    EXPECT_FLOAT_EQ (bandDotPosition (1200.0f, f.records, 3, f.bands).y, BandGeometry::amountToY (1200.0f, 0.0f));
    // An empty band's dot stands at 1000 Hz.
    EXPECT_FLOAT_EQ (bandDotPosition (1200.0f, f.records, 6, f.bands).x, BandGeometry::xForFrequency (1200.0f, 1000.0));
}

// The work-band curve: what the picture draws equals the weighting the engine builds from the same
// bands, the dominant-target rules, and the incremental evaluation over the picture's grid.
#include "picture/WorkBandCurve.h"
#include "engine/BandResponse.h"
#include "engine/HushwardenEngine.h"
#include "picture/PictureAxes.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

using namespace Wembrix;
using namespace Wembrix::UI;
using DSP::WorkBand;
using Testing::makeBand;

namespace
{
using Bands = std::array<WorkBand, 8>;

// The picture's grid: about twice the editor width in points from 40 Hz to 16 kHz.
std::vector<double> pictureGrid (int points)
{
    std::vector<double> grid ((size_t) points);
    for (int i = 0; i < points; ++i)
        grid[(size_t) i] = 40.0 * std::pow (400.0, (double) i / (points - 1));
    return grid;
}
}  // namespace

TEST (WorkBandCurve, NoBandIsZeroDecibelsEverywhere)
{
    const Bands none {};
    for (const double hz : { 10.0, 40.0, 1000.0, 16000.0, 23000.0 })
        EXPECT_EQ (bandSetCurveDb (none.data(), hz), 0.0f) << hz;
}

TEST (WorkBandCurve, EqualsTheEngineWeightingAtRandomFrequencies)
{
    const std::array<Bands, 4> sets = {
        Bands { makeBand (1000.0f, 1.0f, 1.0f, WorkBand::bell, WorkBand::mid) },
        Bands { makeBand (3000.0f, -0.6f, 0.8f, WorkBand::bell, WorkBand::side),
                makeBand (300.0f, 2.0f, 1.2f, WorkBand::bell, WorkBand::side) },
        Bands { makeBand (400.0f, 0.0f, 1.6f, WorkBand::lowCut, WorkBand::left) },
        // All kinds together, with STEREO boosts above 1, a shelf and a negative bell.
        Bands { makeBand (1000.0f, 1.0f, 1.0f, WorkBand::bell, WorkBand::mid),
                makeBand (3000.0f, -0.6f, 0.8f, WorkBand::bell, WorkBand::side),
                makeBand (400.0f, 0.0f, 1.6f, WorkBand::lowCut, WorkBand::left),
                makeBand (6000.0f, 3.0f, 1.0f, WorkBand::highShelf, WorkBand::stereo),
                makeBand (700.0f, -0.8f, 0.5f, WorkBand::bell, WorkBand::stereo),
                makeBand (120.0f, 1.5f, 2.0f, WorkBand::lowShelf, WorkBand::stereo),
                makeBand (12000.0f, 0.0f, 1.6f, WorkBand::highCut, WorkBand::right) },
    };
    DSP::HushwardenEngine engine;
    engine.prepare (48000.0);
    std::mt19937 random (28);
    for (size_t s = 0; s < sets.size(); ++s)
    {
        const auto& bands = sets[s];
        engine.setWorkBands (bands.data(), 8);
        std::uniform_int_distribution<int> bins (1, engine.analysedBins - 1);
        for (int n = 0; n < 200; ++n)
        {
            const int k = bins (random);
            const double hz = (double) k * engine.sampleRate / engine.fftSize;
            float response[5] = { 1.0f };
            for (int t = 0; t < 4; ++t)
                response[t + 1] = engine.workBandsActive != 0 ? engine.bandMasks[(size_t) t][(size_t) k] : 1.0f;
            const int target = dominantTarget (response);
            float applied = engine.stereoBandWeight[(size_t) k] * (target != 0 ? response[target] : 1.0f);
            const float expected = applied > 0.0f ? std::max (-24.0f, 12.0f * std::log2 (applied)) : -24.0f;
            EXPECT_NEAR (bandSetCurveDb (bands.data(), hz), expected, 1e-3f) << "set " << s << " at " << hz;
        }
    }
}

TEST (WorkBandCurve, DominantTargetRules)
{
    const float neutral[5] = { 1, 1, 1, 1, 1 };
    EXPECT_EQ (dominantTarget (neutral), 0);
    // Equal deviations of opposite sign: the earlier target (MID) wins.
    const float tie[5] = { 1, 2.0f, 0.5f, 1, 1 };
    EXPECT_EQ (dominantTarget (tie), 1);
    const float larger[5] = { 1, 1.5f, 0.25f, 1, 1 };
    EXPECT_EQ (dominantTarget (larger), 2);
    // A zeroed LEFT with a live RIGHT: nothing dominates; with RIGHT zeroed too, LEFT.
    const float leftZero[5] = { 1, 1, 1, 0.0f, 1 };
    EXPECT_EQ (dominantTarget (leftZero), 0);
    const float bothZero[5] = { 1, 1, 1, 0.0f, 0.0f };
    EXPECT_EQ (dominantTarget (bothZero), 3);
    // Response[0] is never read.
    const float first[5] = { 0.0f, 1, 1, 1, 1 };
    EXPECT_EQ (dominantTarget (first), 0);
}

TEST (WorkBandCurve, LeftLowCutAloneAndAMidBellLabel)
{
    Bands left {};
    left[0] = makeBand (1000.0f, 0.0f, 1.6f, WorkBand::lowCut, WorkBand::left);
    // Below 0.8 of its frequency LEFT is 0 and RIGHT 1: no target, the stereo weight (0 dB).
    EXPECT_EQ (bandSetCurveDb (left.data(), 500.0), 0.0f);
    // Between 0.8 and once its frequency LEFT dominates and the curve follows it.
    const float p = DSP::cutProductAt (left.data(), WorkBand::left, 900.0);
    EXPECT_NEAR (bandSetCurveDb (left.data(), 900.0), 12.0f * std::log2 (p), 1e-4f);
    EXPECT_LT (bandSetCurveDb (left.data(), 900.0), 0.0f);

    Bands mid {};
    mid[0] = makeBand (1000.0f, 1.0f, 1.0f, WorkBand::bell, WorkBand::mid);
    const auto grid = pictureGrid (1941);
    PictureCurve curve;
    curve.compute (mid.data(), grid, 1200.0f, DSP::bandLawAddValue);
    const auto at1k = (size_t) std::round (std::log (1000.0 / 40.0) / std::log (400.0) * 1940.0);
    EXPECT_EQ (curve.target.values[at1k], 1);
    EXPECT_EQ (curve.kind.values[at1k], 1);
    EXPECT_TRUE (curve.anyKind);
    EXPECT_NEAR (curve.levelDb.values[at1k], 12.0f * std::log2 (1.0f + 1.5f), 0.01f);
    // Far from the band the MID product is within 0.5 dB of 1: no label there.
    EXPECT_EQ (curve.kind.values[0], 0);
}

TEST (WorkBandCurve, GridCurveMatchesTheSingleFrequencyCurveAndTheAmountAxis)
{
    Bands bands {};
    bands[0] = makeBand (250.0f, 2.0f, 1.0f, WorkBand::bell, WorkBand::stereo);
    bands[1] = makeBand (5000.0f, -0.7f, 1.5f, WorkBand::highShelf, WorkBand::side);
    bands[2] = makeBand (80.0f, 0.0f, 1.0f, WorkBand::lowCut, WorkBand::stereo);
    const auto grid = pictureGrid (1941);
    PictureCurve curve;
    curve.compute (bands.data(), grid, 1200.0f, DSP::bandLawAddValue);
    for (size_t i = 0; i < grid.size(); i += 37)
    {
        const float dB = bandSetCurveDb (bands.data(), grid[i], DSP::bandLawAddValue);
        EXPECT_NEAR (curve.levelDb.values[i], dB, 1e-4f) << grid[i];
        EXPECT_NEAR (curve.y.values[i], amountToY (1200.0f, dB), 1e-3f) << grid[i];
    }
}

TEST (WorkBandCurve, OnlyChangedBandsAndPointsAreEvaluatedAgain)
{
    Bands bands {};
    bands[0] = makeBand (250.0f, 2.0f, 1.0f, WorkBand::bell, WorkBand::stereo);
    bands[1] = makeBand (5000.0f, -0.7f, 0.4f, WorkBand::bell, WorkBand::mid);
    const auto grid = pictureGrid (1941);
    PictureCurve curve;
    curve.compute (bands.data(), grid, 1200.0f, DSP::bandLawAddValue);
    EXPECT_EQ (curve.bandsEvaluated, 8);
    EXPECT_EQ (curve.pointsCombined, 1941);

    // Nothing changed: nothing is evaluated, no flag is set.
    curve.compute (bands.data(), grid, 1200.0f, DSP::bandLawAddValue);
    EXPECT_EQ (curve.bandsEvaluated, 0);
    EXPECT_EQ (curve.pointsCombined, 0);
    EXPECT_FALSE (curve.levelDb.anyChanged);

    // One band's width: only that band, only where its response moved.
    const auto before = curve.levelDb.values;
    bands[1].width = 0.5f;
    curve.compute (bands.data(), grid, 1200.0f, DSP::bandLawAddValue);
    EXPECT_EQ (curve.bandsEvaluated, 1);
    EXPECT_GT (curve.pointsCombined, 0);
    EXPECT_LT (curve.pointsCombined, 1941);
    EXPECT_TRUE (curve.levelDb.anyChanged);
    for (size_t i = 0; i < grid.size(); ++i)
        if (curve.levelDb.changed[i] == 0)
        {
            EXPECT_EQ (curve.levelDb.values[i], before[i]);
        }

    // The band law rebuilds the whole cache, and so does another width of the editor.
    curve.compute (bands.data(), grid, 1200.0f, DSP::bandLawMax);
    EXPECT_EQ (curve.bandsEvaluated, 8);
    EXPECT_EQ (curve.pointsCombined, 1941);
    curve.compute (bands.data(), grid, 1300.0f, DSP::bandLawMax);
    EXPECT_EQ (curve.pointsCombined, 1941);
    EXPECT_NEAR (curve.y.values[900], amountToY (1300.0f, curve.levelDb.values[900]), 1e-3f);
}

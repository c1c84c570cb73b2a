// Row smoothing: the time-smoothed row spectrum in each reference mode and the detection
// reference that every bin is measured against.
#include "RowBench.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Wembrix::DSP;
using namespace Wembrix::DSP::Testing;

namespace
{
int levelCodeOf (float v) { return (int) std::floor (std::clamp ((v + 140.0f) * 2.0f, 0.0f, 399.0f)); }

float gridCentre (int code) { return ((float) code + 0.5f) * 0.5f - 140.0f; }

struct ReferenceMode
{
    const char* name;
    bool levelTrack, fastFall, hard;
};

constexpr ReferenceMode referenceModes[] = {
    { "LEVEL TRACK", true, false, false },
    { "FAST FALL", false, true, false },
    { "OLD REFERENCE", false, false, false },
    { "HARD", true, false, true },
};

// Level of bin 500 of row 0 after flat spectra at the given levels, one per hop.
float levelAfter (bool levelTrack, bool fastFall, const std::vector<float>& hops, int32_t* holdHops = nullptr)
{
    RowBench bench;
    bench.setSwitch (EngineSwitches::levelTrack, levelTrack);
    bench.setSwitch (EngineSwitches::fastFall, fastFall);
    for (float level : hops)
    {
        bench.measureFlat (level);
        bench.engine.smoothRow (bench.engine.detectors[0], false);
    }
    if (holdHops != nullptr)
        *holdHops = bench.engine.detectors[0].onsetHoldHops;
    return bench.engine.detectors[0].levelDb[500];
}

// Ten quiet hops, then an onset of 40 dB, then the given hops.
std::vector<float> afterOnset (std::initializer_list<float> tail)
{
    std::vector<float> hops (10, -60.0f);
    hops.push_back (-20.0f);
    hops.insert (hops.end(), tail);
    return hops;
}
}  // namespace

TEST (RowSmoothing, SlidingQuantileIsTheRankOfEveryWindowOnTheHalfDecibelGrid)
{
    RowBench bench;
    HushwardenEngine& e = bench.engine;
    const int bins = e.analysedBins;
    std::mt19937 random (3);
    std::uniform_real_distribution<float> level (-160.0f, 80.0f);  // beyond both ends of the grid
    std::uniform_int_distribution<int> jump (0, 256);
    std::vector<float> source ((size_t) e.binCount), out ((size_t) e.binCount);
    std::vector<int32_t> radii ((size_t) e.binCount);
    for (auto& v : source)
        v = level (random);

    // Radii that jump both ways (as tilted tables can), a smooth table as the untilted one, and
    // one still growing where the windows reach past the row's top.
    for (int pattern = 0; pattern < 3; ++pattern)
    {
        for (int k = 0; k < bins; ++k)
            radii[(size_t) k] = pattern == 0 ? jump (random) : pattern == 1 ? std::clamp (k / 2, 24, 128) : std::max (k / 5, 3);
        for (bool hard : { false, true })
        {
            e.slidingQuantile (source, radii, out, hard);
            for (int j = 0; j < bins; ++j)
            {
                std::vector<int> codes;
                for (int i = std::max (j - radii[(size_t) j], 0); i <= std::min (j + radii[(size_t) j], bins - 1); ++i)
                    codes.push_back (levelCodeOf (source[(size_t) i]));
                std::sort (codes.begin(), codes.end());
                const int c = (int) codes.size();
                const int rank = hard ? (int) std::floor ((c - 1) * 0.2) : (c - 1) / 2;
                ASSERT_EQ (out[(size_t) j], gridCentre (codes[(size_t) rank]))
                    << "bin " << j << " hard " << hard << " pattern " << pattern;
            }
        }
    }
}

TEST (RowSmoothing, FlatSpectrumGivesItsGridCentreLessTheOffset)
{
    const struct
    {
        float level, reference;
    } cases[] = {
        { -37.3f, -37.25f - 4.0f },
        { 0.0f, 0.25f - 4.0f },
        { -140.0f, -139.75f - 4.0f },  // the floor: silent, yet the first call takes it
        { 80.0f, 59.75f - 4.0f },  // at or above 59.5 dB all levels share the top step
    };
    for (const auto& c : cases)
    {
        RowBench bench;
        for (int hop = 0; hop < 3; ++hop)
        {
            bench.measureFlat (c.level);
            bench.engine.smoothRow (bench.engine.detectors[0], false);
        }
        for (int k : { 0, 1, 300, bench.engine.analysedBins - 1 })
            EXPECT_FLOAT_EQ (bench.engine.referenceDb[(size_t) k], c.reference) << c.level << " dB, bin " << k;
    }
}

// A steady sine over pink noise stands out of its reference by its level over the reference of
// the noise alone: the reference ignores the narrow peak in every mode.
TEST (RowSmoothing, LoneSineOverPinkNoiseStandsOutByItsLevelInEveryMode)
{
    const double amplitude = 0.1;
    const auto noise = makeSignal (48000, {}, 0.05);
    const auto mixed = makeSignal (48000, { { 3000.0, amplitude } }, 0.05);
    for (const ReferenceMode& mode : referenceModes)
    {
        RowBench noiseOnly, withSine;
        for (RowBench* bench : { &noiseOnly, &withSine })
        {
            bench->setSwitch (EngineSwitches::levelTrack, mode.levelTrack);
            bench->setSwitch (EngineSwitches::fastFall, mode.fastFall);
            bench->engine.amountTopBlend = 1.0f;
        }
        for (int hop = 0; hop < 20; ++hop)
        {
            noiseOnly.measure (noise, 20000 + 256 * hop);
            noiseOnly.engine.smoothRow (noiseOnly.engine.detectors[0], mode.hard);
            withSine.measure (mixed, 20000 + 256 * hop);
            withSine.engine.smoothRow (withSine.engine.detectors[0], mode.hard);
        }
        const auto k = (size_t) withSine.binOf (3000.0);
        const float noiseReference = noiseOnly.engine.referenceDb[k];
        const float excess = withSine.engine.rowLevelDb[k] - withSine.engine.referenceDb[k];
        EXPECT_NEAR (withSine.engine.referenceDb[k], noiseReference, 1.0f) << mode.name;
        EXPECT_NEAR (excess, sineLevelDb (amplitude) - noiseReference, 1.0f) << mode.name;
        EXPECT_GT (excess, 25.0f) << mode.name;
    }
}

TEST (RowSmoothing, RisesAreFollowedFastOrAtOnceAndFallsSlowly)
{
    RowBench bench;
    HushwardenEngine& e = bench.engine;
    auto& d = e.detectors[0];
    bench.setSwitch (EngineSwitches::levelTrack, false);
    for (int hop = 0; hop < 3; ++hop)
    {
        bench.measureFlat (-60.0f);
        e.smoothRow (d, false);
    }
    // A few bins move; the frame level hardly changes, so there is no onset.
    bench.measureFlat (-60.0f);
    for (int k = 100; k < 110; ++k)
        e.rowLevelDb[(size_t) k] = -50.0f;
    for (int k = 200; k < 210; ++k)
        e.rowLevelDb[(size_t) k] = -40.0f;
    for (int k = 300; k < 310; ++k)
        e.rowLevelDb[(size_t) k] = -70.0f;
    e.maxLevelDb = -40.0f;
    e.smoothRow (d, false);
    EXPECT_FLOAT_EQ (d.levelDb[105], -50.0f + (-60.0f + 50.0f) * e.onsetFastCoeff);  // +10 dB
    EXPECT_FLOAT_EQ (d.levelDb[205], -40.0f);  // +20 dB: at once
    EXPECT_FLOAT_EQ (d.levelDb[305], -70.0f + (-60.0f + 70.0f) * e.onsetSlowCoeff);  // falling
    EXPECT_FLOAT_EQ (d.levelDb[500], -60.0f);

    // An onset (the frame 10 dB over its follower) takes every rise at once.
    bench.measureFlat (-50.0f);
    e.smoothRow (d, false);
    EXPECT_FLOAT_EQ (d.levelDb[500], -50.0f);
    EXPECT_FLOAT_EQ (d.levelDb[105], -50.0f);
    EXPECT_FLOAT_EQ (d.levelDb[205], -50.0f + 10.0f * e.onsetSlowCoeff);
}

TEST (RowSmoothing, ReferenceModesShapeTheFallAfterAnOnset)
{
    RowBench probe;
    const float slow = probe.engine.onsetSlowCoeff, fast = probe.engine.onsetFastCoeff;
    const int hold = (int) std::ceil (0.25 * 48000.0 / 256.0);

    const struct
    {
        const char* name;
        bool levelTrack, fastFall;
        float afterDrop, afterSmallDrop;
    } cases[] = {
        // A 30 dB drop: the sampled median fell by 30 dB, so LEVEL TRACK falls 3 dB (its cap) more.
        // A 1 dB drop: LEVEL TRACK follows the median's fall of 1 dB and lands on the level.
        { "OLD REFERENCE", false, false, -50.0f + 30.0f * slow, -21.0f + 1.0f * slow },
        { "LEVEL TRACK", true, false, -50.0f + 27.0f * slow, -21.0f },
        { "FAST FALL", false, true, -50.0f + 30.0f * fast, -21.0f + 1.0f * fast },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (levelAfter (c.levelTrack, c.fastFall, afterOnset ({ -50.0f })), c.afterDrop) << c.name;
        EXPECT_FLOAT_EQ (levelAfter (c.levelTrack, c.fastFall, afterOnset ({ -21.0f })), c.afterSmallDrop) << c.name;
    }

    // The hold after an onset lasts a quarter second of hops; FAST FALL releases fast until it ends.
    int32_t left = 0;
    levelAfter (false, true, afterOnset ({}), &left);
    EXPECT_EQ (left, hold);
    auto hops = afterOnset ({});
    hops.insert (hops.end(), (size_t) hold + 1, -50.0f);
    float expected = -20.0f;
    for (int i = 0; i <= hold; ++i)
        expected = -50.0f + (expected + 50.0f) * (i < hold ? fast : slow);
    EXPECT_NEAR (levelAfter (false, true, hops, &left), expected, 1e-4f);
    EXPECT_EQ (left, 0);
}

TEST (RowSmoothing, SilentRowKeepsItsMemoryAndStartsNoHold)
{
    RowBench bench;
    HushwardenEngine& e = bench.engine;
    auto& d = e.detectors[0];
    for (float level : afterOnset ({ -30.0f }))
    {
        bench.measureFlat (level);
        e.smoothRow (d, false);
    }
    const std::vector<float> memory = d.levelDb;
    const int32_t hold = d.onsetHoldHops;
    const float track = d.levelTrackDb;
    ASSERT_GT (hold, 0);

    bench.measureFlat (-125.0f);
    e.smoothRow (d, false);
    EXPECT_EQ (d.levelDb, memory);
    EXPECT_EQ (d.onsetHoldHops, hold);
    EXPECT_EQ (d.levelTrackDb, track);

    RowBench quiet;  // silence from the start
    quiet.measureFlat (-130.0f);
    quiet.engine.smoothRow (quiet.engine.detectors[0], false);
    quiet.measureFlat (-121.0f);
    quiet.engine.smoothRow (quiet.engine.detectors[0], false);
    EXPECT_EQ (quiet.engine.detectors[0].onsetHoldHops, 0);
    EXPECT_EQ (quiet.engine.detectors[0].levelTrackValid, 0);
    EXPECT_FLOAT_EQ (quiet.engine.detectors[0].levelDb[10], -130.0f);
}

// On a rising ramp the closing is the ramp itself, so the median is the centre bin's level and
// the 20th percentile of the wide window lies 0.6 of its radius lower.
TEST (RowSmoothing, HardReferenceBlendsTowardsTheLowPercentileOfTheWideWindows)
{
    const auto referenceAt500 = [] (bool hard, float blend)
    {
        RowBench bench;
        HushwardenEngine& e = bench.engine;
        for (int k = 0; k < e.analysedBins; ++k)
            e.rowLevelDb[(size_t) k] = -100.0f + 0.05f * (float) k;
        e.maxLevelDb = e.rowLevelDb[(size_t) e.analysedBins - 1];
        e.frameLevelDb = 30.0f;
        e.amountTopBlend = blend;
        e.smoothRow (e.detectors[0], hard);
        return e.referenceDb[500];
    };
    const float soft = referenceAt500 (false, 1.0f);
    const float hard = referenceAt500 (true, 1.0f);
    RowBench sizes;
    const int wide = sizes.engine.wideMedianHalfWidth[500];
    ASSERT_EQ (wide, 256);

    EXPECT_NEAR (soft, -75.0f - 4.0f, 0.3f);
    EXPECT_NEAR (hard, -100.0f + 0.05f * (500.0f - 0.6f * wide) - 4.0f, 0.3f);
    EXPECT_EQ (referenceAt500 (true, 0.0f), soft);  // HARD with no top blend is the plain median
    EXPECT_NEAR (referenceAt500 (true, 0.5f), (soft + hard) * 0.5f, 0.01f);
}

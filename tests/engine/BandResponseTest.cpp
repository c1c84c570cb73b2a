// Work-band response functions and the engine's band tables, under both band laws.
#include "engine/BandResponse.h"
#include "engine/HushwardenEngine.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::DSP;

namespace
{
WorkBand band (float hz, float weight, float width = 1.0f, int shape = WorkBand::bell, int target = WorkBand::stereo)
{
    return Wembrix::Testing::makeBand (hz, weight, width, shape, target);
}

// Sets the process-wide band law for one test and puts ADD back afterwards.
struct ScopedBandLaw
{
    // Writes the process-wide band law, which the law-less workBandWeightAt and setWorkBands read.
    explicit ScopedBandLaw (uint8_t law) { bandLawSetting = law; }
    // Always restores ADD, whatever law was set before, so cases must not nest.
    ~ScopedBandLaw() { bandLawSetting = bandLawAddValue; }
};

// Fills the front of a workBandCount array; the rest stay default and do not count as live bands.
std::array<WorkBand, workBandCount> bandsOf (std::initializer_list<WorkBand> live)
{
    std::array<WorkBand, workBandCount> bands {};
    std::copy (live.begin(), live.end(), bands.begin());
    return bands;
}
}  // namespace

TEST (BandResponse, StereoWeightAtCentreAndOctaveUnderBothLaws)
{
    struct Case
    {
        uint8_t law;
        int bellCount;
        float weight;
        double hz;
        float expected;
    };
    const Case cases[] = {
        { bandLawAddValue, 1, 8.0f, 1000.0, 13.0f },     { bandLawMax, 1, 8.0f, 1000.0, 13.0f },
        { bandLawAddValue, 1, 8.0f, 2000.0, 2.6240f },  // boost 8 e^-2 = 1.0827
        { bandLawMax, 1, 8.0f, 2000.0, 2.6240f },        { bandLawAddValue, 1, 1.0f, 1000.0, 2.5f },
        { bandLawAddValue, 1, 0.5f, 1000.0, 1.75f },     { bandLawAddValue, 2, 0.5f, 1000.0, 2.125f },  // ADD: B = 0.75
        { bandLawMax, 2, 0.5f, 1000.0, 1.75f },  // MAX: B = 0.5
        { bandLawAddValue, 2, 0.5f, 2000.0, 1.196134f }, { bandLawMax, 2, 0.5f, 2000.0, 1.101501f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "law " << (int) c.law << " bells " << c.bellCount << " weight " << c.weight
                                         << " at " << c.hz);
        auto bands = c.bellCount == 1 ? bandsOf ({ band (1000.0f, c.weight) })
                                      : bandsOf ({ band (1000.0f, c.weight), band (1000.0f, c.weight) });
        // The law is passed explicitly first, then read from the process-wide setting; both calls
        // must give the same value.
        EXPECT_NEAR (workBandWeightAt (bands.data(), c.hz, c.law), c.expected, 1e-4);
        ScopedBandLaw law (c.law);
        EXPECT_NEAR (workBandWeightAt (bands.data(), c.hz), c.expected, 1e-4);
    }
}

TEST (BandResponse, CutShapesAndNegativeWeights)
{
    const auto lowCut = band (100.0f, 0.0f, 1.0f, WorkBand::lowCut);
    // A low cut at 100 Hz is 0 at and below 80 Hz and 1 from 100 Hz up. In between it follows a
    // raised cosine in log frequency over the 1.25 ratio, as the expected expression shows.
    EXPECT_EQ (lowCut.cutAt (80.0), 0.0f);
    EXPECT_EQ (lowCut.cutAt (50.0), 0.0f);
    EXPECT_EQ (lowCut.cutAt (100.0), 1.0f);
    EXPECT_EQ (lowCut.cutAt (5000.0), 1.0f);
    EXPECT_NEAR (lowCut.cutAt (90.0), 0.5 - 0.5 * std::cos (M_PI * std::log (90.0 / 80.0) / std::log (1.25)), 1e-6);
    // A high cut mirrors this: 0 at 1250 Hz, a ratio of 1.25 above the band, and 1 below 1000 Hz.
    const auto highCut = band (1000.0f, 0.0f, 1.0f, WorkBand::highCut);
    EXPECT_EQ (highCut.cutAt (1250.0), 0.0f);
    EXPECT_EQ (highCut.cutAt (900.0), 1.0f);

    // At the centre, a weight of -1 gives a cut factor of 0 and -0.5 gives 0.5.
    EXPECT_NEAR (band (1000.0f, -1.0f).cutAt (1000.0), 0.0f, 1e-7);
    EXPECT_NEAR (band (1000.0f, -0.5f).cutAt (1000.0), 0.5f, 1e-7);
    const auto never = bandsOf ({ band (1000.0f, -1.0f) });
    EXPECT_NEAR (workBandWeightAt (never.data(), 1000.0), 0.0f, 1e-7);

    // Switching a band off leaves its cut factor at 1, whatever its weight.
    auto off = band (1000.0f, -1.0f);
    off.on = 0;
    EXPECT_EQ (off.cutAt (1000.0), 1.0f);
    // At 0 Hz a bell neither cuts nor boosts.
    EXPECT_EQ (band (1000.0f, 8.0f).cutAt (0.0), 1.0f);  // bin 0
    EXPECT_EQ (band (1000.0f, 8.0f).boostAt (0.0), 0.0f);

    // A width-2 high shelf at 1000 Hz ramps from 0 at 500 Hz through 0.5 at 1000 Hz to 1 at 2000
    // Hz, where the boost equals the full weight of 2.
    const auto highShelf = band (1000.0f, 2.0f, 2.0f, WorkBand::highShelf);
    EXPECT_EQ (shelfRamp (highShelf, 500.0), 0.0f);
    EXPECT_NEAR (shelfRamp (highShelf, 1000.0), 0.5f, 1e-6);
    EXPECT_EQ (shelfRamp (highShelf, 2000.0), 1.0f);
    EXPECT_NEAR (highShelf.boostAt (2000.0), 2.0f, 1e-6);
}

TEST (BandResponse, ZeroOrMissingWidthNeverDividesByZero)
{
    for (float width : { 0.0f, -1.0f, std::nanf ("") })
    {
        SCOPED_TRACE (width);
        // Even with no usable width, a bell at its centre returns its weight, and off centre it
        // stays finite.
        EXPECT_FLOAT_EQ (bellShape (1000.0, 1000.0, 2.0f, width), 2.0f);
        EXPECT_TRUE (std::isfinite (bellShape (1001.0, 1000.0, 2.0f, width)));
        const auto dip = band (1000.0f, -0.5f, width);
        EXPECT_NEAR (dip.cutAt (1000.0), 0.5f, 1e-6);
        EXPECT_TRUE (std::isfinite (dip.cutAt (1010.0)));
        EXPECT_TRUE (std::isfinite (shelfRamp (band (1000.0f, 1.0f, width, WorkBand::lowShelf), 1000.0)));
    }
}

TEST (EngineWorkBands, TablesFollowTheBandsAndTheLaw)
{
    HushwardenEngine e;
    // At 48 kHz, bin 64 sits at 1500 Hz; this assumes the engine's bin spacing is set by prepare.
    e.prepare (48000.0);
    // Bin 64 lies at 1500 Hz, bin 128 an octave above.
    const auto bands = bandsOf ({ band (1500.0f, 0.5f), band (1500.0f, 0.5f) });
    {
        ScopedBandLaw law (bandLawMax);
        // Under MAX, two equal bells give the same value as one. The values at 1500 and 3000 Hz
        // match the cases at 1000 and 2000 Hz.
        e.setWorkBands (bands.data(), workBandCount);
        EXPECT_NEAR (e.stereoBandWeight[64], 1.75f, 1e-5);
        EXPECT_NEAR (e.stereoBandWeight[128], 1.101501f, 1e-5);
        EXPECT_EQ (e.bandLawAdd, bandLawMax);
    }
    e.setWorkBands (bands.data(), workBandCount);  // same bands, the law changed back: rebuilt
    EXPECT_NEAR (e.stereoBandWeight[64], 2.125f, 1e-5);
    EXPECT_NEAR (e.stereoBandWeight[128], 1.196134f, 1e-5);
    // Stereo-target bands leave workBandsActive false, and the first target mask stays at 1.
    EXPECT_FALSE (e.workBandsActive);
    EXPECT_EQ (e.bandMasks[0][64], 1.0f);

    e.setWorkBands (bandsOf ({}).data(), workBandCount);  // no live band: exactly 1 everywhere
    for (float w : e.stereoBandWeight)
        ASSERT_EQ (w, 1.0f);
}

TEST (EngineWorkBands, TargetBandSetsOnlyItsMask)
{
    HushwardenEngine e;
    e.prepare (48000.0);
    // A mid-target bell at 200 Hz with weight 4 should affect only the mid mask.
    const auto bands = bandsOf ({ band (200.0f, 4.0f, 1.0f, WorkBand::bell, WorkBand::mid) });
    e.setWorkBands (bands.data(), workBandCount);
    EXPECT_TRUE (e.workBandsActive);
    // The stereo table is untouched by a band with a different target.
    for (float w : e.stereoBandWeight)
        ASSERT_EQ (w, 1.0f);
    EXPECT_GT (e.bandMasks[0][9], 1.0f);  // MID at about 200 Hz
    EXPECT_TRUE (e.bandMaskActive[0]);
    // Masks 1 to 3 stay inactive and exactly 1 everywhere.
    for (int t = 1; t < 4; ++t)
    {
        EXPECT_FALSE (e.bandMaskActive[(size_t) t]);
        for (float w : e.bandMasks[(size_t) t])
            ASSERT_EQ (w, 1.0f);
    }
}

TEST (EngineWorkBands, BadBandValuesAreCleanedOnTheWayIn)
{
    HushwardenEngine e;
    e.prepare (48000.0);
    // Bad inputs: a NaN weight, an infinite frequency, a NaN width, and a band with zero width,
    // shape 9 and target -3.
    auto bands = bandsOf ({ band (1000.0f, std::nanf (""), 1.0f), band (std::numeric_limits<float>::infinity(), 4.0f),
                            band (500.0f, 3.0f, std::nanf ("")), band (2000.0f, -0.5f, 0.0f, 9, -3) });
    e.setWorkBands (bands.data(), workBandCount);
    for (size_t i = 0; i < e.stereoBandWeight.size(); ++i)
        ASSERT_TRUE (std::isfinite (e.stereoBandWeight[i])) << i;
    for (float w : e.stereoBandWeightLow)
        EXPECT_TRUE (std::isfinite (w));
    // Each bad field gets a fixed replacement: weight 0, frequency 0, width 1.6 for NaN and 0.05
    // for zero, the high-shelf shape, and the stereo target.
    EXPECT_EQ (e.workBands[0].weight, 0.0f);
    EXPECT_EQ (e.workBands[1].hz, 0.0f);
    EXPECT_EQ (e.workBands[2].width, 1.6f);
    EXPECT_EQ (e.workBands[3].width, 0.05f);
    EXPECT_EQ (e.workBands[3].shape, WorkBand::highShelf);
    EXPECT_EQ (e.workBands[3].target, WorkBand::stereo);

    // The same bad values again: nothing differs, nothing is rebuilt.
    const auto before = e.stereoBandWeight;
    // The cleaned values compare equal to the stored ones, so the tables are not rebuilt.
    e.setWorkBands (bands.data(), workBandCount);
    EXPECT_EQ (e.stereoBandWeight, before);
    // A null pointer and a count other than workBandCount must both leave the tables unchanged.
    e.setWorkBands (nullptr, workBandCount);
    e.setWorkBands (bands.data(), 7);
    EXPECT_EQ (e.stereoBandWeight, before);
}

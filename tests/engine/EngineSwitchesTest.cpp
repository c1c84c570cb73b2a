// Engine switches, the buffers of switched features and the reset of the signal state.
#include "engine/HushwardenEngine.h"

#include <gtest/gtest.h>

using namespace Wembrix::DSP;

namespace
{
// Starts from the block's construction values, not from all off, and turns the listed indices on.
// Any switch that is on by default stays on.
EngineSwitches with (std::initializer_list<int> on, EngineSwitches block = {})
{
    for (int index : on)
        block[index] = 1;
    return block;
}
}  // namespace

TEST (EngineSwitches, ConstructionValues)
{
    const EngineSwitches s;
    for (int i = 0; i < EngineSwitches::count; ++i)
    {
        // On by construction: 0 to 9, 11, 12, 15, 16, 18 to 20, 28 and 31 to 34. Every other index
        // is off.
        const bool on = (i <= 9) || i == 11 || i == 12 || i == 15 || i == 16 || (i >= 18 && i <= 20) || i == 28
            || (i >= 31 && i <= 34);
        EXPECT_EQ (s.isOn (i), on) << i;
    }
}

TEST (EngineSwitches, FeatureBuffersFollowSwitchesAndPreparation)
{
    HushwardenEngine e;
    e.applySwitches (with ({ EngineSwitches::unmask, EngineSwitches::ridgeTrack }));
    // Before prepare, applySwitches allocates nothing, and the zone count stays 0.
    EXPECT_TRUE (e.keySideRing.empty());  // not prepared: nothing allocated yet
    EXPECT_TRUE (e.ridgeExcess.empty());
    EXPECT_EQ (e.zoneCount, 0);

    e.prepare (48000.0);
    EXPECT_EQ (e.keySideRing.size(), 1024u);
    EXPECT_EQ (e.keyUnmaskFftWork.size(), 4096u);
    EXPECT_EQ (e.ridgeExcess.size(), 1025u);
    EXPECT_EQ (e.detectors[1].ridgeMin.size(), 1025u);
    // Peak candidates hold 1025/2 + 2 = 514 entries, each starting empty: bin -1 at -140 dB.
    EXPECT_EQ (e.peakCandidates.size(), 1025u / 2 + 2);
    EXPECT_EQ (e.peakCandidates[0].levelDb, -140.0f);
    EXPECT_EQ (e.peakCandidates[0].bin, -1);
    EXPECT_EQ (e.detectors[0].heldExcess.size(), 1025u);  // phrase and bass buffers always exist
    EXPECT_EQ (e.bassRingLength, 8192);
    EXPECT_TRUE (e.leakageDb.empty());

    // with starts from the defaults, so this block turns unmask and ridge tracking off again. On a
    // prepared engine, newly switched-on features get their buffers at once.
    e.applySwitches (with ({ EngineSwitches::harmAnchors }));  // anchors on; unmask and ridge off
    EXPECT_EQ (e.leakageDb.size(), 1025u);
    EXPECT_EQ (e.refinedPeakPos.size(), 1025u);
    EXPECT_EQ (e.keySideRing.size(), 1024u);  // switching off releases nothing...
    EXPECT_EQ (e.ridgeExcess.size(), 1025u);

    e.applySwitches (EngineSwitches {});
    EXPECT_EQ (e.leakageDb.size(), 1025u);
    // Buffers of switched-off features survive until the next prepare, which frees them. Phrase
    // and bass buffers are kept.
    e.prepare (48000.0);  // ...the next preparation does
    EXPECT_TRUE (e.leakageDb.empty());
    EXPECT_TRUE (e.keySideRing.empty());
    EXPECT_TRUE (e.ridgeExcess.empty());
    EXPECT_TRUE (e.detectors[0].ridgeMin.empty());
    EXPECT_EQ (e.zoneCount, 0);
    EXPECT_EQ (e.bassRingLength, 8192);
}

TEST (EngineSwitches, BassSeriesSwitchedOnStartsFromEmptyRings)
{
    HushwardenEngine e;
    e.prepare (96000.0);
    // At 96 kHz the bass series is decimated by 2.
    EXPECT_EQ (e.bassDecimation, 2);
    EXPECT_EQ (e.bassTopBin, 682);
    e.bassRing[0][17] = 0.5f;
    e.bassRingPos = 99;
    e.bassSeriesCount[1] = 2;
    // Switching the bass series on clears its rings, position and counts, so no data left from
    // before is analysed.
    e.applySwitches (with ({ EngineSwitches::bassSeries }));
    EXPECT_EQ (e.bassRing[0][17], 0.0f);
    EXPECT_EQ (e.bassRingPos, 0);
    EXPECT_EQ (e.bassSeriesCount[1], 0);
}

TEST (EngineSwitches, UnmaskZonesFollowTheErbScale)
{
    struct Case
    {
        double rate;
        bool high;
        int zones;
    };
    // Zone counts per rate and resolution. At 384 kHz in high resolution the count is still 40,
    // the same as at 48 kHz.
    for (const auto& c : { Case { 48000.0, false, 36 }, Case { 44100.0, false, 37 }, Case { 48000.0, true, 40 },
                           Case { 384000.0, true, 40 } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << (c.high ? " HIGH" : ""));
        HushwardenEngine e;
        e.highResolution = c.high ? 1 : 0;
        e.applySwitches (with ({ EngineSwitches::unmask }));
        e.prepare (c.rate);
        EXPECT_EQ (e.zoneCount, c.zones);
        EXPECT_LE (e.zoneCount, zoneLimit);
        for (int z = 1; z < e.zoneCount; ++z)
            EXPECT_GE (e.zoneCenter[(size_t) z] - e.zoneCenter[(size_t) z - 1], 4.0 - 1e-9);
        // The last bin's zone index stays at most zoneCount - 2, so the next zone it interpolates
        // toward always exists.
        EXPECT_LE (e.zoneIndex.back(), e.zoneCount - 2);
    }
    HushwardenEngine e;
    e.applySwitches (with ({ EngineSwitches::unmask }));
    e.prepare (48000.0);
    EXPECT_NEAR (e.zoneCenter[0], 1.71, 0.005);
    EXPECT_NEAR (e.zoneCenter[1], 5.71, 0.005);
    EXPECT_NEAR (e.zoneCenter[2], 9.71, 0.005);
    // Multiplying by 48000/2048 turns a centre in bins into Hz, and the last of the 36 zones sits
    // near 18.6 kHz.
    EXPECT_NEAR (e.zoneCenter[35] * 48000.0 / 2048.0, 18600.0, 300.0);
    EXPECT_EQ (e.zoneIndex[1], 0);
    // Bin 3 lies between zone 0 at 1.7067 and zone 1, 4 bins higher, so its fraction is (3 -
    // 1.7067)/4 = 0.323.
    EXPECT_NEAR (e.zoneFrac[3], (3.0 - 1.7067) / 4.0, 1e-3);
    EXPECT_EQ (e.keyZoneDb[10], -300.0f);
    EXPECT_EQ (e.binEmphasis[10], 1.0f);
}

TEST (EngineReset, ClearsSignalStateAndKeepsTheRest)
{
    HushwardenEngine e;
    e.applySwitches (with ({ EngineSwitches::bassSeries, EngineSwitches::unmask }));
    e.prepare (48000.0);
    e.channelRings[1].outRing[5] = 1.0f;
    e.dryRing[0][7] = 1.0f;
    e.detectors[1].gainDb[40] = -20.0f;
    e.detectors[1].gain[40] = 0.1f;
    e.detectors[0].tracks[3].active = 1;
    e.detectors[0].levelDb[40] = -20.0f;
    e.detectors[0].smoothingStarted = 1;
    e.slidingChannels[0].acc[4] = { 1.0, 2.0 };
    e.ringPos = 100;
    e.tailState = 2;
    e.idle = 1;
    e.mixRampStarted = 1;
    e.rightLowBinActive = 1;
    e.bassRing[1][3] = 0.5f;
    e.keyPeakDb = -20.0f;
    e.monoHistory[9] = 0.25f;
    const auto window = e.window;

    // reset clears signal state: rings, accumulators, positions, tail and ramp flags, and the bass
    // ring. Gains return to 0 dB and unit linear gain, and the key peak returns to -300 dB.
    e.reset();
    EXPECT_EQ (e.channelRings[1].outRing[5], 0.0f);
    EXPECT_EQ (e.dryRing[0][7], 0.0f);
    EXPECT_EQ (e.detectors[1].gainDb[40], 0.0f);
    EXPECT_EQ (e.detectors[1].gain[40], 1.0f);
    EXPECT_FALSE (e.detectors[0].tracks[3].active);
    EXPECT_FALSE (e.detectors[0].smoothingStarted);
    EXPECT_EQ (e.slidingChannels[0].acc[4], std::complex<double> {});
    EXPECT_EQ (e.ringPos, 0);
    EXPECT_EQ (e.tailState, 0);
    EXPECT_FALSE (e.idle);
    EXPECT_FALSE (e.mixRampStarted);
    EXPECT_FALSE (e.rightLowBinActive);
    EXPECT_EQ (e.bassRing[1][3], 0.0f);
    EXPECT_EQ (e.keyPeakDb, -300.0f);
    // Untouched: tables, the smoothed spectrum and the history.
    EXPECT_EQ (e.detectors[0].levelDb[40], -20.0f);
    EXPECT_EQ (e.monoHistory[9], 0.25f);
    EXPECT_EQ (e.window, window);
    EXPECT_EQ (e.frameSize, 1024);
}

TEST (EngineReset, UnpreparedEngineChangesOnlyFlagsAndCounters)
{
    HushwardenEngine e;
    e.ringPos = 3;
    e.idle = 1;
    // Without preparation, reset changes flags and counters only. It allocates no rings or gains,
    // and the construction-sized dry ring stays at 1024.
    e.reset();
    EXPECT_EQ (e.ringPos, 0);
    EXPECT_FALSE (e.idle);
    EXPECT_FALSE (e.prepared);
    EXPECT_TRUE (e.channelRings[0].inRing.empty());
    EXPECT_TRUE (e.detectors[0].gain.empty());
    EXPECT_EQ (e.dryRing[0].size(), 1024u);
}

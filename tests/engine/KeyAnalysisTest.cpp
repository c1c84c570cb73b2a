// Sidechain key analysis: which key path a hop takes, the key's excess for ducking, the unmask
// zone cuts where the signal masks the key, the key's presence hold, and the cases that must
// leave the detection alone (no key, silent key, duck at 0, rebuild passes).
#include "RowBench.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Wembrix::DSP;
using namespace Wembrix::DSP::Testing;

namespace
{
float keySample = 0.0f;  // the key pointers only mark a connected key; the block path fills the rings

// A prepared engine whose key ring and row 0 are filled from test signals as the block path and
// the hop would fill them.
struct KeyBench
{
    explicit KeyBench (bool unmaskSwitch, int mode = 0, double rate = 48000.0, bool high = false)
        : bench (unmaskSwitch ? std::initializer_list<int> { EngineSwitches::unmask } : std::initializer_list<int> {},
                 rate, high)
    {
        e.duck = 1.0f;
        e.sidechainMode = mode;
        e.keyChannels = { &keySample, &keySample };
    }

    // The key frame that ends at sample `end`, scaled.
    void key (const std::vector<float>& signal, int end, float gain = 1.0f)
    {
        const int n = e.frameSize;
        for (int i = 0; i < n; ++i)
            e.keyRing[(size_t) ((i + e.ringPos) % n)] = gain * signal[(size_t) (end - n + i)];
    }

    // Row 0 measured and smoothed, with its bin powers kept for the key statistics.
    void row (const std::vector<float>& signal, int end)
    {
        bench.measure (signal, end);
        e.smoothRow (e.detectors[0], false);
        const float* x = e.fftWork[0].data();
        for (int k = 0; k < e.analysedBins; ++k)
            e.rowPower[(size_t) k] = x[2 * k] * x[2 * k] + x[2 * k + 1] * x[2 * k + 1];
    }

    void statistics() { e.keyStatistics (e.detectors[0], 0); }

    int bin (double hz) const { return (int) std::lround (hz * e.fftSize / e.sampleRate); }
    // The zone that holds most of a frequency's bin.
    int zone (double hz) const
    {
        const auto k = (size_t) bin (hz);
        return e.zoneIndex[k] + (e.zoneFrac[k] > 0.5f ? 1 : 0);
    }
    float zoneCut (double hz) const { return e.rowZoneCutDb[0][(size_t) zone (hz)]; }
    // Sliding low bin i sits at (i + 2) fs / slidingLength.
    int lowBin (double hz) const
    {
        const int i = (int) std::lround (hz * e.slidingLength / e.sampleRate) - 2;
        EXPECT_TRUE (i >= 0 && i < lowBinCount) << hz;
        return std::clamp (i, 0, lowBinCount - 1);
    }

    RowBench bench;
    HushwardenEngine& e = bench.engine;
};

constexpr int frameEnd = 20000;

bool allEqual (const std::vector<float>& v, int count, float value)
{
    return std::all_of (v.begin(), v.begin() + count, [value] (float x) { return x == value; });
}
}  // namespace

TEST (KeyAnalysis, DuckExcessFollowsTheKeysResonanceAndIsZeroWhereTheKeyIsQuiet)
{
    KeyBench k (false);
    HushwardenEngine& e = k.e;
    const auto key = makeSignal (48000, { { 2000.0, 0.1 } }, 1e-4);
    k.key (key, frameEnd);
    e.selectKeyPath();
    ASSERT_EQ (e.duckActive, 1);
    EXPECT_EQ (e.unmaskActive, 0);

    const int peak = k.bin (2000.0);
    const float atPeak = e.duckExcess[(size_t) peak];
    EXPECT_GT (atPeak, 30.0f);
    for (int b = 0; b < e.analysedBins; ++b)
    {
        if (std::abs (b - peak) > 12)
        {
            ASSERT_EQ (e.duckExcess[(size_t) b], 0.0f) << b;  // 40 dB or more below the key's peak
        }
    }

    // HARD mode leaves the key's excess alone; focus reshapes it; the threshold offsets lower it.
    const auto plain = e.duckExcess;
    e.hardMode = 1;
    e.selectKeyPath();
    EXPECT_EQ (e.duckExcess, plain);
    e.hardMode = 0;
    e.focus = 2.0f;
    e.selectKeyPath();
    EXPECT_NEAR (e.duckExcess[(size_t) peak], 12.0f * std::pow (atPeak / 12.0f, 2.0f), 1e-3f * atPeak);
    e.focus = 1.0f;
    e.sensitivityDb += 3.0f;
    std::fill (e.tiltDb.begin(), e.tiltDb.end(), 2.0f);
    e.selectKeyPath();
    EXPECT_NEAR (e.duckExcess[(size_t) peak], atPeak - 5.0f, 1e-3f);
}

TEST (KeyAnalysis, UnmaskCutsTheZonesWhereTheSignalMasksTheKeyAndNoOthers)
{
    struct Size
    {
        double rate;
        bool high;
    };
    for (const Size size : { Size { 48000.0, false }, Size { 96000.0, false }, Size { 48000.0, true } })
    {
        SCOPED_TRACE (testing::Message() << size.rate << (size.high ? " HIGH" : ""));
        KeyBench k (true, 1, size.rate, size.high);
        HushwardenEngine& e = k.e;
        const double a = 0.05;
        // Key at 150 Hz, 1 kHz and 3 kHz; the signal as loud at 150 Hz and 1 kHz, 30 dB below the
        // key at 3 kHz, and loud at 8 kHz where the key has nothing.
        const auto key = makeSignal (48000, { { 150.0, a }, { 1000.0, a }, { 3000.0, a } }, 1e-5, 3, size.rate);
        const auto row = makeSignal (48000, { { 150.0, a }, { 1000.0, a }, { 3000.0, a * 0.0316 }, { 8000.0, a } },
                                     1e-5, 5, size.rate);
        k.key (key, frameEnd);
        e.selectKeyPath();
        ASSERT_EQ (e.unmaskActive, 1);
        EXPECT_EQ (e.duckActive, 0);
        k.row (row, frameEnd);
        k.statistics();

        ASSERT_EQ (e.keyCutActive, 1);
        EXPECT_NEAR (k.zoneCut (1000.0), 12.0f, 0.01f);  // 15 dB over the threshold, held at 12
        EXPECT_NEAR (k.zoneCut (150.0), 12.0f, 0.01f);
        EXPECT_EQ (k.zoneCut (3000.0), 0.0f);
        EXPECT_EQ (k.zoneCut (8000.0), 0.0f);
        // The zone's cut lands on the sine's bins; its quieter flanks take less.
        const int sine = k.bin (1000.0), flank = 6 * e.resolutionFactor;
        EXPECT_NEAR (e.keyCutDb[(size_t) sine], 12.0f, 1.0f);
        EXPECT_LT (e.keyCutDb[(size_t) (sine - flank)], 6.0f);
        EXPECT_LT (e.keyCutDb[(size_t) (sine + flank)], 6.0f);
        EXPECT_EQ (e.keyCutDb[(size_t) k.bin (3000.0)], 0.0f);
        EXPECT_EQ (e.keyCutDb[(size_t) k.bin (8000.0)], 0.0f);
        EXPECT_EQ (e.keyCutDb[0], 0.0f);
        EXPECT_GT (e.keyCutLowDb[(size_t) k.lowBin (150.0)], 6.0f);
        EXPECT_EQ (e.keyCutLowDb[lowBinCount - 1], 0.0f);  // about 490 Hz (250 Hz at HIGH)

        // The key leaving (here: disconnected) takes the zone cuts away in the next hop.
        e.keyChannels = { nullptr, nullptr };
        e.selectKeyPath();
        EXPECT_EQ (e.unmaskActive, 0);
        EXPECT_EQ (e.keyCutActive, 0);
    }
}

TEST (KeyAnalysis, UnmaskZoneCutGrowsOneDecibelPerDecibelAboveFifteenBelowTheKeyUpToTwelveTimesDuck)
{
    const auto key = makeSignal (48000, { { 1000.0, 0.05 } });
    for (const float duck : { 1.0f, 0.5f })
        for (const float rowDb : { -20.0f, -16.0f, -14.0f, -10.0f, -5.0f, -2.0f, 0.0f, 10.0f })
        {
            KeyBench k (true, 1);
            k.e.duck = duck;
            k.key (key, frameEnd);
            k.e.selectKeyPath();
            std::vector<float> row (key);
            for (auto& x : row)
                x *= std::pow (10.0f, rowDb / 20.0f);
            k.row (row, frameEnd);
            k.statistics();
            const float expected = std::min (std::max (15.0f + rowDb, 0.0f), 12.0f * duck);
            EXPECT_NEAR (k.zoneCut (1000.0), expected, 0.01f) << "duck " << duck << " row " << rowDb;
            EXPECT_EQ (k.e.keyCutActive, expected > 0.0f ? 1 : 0);
        }
}

TEST (KeyAnalysis, AKeyThatDropsFarBelowItsHeldPeakStopsUnmaskingUntilTheHoldHasFallen)
{
    KeyBench k (true, 1);
    HushwardenEngine& e = k.e;
    const auto signal = makeSignal (48000, { { 1000.0, 0.05 } });
    k.row (signal, frameEnd);
    const auto hop = [&] (float keyGain)
    {
        k.key (signal, frameEnd, keyGain);
        e.selectKeyPath();
        k.statistics();
    };
    hop (1.0f);
    ASSERT_EQ (e.keyCutActive, 1);

    // 40 dB down: once the key's zone level has fallen, it lies more than 18 dB under the hold,
    // which falls only 20 dB per second.
    int hops = 1;
    for (; hops <= 150; ++hops)
        hop (0.01f);
    EXPECT_EQ (e.keyCutActive, 0);
    EXPECT_TRUE (allEqual (e.keyCutDb, e.analysedBins, 0.0f));
    // About 2.4 s later the hold has come down to the key, which unmasks again (the signal now
    // 40 dB above the key: the full cut).
    for (; hops <= 450; ++hops)
        hop (0.01f);
    EXPECT_EQ (e.keyCutActive, 1);
    EXPECT_NEAR (k.zoneCut (1000.0), 12.0f, 0.01f);
}

TEST (KeyAnalysis, TheKeySideCountsOnlyWhileItHadSignalWithinTheLastFrame)
{
    for (const int zeroRun : { 0, 1023, 1024 })
    {
        KeyBench k (true, 1);
        HushwardenEngine& e = k.e;
        const auto side = makeSignal (48000, { { 1000.0, 0.05 } });
        std::fill (e.keyRing.begin(), e.keyRing.end(), 0.0f);  // a key in anti-phase: no mid
        std::copy (side.begin() + frameEnd - e.frameSize, side.begin() + frameEnd, e.keySideRing.begin());
        e.keySideZeroRun = zeroRun;
        e.selectKeyPath();
        const float level = e.keyZoneDb[(size_t) k.zone (1000.0)];
        if (zeroRun < e.frameSize)
        {
            EXPECT_GT (level, -40.0f) << zeroRun;
        }
        else
        {
            EXPECT_LT (level, -300.0f) << zeroRun;
        }
    }
}

TEST (KeyAnalysis, WithoutAKeyOrWithASilentKeyTheDetectionIsLeftAlone)
{
    enum class Expect
    {
        noPath,  // neither flag, duckExcess untouched
        duckPath,  // duckActive, duckExcess all 0 (silent) or set (loud)
        unmaskPath  // unmaskActive, no zone cut for a loud signal
    };
    struct Case
    {
        const char* name;
        bool unmaskSwitch;
        int mode;
        bool connected;
        float duck;
        bool rebuild;
        bool silent;
        Expect expect;
    };
    const Case cases[] = {
        { "no key, DETECT", false, 0, false, 1.0f, false, false, Expect::noPath },
        { "no key, UNMASK", true, 1, false, 1.0f, false, false, Expect::noPath },
        { "duck at 0", false, 0, true, 0.0f, false, false, Expect::noPath },
        { "duck at 0, UNMASK", true, 1, true, 0.0f, false, false, Expect::noPath },
        { "rebuild pass", false, 0, true, 1.0f, true, false, Expect::noPath },
        { "rebuild pass, UNMASK", true, 1, true, 1.0f, true, false, Expect::noPath },
        { "UNMASK chosen with the switch off ducks", false, 1, true, 1.0f, false, false, Expect::duckPath },
        { "silent key, DETECT", false, 0, true, 1.0f, false, true, Expect::duckPath },
        { "silent key, DETECT with the switch on", true, 0, true, 1.0f, false, true, Expect::duckPath },
        { "silent key, UNMASK", true, 1, true, 1.0f, false, true, Expect::unmaskPath },
    };
    const auto signal = makeSignal (48000, { { 1000.0, 0.05 }, { 5000.0, 0.05 } }, 1e-4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        KeyBench k (c.unmaskSwitch, c.mode);
        HushwardenEngine& e = k.e;
        e.duck = c.duck;
        e.rebuildPass = c.rebuild ? 1 : 0;
        if (! c.connected)
            e.keyChannels = { nullptr, nullptr };
        k.key (signal, frameEnd, c.silent ? 0.0f : 1.0f);
        std::fill (e.duckExcess.begin(), e.duckExcess.end(), 7.0f);
        e.keyCutActive = 1;  // left over from an earlier hop

        e.selectKeyPath();
        EXPECT_EQ (e.duckActive, c.expect == Expect::duckPath ? 1 : 0);
        EXPECT_EQ (e.unmaskActive, c.expect == Expect::unmaskPath ? 1 : 0);
        EXPECT_EQ (e.keyCutActive, 0);
        if (c.expect == Expect::noPath)
        {
            EXPECT_TRUE (allEqual (e.duckExcess, e.binCount, 7.0f));
        }
        if (c.expect == Expect::duckPath && c.silent)
        {
            EXPECT_TRUE (allEqual (e.duckExcess, e.analysedBins, 0.0f));
        }
        if (c.expect == Expect::unmaskPath)
        {
            k.row (signal, frameEnd);
            k.statistics();
            EXPECT_EQ (e.keyCutActive, 0);
            EXPECT_TRUE (allEqual (e.keyCutDb, e.binCount, 0.0f));
            EXPECT_TRUE (std::all_of (e.keyCutLowDb.begin(), e.keyCutLowDb.end(), [] (float x) { return x == 0.0f; }));
        }
    }
}

TEST (KeyAnalysis, KeyPathsAllocateNothingAndStayFiniteForTheLoudestKey)
{
    // A square wave at the input guard's limit, with a side signal.
    std::vector<float> loud (48000);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = (i / 40) % 2 == 0 ? 10000.0f : -10000.0f;
    const auto row = makeSignal (48000, { { 1000.0, 0.5 } }, 0.1);

    KeyBench duck (false), unmask (true, 1);
    duck.key (loud, frameEnd);
    unmask.key (loud, frameEnd);
    std::copy (loud.begin(), loud.begin() + unmask.e.frameSize, unmask.e.keySideRing.begin());
    unmask.e.keySideZeroRun = 0;
    unmask.row (row, frameEnd);

    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int hop = 0; hop < 4; ++hop)
    {
        duck.e.selectKeyPath();
        unmask.e.selectKeyPath();
        unmask.statistics();
    }
    EXPECT_EQ (counter.count(), 0u);

    ASSERT_EQ (duck.e.duckActive, 1);
    ASSERT_EQ (unmask.e.unmaskActive, 1);
    const auto finite = [] (const auto& v, int n)
    { return std::all_of (v.begin(), v.begin() + n, [] (float x) { return std::isfinite (x); }); };
    EXPECT_TRUE (finite (duck.e.duckExcess, duck.e.analysedBins));
    EXPECT_TRUE (finite (unmask.e.keyCutDb, unmask.e.analysedBins));
    EXPECT_TRUE (finite (unmask.e.keyZoneDb, unmask.e.zoneCount));
    EXPECT_TRUE (finite (unmask.e.keyCutLowDb, lowBinCount));
    EXPECT_TRUE (std::isfinite (unmask.e.keyPeakDb));
}

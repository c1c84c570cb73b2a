// Row analysis: pitched notes recognised from their harmonic series, the detection offset that
// protects their partials, and the row code on silence, floors and without allocation.
#include "RowBench.h"
#include "engine/EngineMath.h"
#include "engine/HarmonicFit.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace Wembrix::DSP;
using namespace Wembrix::DSP::Testing;

namespace
{
constexpr double toneHz = 440.0;
constexpr int toneCount = 12;
constexpr double partialAmplitude = 0.02;
// Halfway between partials 6 and 7, more than 6 bins from both and on no multiple of the
// tone's sub-pitches (660 Hz, 880 Hz ...) that could take it in as a partial.
constexpr double sineHz = 2860.0;

std::vector<float> toneWithSine (double loudPartialGain = 1.0)
{
    auto partials = harmonicTone (toneHz, toneCount, partialAmplitude);
    partials[4].amplitude *= loudPartialGain;
    partials.push_back ({ sineHz, partialAmplitude });
    return makeSignal (48000, partials, 1e-5);
}

// Protection at least 90 % of each partial's excess over the reference.
void expectPartialsProtected (const RowBench& bench, double f0, int count)
{
    const HushwardenEngine& e = bench.engine;
    for (int n = 1; n <= count; ++n)
    {
        const auto k = (size_t) bench.binOf (f0 * n);
        const float excess = e.rowLevelDb[k] - e.referenceDb[k];
        ASSERT_GT (excess, 3.0f) << "partial " << n;
        EXPECT_GT (bench.offset()[k], 0.9f * excess) << "partial " << n;
    }
}

bool allZero (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return x == 0.0f; });
}

bool allFinite (const std::vector<float>& v, int count)
{
    return std::all_of (v.begin(), v.begin() + count, [] (float x) { return std::isfinite (x); });
}
}  // namespace

TEST (RowAnalysis, HarmonicToneIsProtectedFromTheSecondHopAndALoneSineIsNot)
{
    RowBench bench;
    const auto signal = toneWithSine();
    const auto sine = (size_t) bench.binOf (sineHz);
    const double f0Bins = toneHz * bench.engine.fftSize / bench.engine.sampleRate;

    bench.hop (signal, 0);
    const auto& pitches = bench.engine.detectors[0].recentPitches;
    EXPECT_TRUE (std::any_of (pitches.begin(), pitches.end(), [&] (double p) { return std::abs (p - f0Bins) < 0.05; }));
    EXPECT_TRUE (allZero (bench.offset()));  // a new pitch never protects in its first hop

    for (int hop = 1; hop < 6; ++hop)
    {
        bench.hop (signal, hop);
        expectPartialsProtected (bench, toneHz, toneCount);
        EXPECT_GT (bench.engine.rowLevelDb[sine] - bench.engine.referenceDb[sine], 3.0f);
        EXPECT_EQ (bench.offset()[sine], 0.0f) << "hop " << hop;
    }
}

TEST (RowAnalysis, ProtectionDecaysAndARecognisedPitchWaitsAHopAgain)
{
    RowBench bench;
    const auto signal = toneWithSine();
    const std::vector<float> silence (48000, 0.0f);
    const float fall = bench.engine.detectionOffsetFall;
    for (int hop = 0; hop < 3; ++hop)
        bench.hop (signal, hop);
    const std::vector<float> protectedOffset = bench.offset();

    bench.hop (silence, 3);  // fewer than 3 peaks: the pitches are forgotten
    EXPECT_EQ (bench.engine.detectors[0].recentPitches, (std::array<double, 6> {}));
    for (size_t k = 0; k < protectedOffset.size(); ++k)
        ASSERT_EQ (bench.offset()[k], protectedOffset[k] * fall) << k;

    bench.hop (signal, 4);  // found again, but new: only the decay
    for (size_t k = 0; k < protectedOffset.size(); ++k)
        ASSERT_EQ (bench.offset()[k], protectedOffset[k] * fall * fall) << k;

    bench.hop (signal, 5);
    expectPartialsProtected (bench, toneHz, toneCount);
}

// A resonance on top of a partial: the partial is protected up to the series' level line only,
// so the resonance keeps the excess it has over its neighbours.
TEST (RowAnalysis, PartialAboveTheSeriesLineIsProtectedOnlyUpToTheLine)
{
    RowBench plain, loud;
    const auto signal = toneWithSine();
    const auto boosted = toneWithSine (4.0);  // partial 5 12 dB up
    for (int hop = 0; hop < 3; ++hop)
    {
        plain.hop (signal, hop);
        loud.hop (boosted, hop);
    }
    const auto k = (size_t) loud.binOf (toneHz * 5);
    const HushwardenEngine& e = loud.engine;
    EXPECT_NEAR (e.rowLevelDb[k] - plain.engine.rowLevelDb[k], 12.0f, 0.2f);
    const float left = e.rowLevelDb[k] - e.referenceDb[k] - loud.offset()[k];
    EXPECT_NEAR (left, 12.0f, 1.5f);
    expectPartialsProtected (loud, toneHz, 4);
}

TEST (RowAnalysis, RefinePeakIsTheParabolaVertex)
{
    RowBench bench;
    HushwardenEngine& e = bench.engine;
    const struct
    {
        float below, centre, above;
        double position;
    } cases[] = {
        { 0.0f, 10.0f, 0.0f, 40.0 },  // symmetric
        { 4.0f, 10.0f, 0.0f, 39.875 },  // leaning down
        { 0.0f, 10.0f, 4.0f, 40.125 },  // leaning up
        { 10.0f, 10.0f, 0.0f, 39.5 },  // limited to half a bin
        { 5.0f, 5.0f, 5.0f, 40.0 },  // flat: no curvature
        { 20.0f, 10.0f, 0.0f, 40.0 },  // a slope, not a peak
    };
    for (const auto& c : cases)
    {
        e.rowLevelDb[39] = c.below;
        e.rowLevelDb[40] = c.centre;
        e.rowLevelDb[41] = c.above;
        EXPECT_DOUBLE_EQ (e.refinePeak (40), c.position) << c.below << " " << c.centre << " " << c.above;
    }
    EXPECT_EQ (e.refinePeak (0), 0.0);
    EXPECT_EQ (e.refinePeak (e.analysedBins - 1), (double) e.analysedBins - 1);
}

TEST (RowAnalysis, HarmonicAnchorsProtectALowToneAndClearTheirGroups)
{
    RowBench bench ({ EngineSwitches::harmAnchors });
    HushwardenEngine& e = bench.engine;
    const auto signal = makeSignal (48000, harmonicTone (160.0, toneCount, partialAmplitude), 1e-5);
    bench.hop (signal, 0);
    EXPECT_TRUE (allZero (bench.offset()));
    for (int hop = 1; hop < 4; ++hop)
    {
        bench.hop (signal, hop);
        expectPartialsProtected (bench, 160.0, toneCount);
        EXPECT_EQ (e.anchorGroupCount, 0);
        EXPECT_TRUE (std::all_of (e.isPartial.begin(), e.isPartial.end(), [] (uint8_t x) { return x == 0; }));
        EXPECT_TRUE (std::all_of (e.anchorMarks.begin(), e.anchorMarks.end(), [] (uint8_t x) { return x == 0; }));
    }
}

TEST (RowDetection, SilenceAndFloorsGiveFiniteLevelsAndNoProtection)
{
    const std::vector<float> silence (48000, 0.0f);
    const std::vector<float> tiny (48000, 1e-30f);
    for (int variant = 0; variant < 3; ++variant)
    {
        RowBench bench ({ EngineSwitches::harmAnchors, EngineSwitches::bassSeries, EngineSwitches::fastFall });
        HushwardenEngine& e = bench.engine;
        e.amountTopBlend = 0.5f;
        for (int hop = 0; hop < 8; ++hop)
        {
            if (variant == 0)
                bench.measure (silence, 20000 + hop * e.hopSize);
            else if (variant == 1)
                bench.measure (tiny, 20000 + hop * e.hopSize);
            else
                bench.measureFlat (-140.0f);
            e.smoothRow (e.detectors[0], hop % 2 == 1);
            e.analyseRow (e.detectors[0], 0, 2, false);
            e.smoothRow (e.keyDetector, false);
        }
        const int bins = e.analysedBins;
        EXPECT_TRUE (allFinite (e.detectors[0].levelDb, bins)) << variant;
        EXPECT_TRUE (allFinite (e.keyDetector.levelDb, bins)) << variant;
        EXPECT_TRUE (allFinite (e.referenceDb, bins)) << variant;
        EXPECT_TRUE (std::isfinite (e.detectors[0].levelTrackDb)) << variant;
        EXPECT_TRUE (allZero (e.detectors[0].detectionOffsetDb)) << variant;
        EXPECT_EQ (e.bassSeriesCount[0], 0) << variant;
    }
}

// Everything a hop asks of the row code, with every branch that holds state: two rows and the key,
// HARD with a top blend, harmonic anchors and the bass series finding and re-applying a series.
TEST (RowDetection, AllocatesNothingPerHop)
{
    RowBench bench ({ EngineSwitches::harmAnchors, EngineSwitches::bassSeries });
    HushwardenEngine& e = bench.engine;
    auto partials = harmonicTone (55.0, 30, 0.05);
    for (const Partial& p : harmonicTone (160.0, toneCount, partialAmplitude))
        partials.push_back (p);
    const auto signal = makeSignal (48000, partials, 1e-5);
    e.amountTopBlend = 0.5f;
    e.bassRingDiffers = 1;

    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int hop = 0; hop < 8; ++hop)
    {
        bench.measure (signal, 20000 + hop * e.hopSize);
        e.stereoMode = hop < 4 ? 0 : 2;
        const int rows = e.stereoMode == 0 ? 1 : 2;
        for (int row = 0; row < rows; ++row)
        {
            e.smoothRow (e.detectors[(size_t) row], hop % 2 == 1);
            e.analyseRow (e.detectors[(size_t) row], row, 2, rows == 2);
        }
        e.smoothRow (e.keyDetector, false);
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_GT (e.bassSeriesCount[0], 0);
    EXPECT_FALSE (allZero (e.detectors[0].detectionOffsetDb));
}

#if HUSH_WIDE_VARIANT
// The row analysis's and the bass series' AVX2 passes give what the baseline code gives, bit for
// bit: the hop's own on/off test does not reach them, since its tones carry no harmonic series.
TEST (RowAnalysis, TheAvx2PassesGiveTheBaselineResultsBitForBit)
{
    if (! wideCpuFlag)
        GTEST_SKIP() << "this machine has no AVX2";
    std::vector<Partial> partials;
    for (int n = 1; n <= 30; ++n)
        partials.push_back ({ 55.0 * n, 0.1 / n });
    const auto note = makeSignal (96000, partials, 1e-5, 7);
    const auto bytesOf = [] (const auto& v)
    {
        const auto* first = reinterpret_cast<const uint8_t*> (v.data());
        return std::vector<uint8_t> (first, first + v.size() * sizeof (v[0]));
    };
    const auto run = [&] (bool wide)
    {
        wideCodeAllowed = wide;
        RowBench bench ({ EngineSwitches::bassSeries });
        for (int hop = 0; hop < 4; ++hop)
            bench.hop (note, hop);
        wideCodeAllowed = true;
        const HushwardenEngine& e = bench.engine;
        EXPECT_EQ (e.bassSeriesCount[0], 1);
        return std::vector { bytesOf (e.valleyDb),    bytesOf (e.envelopeDb),    bytesOf (e.peakProminence),
                             bytesOf (e.nearPeak),    bytesOf (e.harmonicScore), bytesOf (e.bassPower),
                             bytesOf (e.bassLowest),  bytesOf (e.bassLoudest),   bytesOf (bench.offset()) };
    };
    const auto wide = run (true), baseline = run (false);
    ASSERT_EQ (wide.size(), baseline.size());
    for (size_t i = 0; i < wide.size(); ++i)
        EXPECT_TRUE (wide[i] == baseline[i]) << "result " << i;
}
#endif

// The first pass's count read off thresholds must be the count the root gives, above all where
// the root crosses a whole number, and at the clamps.
TEST (RowAnalysis, FirstPassCountIsTheFlooredCubeRootClampedToThreeToEight)
{
    const auto byRoot = [] (double x) { return limit ((int) std::floor (std::cbrt (x)), 3, 8); };
    for (int k = 2; k <= 10; ++k)
    {
        double x = (double) k * k * k;
        for (int i = 0; i < 20000; ++i)
            x = std::nextafter (x, 0.0);
        for (int i = 0; i < 40000; ++i, x = std::nextafter (x, INFINITY))
            ASSERT_EQ (firstPassCount (x), byRoot (x)) << std::hexfloat << x;
    }
    for (double x : { 0.0, 1e-300, 0.5, 26.999, 27.0, 100.0, 511.9999999, 512.0, 728.9999, 1e6 })
        EXPECT_EQ (firstPassCount (x), byRoot (x)) << x;
    // The fits' own ratios over their pitch ranges.
    for (double f0 = 0.5; f0 < 600.0; f0 *= 1.0001)
    {
        ASSERT_EQ (firstPassCount (2000.0 / f0), byRoot (2000.0 / f0)) << f0;
        ASSERT_EQ (firstPassCount (1000.0 * 0.3 / f0), byRoot (1000.0 * 0.3 / f0)) << f0;
    }
}

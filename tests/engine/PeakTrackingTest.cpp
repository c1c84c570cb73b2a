// Peak picking and resonance tracking: the peaks a row yields, the 32 tracks that follow them
// (matching, coasting, misses, births and replacement) and the floor they hand to the cut, on
// synthetic rows and on a gliding sine measured through the engine's window and transform.
#include "RowBench.h"
#include "engine/EngineMath.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

using namespace Wembrix::DSP;
using namespace Wembrix::DSP::Testing;

namespace
{
constexpr float baseDb = -40.0f;

// A prepared engine with ridge tracking whose row 0 gets synthetic rows: a flat level with
// triangular peaks on it, the ridge excess being the height above the flat level.
struct PeakBench
{
    RowBench bench { std::initializer_list<int> { EngineSwitches::ridgeTrack } };
    HushwardenEngine& e = bench.engine;
    HushwardenEngine::Detector& d = e.detectors[0];

    PeakBench() { clear(); }

    void clear()
    {
        std::fill (e.rowLevelDb.begin(), e.rowLevelDb.end(), baseDb);
        std::fill (e.ridgeExcess.begin(), e.ridgeExcess.end(), 0.0f);
    }

    // A peak of the given height at bin k, falling `slope` dB per bin on both sides.
    void peak (int k, float height, float slope = 6.0f)
    {
        for (int j = -8; j <= 8; ++j)
        {
            const float level = baseDb + height - slope * (float) std::abs (j);
            auto& L = e.rowLevelDb[(size_t) (k + j)];
            L = std::max (L, level);
            e.ridgeExcess[(size_t) (k + j)] = L - baseDb;
        }
    }

    // One hop; with `carry` the row's excess is taken as the last hop's too, so that a peak born
    // now is born confident with its full excess as strength.
    // A parabolic peak with its vertex at the fractional bin x.
    void peakAt (double x, float height)
    {
        for (int k = (int) x - 4; k <= (int) x + 5; ++k)
        {
            const auto level = (float) (height - 1.5 * (k - x) * (k - x));
            e.rowLevelDb[(size_t) k] = baseDb + std::max (level, 0.0f);
            e.ridgeExcess[(size_t) k] = std::max (level, 0.0f);
        }
    }

    void hop (float coefficient = 0.5f, bool carry = true)
    {
        if (carry)
            d.previousExcess = e.ridgeExcess;
        e.detectPeaks (d, coefficient);
    }

    const ResonanceTrack* trackAt (int bin) const
    {
        for (const auto& t : d.tracks)
            if (t.active != 0 && t.bin == bin)
                return &t;
        return nullptr;
    }

    int activeTracks() const
    {
        return (int) std::count_if (d.tracks.begin(), d.tracks.end(), [] (const auto& t) { return t.active != 0; });
    }
};

float softKnee (float x) { return x <= -2.0f ? 0.0f : (x >= 2.0f ? x : (x + 2.0f) * (x + 2.0f) * 0.125f); }

// A sine whose frequency rises linearly from startHz, on faint pink noise.
std::vector<float> glide (int length, double startHz, double hzPerSecond)
{
    auto out = makeSignal (length, {}, 1e-4);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / 48000.0;
        out[(size_t) i] +=
            (float) (0.05 * std::sin (2.0 * std::numbers::pi * (startHz * t + 0.5 * hzPerSecond * t * t)));
    }
    return out;
}

// Row 0 of an engine run the way a hop runs it around peak tracking: levels, reference, ridge
// excess, then either the tracks' floor or the last hop's excess over +-2 bins as the
// neighbourhood of the blended excess, the tracks' strength update and the swap of the excess.
struct GlideBench
{
    RowBench bench { std::initializer_list<int> { EngineSwitches::ridgeTrack } };
    bool tracking = true;

    void hop (const std::vector<float>& signal, int end)
    {
        HushwardenEngine& e = bench.engine;
        auto& d = e.detectors[0];
        bench.measure (signal, end);
        e.smoothRow (d, false);
        const int T = e.slidingTopBin + 1, B = e.analysedBins;
        const float te = e.transientCoeff;
        for (int k = T; k < B; ++k)
        {
            const float L = e.rowLevelDb[(size_t) k];
            const float q = limit ((L - e.floorDb96) / (e.floorDb84 - e.floorDb96), 0.0f, 1.0f);
            e.ridgeExcess[(size_t) k] = q * softKnee (L - e.referenceDb[(size_t) k] - e.sensitivityDb);
        }
        if (tracking)
            e.detectPeaks (d, te);
        for (int k = T; k < B; ++k)
        {
            float M = 0.0f;
            if (tracking)
                M = e.trackStrength[(size_t) k];
            else
                for (int j = k - 2; j <= std::min (k + 2, B - 1); ++j)
                    M = std::max (M, d.previousExcess[(size_t) j]);
            d.excess[(size_t) k] = M * te + (1.0f - te) * e.ridgeExcess[(size_t) k];
        }
        for (auto& track : d.tracks)
            if (tracking && track.active != 0 && (track.matched != 0 || track.born != 0))
            {
                const float x = e.ridgeExcess[(size_t) track.bin], y = track.strength;
                float mx = 0.0f;
                for (int k = track.spanLo; k <= track.spanHi; ++k)
                    mx = std::max (mx, d.excess[(size_t) k]);
                track.strength = std::max (std::min (mx, 1.1f * y), (1.0f - te) * x + te * y);
            }
        d.excess.swap (d.previousExcess);
    }

    // The carried excess around a bin after the hop.
    float excessNear (int bin) const
    {
        const auto& v = bench.engine.detectors[0].previousExcess;
        return *std::max_element (v.begin() + bin - 3, v.begin() + bin + 4);
    }
};
}  // namespace

TEST (PeakTracking, PeaksAreLocalMaximaWithRidgeAtTheirParabolicVertex)
{
    PeakBench p;
    const int T = p.e.slidingTopBin + 1;
    // A plateau of two equal bins: picked at its left bin, half a bin to the right.
    p.peak (200, 20.0f);
    p.e.rowLevelDb[201] = p.e.rowLevelDb[200];
    // Samples of a parabola with its vertex a quarter bin right of bin 400.
    for (int j = -1; j <= 1; ++j)
    {
        p.e.rowLevelDb[(size_t) (400 + j)] = baseDb + 40.0f - 2.0f * (j - 0.25f) * (j - 0.25f);
        p.e.ridgeExcess[(size_t) (400 + j)] = 30.0f;
    }
    p.peak (600, 1.9f, 0.5f);  // ridge excess below 2 dB
    p.peak (T, 30.0f);  // bins up to T belong to the sliding stage
    p.hop();

    ASSERT_EQ (p.activeTracks(), 2);
    ASSERT_NE (p.trackAt (200), nullptr);
    EXPECT_NEAR (std::exp2 (p.trackAt (200)->logBin), 200.5f, 1e-3f);
    ASSERT_NE (p.trackAt (400), nullptr);
    EXPECT_NEAR (std::exp2 (p.trackAt (400)->logBin), 400.25f, 1e-3f);
}

TEST (PeakTracking, APeakClaimsItsBinsUpToTheValleysAndSixBinsAtMost)
{
    PeakBench p;
    // Left of 300: a shallow dip and a rise less than 6 dB above it (still the same peak); right:
    // a valley at 303, a small rise, then one more than 6 dB above the valley (a second peak).
    const float left[] = { 10.0f, 14.0f, 11.0f, 16.0f };  // bins 296..299
    const float right[] = { 16.0f, 9.0f, 3.0f, 7.0f, 13.0f, 9.0f };  // bins 301..306
    p.e.rowLevelDb[300] = baseDb + 20.0f;
    for (int j = 0; j < 4; ++j)
        p.e.rowLevelDb[(size_t) (296 + j)] = baseDb + left[j];
    for (int j = 0; j < 6; ++j)
        p.e.rowLevelDb[(size_t) (301 + j)] = baseDb + right[j];
    for (int k = 290; k <= 310; ++k)
        p.e.ridgeExcess[(size_t) k] = std::max (p.e.rowLevelDb[(size_t) k] - baseDb, 0.0f);
    // A long gentle slope: the extent stops after six bins.
    p.peak (500, 30.0f, 1.0f);
    p.hop();

    const ResonanceTrack* main = p.trackAt (300);
    ASSERT_NE (main, nullptr);
    EXPECT_EQ (main->spanLo, 296);
    EXPECT_EQ (main->spanHi, 303);
    const ResonanceTrack* second = p.trackAt (305);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->spanLo, 304);  // 303 was claimed by the stronger peak
    const ResonanceTrack* slope = p.trackAt (500);
    ASSERT_NE (slope, nullptr);
    EXPECT_EQ (slope->spanLo, 494);
    EXPECT_EQ (slope->spanHi, 506);
}

TEST (PeakTracking, OnlyThe64StrongestCandidatesBecomePeaks)
{
    PeakBench p;
    std::set<int> strongest;
    for (int i = 0; i < 90; ++i)
    {
        const int rank = (i * 37) % 90;  // all different
        p.peak (30 + 10 * i, 3.0f + (float) rank * 0.25f, 3.0f);
        if (rank >= 90 - 64)
            strongest.insert (30 + 10 * i);
    }
    p.hop();

    std::set<int> picked;
    for (const auto& peak : p.e.peaks)
        picked.insert (peak.bin);
    EXPECT_EQ (picked, strongest);
    EXPECT_EQ (p.activeTracks(), trackCount);  // the 32 strongest of them took the tracks
    for (const auto& t : p.d.tracks)
        EXPECT_GE (t.strength, 3.0f + (90 - trackCount) * 0.25f);
}

TEST (PeakTracking, UnmatchedTracksMissAndAreFreedAfterEightOrNineHops)
{
    struct Case
    {
        bool confident;
        int hopsAlive;  // misses survived
    };
    for (const Case c : { Case { true, 8 }, Case { false, 7 } })
    {
        PeakBench p;
        p.peak (300, 20.0f);
        p.hop (0.5f, c.confident);
        const ResonanceTrack& t = p.d.tracks[0];
        ASSERT_EQ (t.confidence, c.confident ? 1.0f : 0.5f);
        const float strength = t.strength;

        p.clear();  // no ridge of 2 dB anywhere: no peaks
        for (int miss = 1; miss <= c.hopsAlive; ++miss)
        {
            p.hop (0.5f);
            ASSERT_EQ (t.active, 1) << miss;
            EXPECT_EQ (t.missCount, miss);
            EXPECT_FLOAT_EQ (t.strength, strength * std::pow (0.5f, (float) miss));
        }
        p.hop (0.5f);
        EXPECT_EQ (t.active, 0) << "confident " << c.confident;
        EXPECT_EQ (t.spanHi, -1);  // rest values
        // Without matched tracks the floor is the ridge minimum, which decays toward the ridge.
        for (int k = p.e.slidingTopBin + 1; k < p.e.analysedBins; ++k)
            ASSERT_EQ (p.e.trackStrength[(size_t) k], p.d.ridgeMin[(size_t) k] * 2.0f) << k;
    }
}

TEST (PeakTracking, WithAllTracksTakenANewPeakReplacesTheWeakestOnlyWhenItCarriesMore)
{
    // 32 confident tracks with strengths 10..41 dB; then they all miss once (confidence 0.8,
    // strength halved), so the weakest carries 0.8 x 5 = 4 dB, and a new peak appears.
    for (const float newRidge : { 3.5f, 4.5f })
    {
        PeakBench p;
        for (int i = 0; i < trackCount; ++i)
            p.peak (40 + 20 * i, 10.0f + (float) i);
        p.hop();
        ASSERT_EQ (p.activeTracks(), trackCount);

        p.clear();
        p.peak (900, newRidge, 1.0f);
        p.hop();
        const ResonanceTrack* fresh = p.trackAt (900);
        if (newRidge > 4.0f)
        {
            ASSERT_NE (fresh, nullptr);
            EXPECT_EQ (fresh->born, 1);
            EXPECT_EQ (fresh - p.d.tracks.data(), trackCount - 1);  // the weakest was born last
            EXPECT_EQ (p.trackAt (40), nullptr);
        }
        else
        {
            EXPECT_EQ (fresh, nullptr);
            EXPECT_NE (p.trackAt (40), nullptr);
        }
        EXPECT_EQ (p.activeTracks(), trackCount);
    }
}

TEST (PeakTracking, AConfidentTrackCoastsInsideAStrongerNeighbourForAtMost48Hops)
{
    PeakBench p;
    p.peak (300, 30.0f);
    p.peak (305, 22.0f);
    p.hop();
    ASSERT_NE (p.trackAt (305), nullptr);
    const auto index = p.trackAt (305) - p.d.tracks.data();
    const ResonanceTrack& hidden = p.d.tracks[(size_t) index];

    // The weaker resonance becomes a shoulder of the stronger one: no peak of its own.
    p.clear();
    p.peak (300, 30.0f, 2.0f);
    for (int hop = 1; hop <= 48; ++hop)
    {
        p.hop();
        ASSERT_EQ (hidden.matched, 1) << hop;
        EXPECT_EQ (hidden.coastCount, hop);
        EXPECT_EQ (hidden.missCount, 0);
        EXPECT_EQ (hidden.bin, 300);  // the host's peak and span
    }
    // It carries its strength over the host's span meanwhile.
    EXPECT_GE (p.e.trackStrength[305], hidden.confidence * hidden.strength);
    p.hop();
    EXPECT_EQ (hidden.matched, 0);
    EXPECT_EQ (hidden.missCount, 1);
}

TEST (PeakTracking, DriftLearnsAGlideFasterThanTheSearchRadius)
{
    // 1.5 % up per hop: steps of 3 bins at first and of 5.4 at the end, beyond the search radius
    // of 3 to 4 bins around the last position; the drift predicts them.
    PeakBench p;
    double x = 200.0;
    p.peakAt (x, 30.0f);
    p.hop();
    const ResonanceTrack& t = p.d.tracks[0];
    for (int hop = 1; hop <= 40; ++hop)
    {
        p.clear();
        x *= 1.015;
        p.peakAt (x, 30.0f);
        p.hop();
        ASSERT_EQ (t.matched, 1) << hop;
        EXPECT_NEAR (std::exp2 (t.logBin), x, 0.01);
    }
    EXPECT_GT (x - x / 1.015, 5.0);
    EXPECT_NEAR (t.drift, std::log2 (1.015), 0.001);
    EXPECT_EQ (p.activeTracks(), 1);
}

TEST (PeakTracking, ClaimStampsRestartWhenTheCounterWraps)
{
    PeakBench p;
    p.peak (300, 20.0f);
    for (const int32_t before : { INT_MAX, -1 })
    {
        std::fill (p.e.binClaim.begin(), p.e.binClaim.end(), 1);  // stale stamps of an earlier run
        p.e.claimStamp = before;
        p.d.restTracks();
        p.hop();
        EXPECT_EQ (p.e.claimStamp, before == -1 ? 1 : INT_MIN);
        EXPECT_NE (p.trackAt (300), nullptr) << before;
    }
}

TEST (PeakTracking, AGlidingSineKeepsItsTrackWhileTheBinNeighbourhoodLosesItWhenItMovesFast)
{
    // Glides of 1 and 3 bins per hop from 4 kHz. With tracking one track follows the sine from its
    // first hop and carries its excess; without, the excess is carried from bin to bin only within
    // +-2 bins, which keeps up with the slow glide but falls behind the faster one.
    const double binHz = 48000.0 / 2048.0, hopSeconds = 256.0 / 48000.0;
    for (const double binsPerHop : { 1.0, 3.0 })
    {
        const auto signal = glide (24000, 4000.0, binsPerHop * binHz / hopSeconds);
        GlideBench on, off;
        off.tracking = false;
        int identity = -1;
        float carriedOn = 0.0f, carriedOff = 0.0f;
        for (int hop = 0; hop < 24; ++hop)
        {
            const int end = 4096 + hop * 256;
            const double bin = (4000.0 + binsPerHop * binHz / hopSeconds * (end - 512) / 48000.0) / binHz;
            on.hop (signal, end);
            off.hop (signal, end);

            const auto& tracks = on.bench.engine.detectors[0].tracks;
            const auto holder = std::find_if (tracks.begin(), tracks.end(),
                                              [bin] (const ResonanceTrack& t)
                                              { return t.active != 0 && std::abs (std::exp2 (t.logBin) - bin) < 1.5; });
            ASSERT_NE (holder, tracks.end()) << binsPerHop << " hop " << hop;
            if (identity < 0)
                identity = (int) (holder - tracks.begin());
            EXPECT_EQ (holder - tracks.begin(), identity) << binsPerHop << " hop " << hop;
            EXPECT_EQ (holder->missCount, 0);

            const float nowOn = on.excessNear ((int) std::lround (bin));
            EXPECT_GE (nowOn, carriedOn) << "the carried excess grows while the sine lasts";
            carriedOn = nowOn;
            carriedOff = off.excessNear ((int) std::lround (bin));
        }
        EXPECT_GT (carriedOn, 55.0f);
        EXPECT_EQ (on.bench.engine.detectors[0].tracks[(size_t) identity].confidence, 1.0f);
        if (binsPerHop < 2.0)
        {
            EXPECT_NEAR (carriedOff, carriedOn, 1.0f);
        }
        else
        {
            EXPECT_LT (carriedOff, 0.8f * carriedOn);
        }
    }
}

TEST (PeakTracking, PeakPickingAllocatesNothing)
{
    GlideBench g;
    const auto signal = glide (24000, 4000.0, 5000.0);
    g.hop (signal, 4096);
    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int hop = 1; hop < 20; ++hop)
        g.hop (signal, 4096 + hop * 256);
    EXPECT_EQ (counter.count(), 0u);
}

// The low-bin cut solver: wanted depths reached, the allowed depths kept at and between the bins in
// both ceiling models, the cut-limit cache following the limits, the target routings of a row,
// and no allocation.
#include "LowBinTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

using namespace Wembrix::DSP;
using namespace LowBinTest;

namespace
{
struct Solution
{
    std::array<float, lowBinCount> coefficients {}, lowDb {};
    std::array<float, 32> displayDb {};
};

Solution solve (HushwardenEngine& e, const std::array<float, lowBinCount>& targets, const std::vector<float>& gains)
{
    Solution s;
    e.solveLowBinCuts (targets.data(), gains.data(), (int) gains.size(), nullptr, s.coefficients.data(), s.lowDb.data(),
                       s.displayDb.data(), true);
    return s;
}

std::array<float, lowBinCount> flatTargets (float db)
{
    std::array<float, lowBinCount> t;
    t.fill (db);
    return t;
}

// The combined depth of both paths at probe l (sliding position 1 + l / 2), from the engine's tables.
double combinedDepthAtProbe (const HushwardenEngine& e, const std::vector<float>& gains, const float* c, int l)
{
    double fft = 0.0;
    if (e.switches.isOn (EngineSwitches::exactLeakage))
    {
        const auto& kernel = e.probeKernels[(size_t) l];
        double sum = 0.0;
        for (int i = 0; i < kernel.count; ++i)
            sum += kernel.weight[(size_t) i] * gains[(size_t) std::max (kernel.bin[(size_t) i], 0)];
        fft = std::max (1.0 - sum / kernel.weightSum, 0.0);
    }
    else
    {
        fft = e.mainCutAt (gains.data(), (int) gains.size(), (1.0 + 0.5 * l) * e.fftSize / e.slidingLength);
    }
    double sliding = 0.0;
    for (int m = 0; m < lowBinCount; ++m)
        sliding += c[m] * e.lowBinProbeResponse[(size_t) l][(size_t) m];
    return fft + sliding;
}

void setCutLimits (HushwardenEngine& e, const std::array<float, lowBinCount>& limits)
{
    e.cutLimitLowBins = limits;
    ++e.cutLimitVersion;
}
}  // namespace

TEST (LowBinCutSolver, NoWantedCutLeavesTheSlidingPathOut)
{
    auto e = preparedEngine();
    for (float frameCut : { 0.0f, -12.0f, -40.0f })
    {
        const auto s = solve (*e, flatTargets (0.0f), frameGains (*e, frameCut, 14));
        for (float c : s.coefficients)
            EXPECT_EQ (c, 0.0f) << frameCut;
        // The responses are the frame path's alone: untouched low bins, the frame's cut at the top.
        EXPECT_NEAR (s.lowDb[0], 0.0f, 1e-4f);
        EXPECT_NEAR (s.displayDb[31], frameCut, 0.05f);
    }
}

TEST (LowBinCutSolver, ReachesTheWantedDepthOfALowBin)
{
    auto e = preparedEngine();
    auto targets = flatTargets (0.0f);
    targets[4] = -18.0f;  // sliding bin 6, about 140 Hz at 48 kHz
    const auto s = solve (*e, targets, frameGains (*e, 0.0f, e->binCount));

    EXPECT_NEAR (s.lowDb[4], -18.0f, 0.05f);
    EXPECT_NEAR (s.coefficients[4], 1.0f - std::pow (10.0f, -18.0f / 20.0f), 1e-5f);
    // The neighbours carry 35 % of it so the dip has no ripple between the bins.
    EXPECT_NEAR (s.coefficients[3], 0.35f * s.coefficients[4], 1e-5f);
    EXPECT_NEAR (s.coefficients[5], 0.35f * s.coefficients[4], 1e-5f);
    EXPECT_EQ (s.coefficients[10], 0.0f);
    EXPECT_GT (s.lowDb[10], -0.05f);
}

// Random wants, frame cuts and limits: at every probe the combined depth stays within the margin of
// what the limits allow; in the exact model the gain keeps within 0.1 dB of the limit gain.
TEST (LowBinCutSolver, KeepsTheAllowedDepthsInBothCeilingModels)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (bool exact : { true, false })
    {
        for (bool routed : { false, true })
        {
            auto e = preparedEngine();
            auto block = e->switches;
            block[EngineSwitches::exactLeakage] = block[EngineSwitches::exactMargin] = exact ? 1 : 0;
            block[EngineSwitches::routingContract] = routed ? 1 : 0;
            e->applySwitches (block);

            for (int trial = 0; trial < 150; ++trial)
            {
                std::array<float, lowBinCount> targets, limits;
                const float limitBase = trial % 5 == 0 ? -120.0f : -3.0f - 40.0f * unit (random);
                for (int m = 0; m < lowBinCount; ++m)
                {
                    targets[(size_t) m] = unit (random) < 0.4f ? 0.0f : -130.0f * unit (random);
                    limits[(size_t) m] = limitBase * (trial % 3 == 0 ? 0.5f + unit (random) : 1.0f);
                    e->stereoBandWeightLow[(size_t) m] = routed ? unit (random) * 1.5f : 1.0f;
                }
                setCutLimits (*e, limits);
                auto gains = frameGains (*e, -50.0f * unit (random), 10 + (int) (20.0f * unit (random)));
                for (int k = 0; k < 40; ++k)
                    gains[(size_t) k] *= 0.5f + 0.5f * unit (random);

                const auto s = solve (*e, targets, gains);
                for (int l = 0; l < 45; ++l)
                {
                    const float limitDb = std::max (limits[(size_t) std::clamp (l / 2 - 1, 0, 19)],
                                                    limits[(size_t) std::clamp ((l - 1) / 2, 0, 19)]);
                    const double allowed = limitDb <= -100.0f ? 1.0 : 1.0 - std::pow (10.0, limitDb / 20.0);
                    const double margin = exact ? std::min ((1.0 - allowed) * 0.011447, 0.003) : 0.003;
                    const double depth = combinedDepthAtProbe (*e, gains, s.coefficients.data(), l);
                    // The room is what the frame path leaves; a frame deeper than allowed is its own.
                    const double fftOnly = combinedDepthAtProbe (*e, gains, flatTargets (0.0f).data(), l);
                    EXPECT_LE (depth, std::max (allowed, fftOnly) + margin + 2e-5)
                        << "exact " << exact << " routed " << routed << " trial " << trial << " probe " << l;
                }
                for (int m = 0; m < lowBinCount; ++m)
                {
                    const float limit = limits[(size_t) m];
                    EXPECT_GE (s.lowDb[(size_t) m], -80.0f);
                    EXPECT_TRUE (std::isfinite (s.coefficients[(size_t) m]));
                    const double frameAlone = combinedDepthAtProbe (*e, gains, flatTargets (0.0f).data(), 2 * m + 2);
                    if (exact && limit > -80.0f && frameAlone <= 1.0 - std::pow (10.0, limit / 20.0))
                    {
                        EXPECT_GE (s.lowDb[(size_t) m], limit - 0.1f) << "trial " << trial << " bin " << m;
                    }
                }
                for (float db : s.displayDb)
                    EXPECT_GE (db, -80.0f);
            }
        }
    }
}

TEST (LowBinCutSolver, UnlimitedTargetCutsFullyButNeverBeyond)
{
    auto e = preparedEngine();
    std::array<float, lowBinCount> limits;
    limits.fill (-120.0f);
    setCutLimits (*e, limits);
    auto targets = flatTargets (0.0f);
    targets[9] = -150.0f;
    const auto gains = frameGains (*e, 0.0f, e->binCount);
    const auto s = solve (*e, targets, gains);

    EXPECT_LE (s.lowDb[9], -60.0f);
    for (int l = 0; l < 45; ++l)
        EXPECT_LE (combinedDepthAtProbe (*e, gains, s.coefficients.data(), l), 1.0 + 2e-5) << l;
}

// The allowed depths are cached; a change of the cut limits through their writer must reach the
// next solve.
TEST (LowBinCutSolver, FollowsCutLimitChanges)
{
    auto e = preparedEngine();
    auto targets = flatTargets (0.0f);
    targets[8] = -30.0f;
    const auto gains = frameGains (*e, 0.0f, e->binCount);
    EXPECT_LT (solve (*e, targets, gains).lowDb[8], -29.0f);

    e->maxCutDb = -6.0f;
    e->updateCutLimits();
    const auto limited = solve (*e, targets, gains);
    for (float db : limited.lowDb)
        EXPECT_GE (db, -6.1f);

    e->maxCutDb = -36.0f;
    e->updateCutLimits();
    EXPECT_LT (solve (*e, targets, gains).lowDb[8], -29.0f);
}

// Each routing reads the masks of its own targets: a mask of 0.5 halves the wanted cut in dB, a mask
// on a target the row does not serve changes nothing.
TEST (LowBinCutSolver, RoutesTheMasksOfEachRowsTargets)
{
    constexpr int mid = 0, side = 1, left = 2, right = 3;
    struct Case
    {
        int channels, rows, row;
        bool midSide;
        int maskedTarget;
        float expectedDb;
    };
    const Case cases[] = {
        { 1, 1, 0, false, mid, -9.0f },   { 1, 1, 0, false, left, -9.0f },   { 1, 1, 0, false, right, -18.0f },
        { 2, 2, 1, true, side, -9.0f },   { 2, 2, 1, true, mid, -18.0f },    { 2, 2, 0, true, mid, -9.0f },
        { 2, 2, 1, false, right, -9.0f }, { 2, 2, 0, false, right, -18.0f },
    };
    for (const auto& c : cases)
    {
        auto e = preparedEngine();
        auto& d = e->detectors[(size_t) c.row];
        d.lowTargetDb.fill (0.0f);
        d.lowTargetDb[6] = -18.0f;
        e->bandMasksLow[(size_t) c.maskedTarget].fill (0.5f);
        e->bandMaskActive[(size_t) c.maskedTarget] = 1;
        e->solveRowLowBinCuts (c.row, c.rows, c.channels, c.midSide);
        EXPECT_NEAR (d.lowResponseDb[6], c.expectedDb, 0.1f)
            << c.channels << " channels, " << c.rows << " rows, row " << c.row << ", mask " << c.maskedTarget;
    }
}

// One linked row for two channels: a LEFT-only band that forbids the cut on the left leaves the
// right channel its own full cut, and the reported response is the deeper one.
TEST (LowBinCutSolver, LinkedRowGivesTheRightChannelItsOwnCut)
{
    auto e = preparedEngine();
    auto& d = e->detectors[0];
    d.lowTargetDb.fill (0.0f);
    d.lowTargetDb[6] = -18.0f;
    e->bandMasksLow[2].fill (0.0f);
    std::fill (e->bandMasks[2].begin(), e->bandMasks[2].end(), 0.0f);
    e->bandMaskActive[2] = 1;

    e->solveRowLowBinCuts (0, 1, 2, false);
    for (float c : d.lowCoefficients)
        EXPECT_EQ (c, 0.0f);
    EXPECT_NEAR (e->rightLowBinCoefficients[6], 1.0f - std::pow (10.0f, -18.0f / 20.0f), 1e-5f);
    EXPECT_NEAR (d.lowResponseDb[6], -18.0f, 0.05f);
}

// The channel pair masks in two steps and always keeps the hand-over bins 2 dB shallower; the
// single-target solve does that only under the routing contract.
TEST (LowBinCutSolver, PairSolveAppliesTheHandOverRuleAlways)
{
    for (bool routed : { true, false })
    {
        auto e = preparedEngine();
        auto block = e->switches;
        block[EngineSwitches::routingContract] = routed ? 1 : 0;
        e->applySwitches (block);
        auto& d = e->detectors[0];
        d.lowTargetDb.fill (-12.0f);
        d.gain = frameGains (*e, -12.0f, 12);
        e->bandMasksLow[0].fill (0.5f);
        std::fill (e->bandMasks[0].begin(), e->bandMasks[0].end(), 0.5f);
        e->bandMaskActive[0] = 1;

        std::array<float, lowBinCount> pair {}, single {}, lowDb {};
        std::array<float, 32> displayDb {};
        e->solvePairLowBinCuts (d, 0, 1, pair.data());
        e->solveMaskedLowBinCuts (d, 0, -1, single.data(), lowDb.data(), displayDb.data());
        float largestDifference = 0.0f;
        for (int m = 0; m < lowBinCount; ++m)
            largestDifference = std::max (largestDifference, std::abs (pair[(size_t) m] - single[(size_t) m]));
        if (routed)
            EXPECT_LT (largestDifference, 1e-6f);
        else
            EXPECT_GT (largestDifference, 1e-3f);
    }
}

TEST (LowBinCutSolver, AllocatesNothing)
{
    auto e = preparedEngine();
    for (auto& d : e->detectors)
    {
        d.lowTargetDb.fill (-20.0f);
        d.gain = frameGains (*e, -10.0f, 16);
    }
    for (int t = 0; t < 4; ++t)
    {
        e->bandMasksLow[(size_t) t].fill (0.25f * (float) t);
        e->bandMaskActive[(size_t) t] = 1;
    }
    std::array<float, lowBinCount> out {};

    Wembrix::Testing::ScopedAllocationCounter counter;
    for (int hop = 0; hop < 50; ++hop)
    {
        e->solveRowLowBinCuts (hop % 2, 1 + hop % 2, 1 + (hop / 2) % 2, hop % 3 == 0);
        e->solvePairLowBinCuts (e->detectors[0], 0, 3, out.data());
        if (hop % 10 == 0)
            e->updateCutLimits();
    }
    EXPECT_EQ (counter.count(), 0u);
}

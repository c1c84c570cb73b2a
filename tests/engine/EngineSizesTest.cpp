// Engine sizes over sample rates and resolutions, construction values and repeatable preparation.
#include "engine/HushwardenEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::DSP;

namespace
{
// One row of expected sizes: rate, resolution, size scale, frame, FFT length, bin count, analysed
// bins, bin spacing in Hz and fade length.
struct SizeCase
{
    double rate;
    bool high;
    int scale, frame, fft, bins, analysed;
    double binHz;
    int fade;
};

// Prepares an engine at a rate and resolution, as the rack and the resolution change do.
std::unique_ptr<HushwardenEngine> preparedEngine (double rate, bool high = false)
{
    auto engine = std::make_unique<HushwardenEngine>();
    engine->highResolution = high ? 1 : 0;
    engine->prepare (rate);
    return engine;
}
}  // namespace

TEST (EngineSizes, FollowRateAndResolution)
{
    // The scale doubles from 56000 Hz upward (55999 stays at 1) and doubles again in high
    // resolution. frame = 1024 * scale, fft = 2 * frame and bins = fft/2 + 1. Analysed bins stay
    // at 1025 (2049 in high resolution) at every rate. binHz = rate / fft, for example 56000 /
    // 4096 = 13.67. fade = rate * 0.025 rounded, for example 44100 gives 1102.5, which rounds to
    // 1103.
    const SizeCase cases[] = {
        { 44100, false, 1, 1024, 2048, 1025, 1025, 21.533203, 1103 },
        { 48000, false, 1, 1024, 2048, 1025, 1025, 23.4375, 1200 },
        { 55999, false, 1, 1024, 2048, 1025, 1025, 27.343262, 1400 },
        { 56000, false, 2, 2048, 4096, 2049, 1025, 13.671875, 1400 },
        { 88200, false, 2, 2048, 4096, 2049, 1025, 21.533203, 2205 },
        { 96000, false, 2, 2048, 4096, 2049, 1025, 23.4375, 2400 },
        { 176400, false, 4, 4096, 8192, 4097, 1025, 21.533203, 4410 },
        { 192000, false, 4, 4096, 8192, 4097, 1025, 23.4375, 4800 },
        { 384000, false, 8, 8192, 16384, 8193, 1025, 23.4375, 9600 },
        { 44100, true, 2, 2048, 4096, 2049, 2049, 21.533203, 1103 },
        { 48000, true, 2, 2048, 4096, 2049, 2049, 23.4375, 1200 },
        { 55999, true, 2, 2048, 4096, 2049, 2049, 27.343262, 1400 },
        { 56000, true, 4, 4096, 8192, 4097, 2049, 13.671875, 1400 },
        { 88200, true, 4, 4096, 8192, 4097, 2049, 21.533203, 2205 },
        { 96000, true, 4, 4096, 8192, 4097, 2049, 23.4375, 2400 },
        { 192000, true, 8, 8192, 16384, 8193, 2049, 23.4375, 4800 },
        { 384000, true, 16, 16384, 32768, 16385, 2049, 23.4375, 9600 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << (c.high ? " HIGH" : " normal"));
        const auto e = preparedEngine (c.rate, c.high);
        EXPECT_EQ (e->resolutionFactor, c.high ? 2 : 1);
        EXPECT_EQ (e->sizeScale, c.scale);
        EXPECT_EQ (e->frameSize, c.frame);  // the latency
        EXPECT_EQ (e->fftSize, c.fft);
        EXPECT_EQ (e->frameFft().getSize(), c.fft);
        EXPECT_EQ (e->binCount, c.bins);
        EXPECT_EQ (e->analysedBins, c.analysed);
        EXPECT_EQ (e->hopSize, c.frame / 4);
        EXPECT_EQ (e->slidingLength, 2 * c.frame + 1);
        EXPECT_EQ (e->slidingHalf, c.frame);
        EXPECT_EQ (e->rebuildLength, 2 * c.frame);
        EXPECT_EQ (e->warmupLength, 64 * c.scale);
        EXPECT_NEAR (e->display.binHz, c.binHz, 1e-3);
        EXPECT_EQ (e->fadeLength, c.fade);
        // The sliding low-bin stage ends at bin 21 in every case.
        EXPECT_EQ (e->slidingTopBin, 21);
        EXPECT_EQ (e->fftWork[0].size(), 2u * (size_t) c.fft);
        EXPECT_EQ (e->channelRings[1].inRing.size(), (size_t) c.frame);
        EXPECT_EQ (e->cutLimitPerBin.size(), (size_t) c.bins);
        EXPECT_EQ (e->binSmoothing.size(), (size_t) c.analysed);
        // The last onset band edge is the analysed bin count, so the bands cover every analysed
        // bin.
        EXPECT_EQ (e->onsetBandEdges[8], c.analysed);
        EXPECT_TRUE (e->prepared);
    }
}

TEST (EngineSizes, RateNotAboveZeroPreparesAs48k)
{
    const auto reference = preparedEngine (48000.0);
    // A zero, negative or NaN rate prepares exactly as 48 kHz does, down to the window and hold
    // counts.
    for (double rate : { 0.0, -44100.0, std::nan ("") })
    {
        const auto e = preparedEngine (rate);
        EXPECT_EQ (e->sampleRate, 48000.0);
        EXPECT_EQ (e->frameSize, reference->frameSize);
        EXPECT_EQ (e->fadeLength, reference->fadeLength);
        EXPECT_EQ (e->display.binHz, reference->display.binHz);
        EXPECT_EQ (e->window, reference->window);
        EXPECT_EQ (e->holdHops, reference->holdHops);
    }
    EXPECT_EQ (HushwardenEngine::rateFactor (0.0), 1);
    // rateFactor is capped: 10 MHz still gives 8, the same factor as 384 kHz in normal resolution.
    EXPECT_EQ (HushwardenEngine::rateFactor (1.0e7), 8);  // 8 is the largest rate factor
}

TEST (EngineSizes, PreparationDerivedValuesAt48k)
{
    const auto e = preparedEngine (48000.0);
    EXPECT_NEAR (e->wolaNorm, 2.0f / 3.0f, 1e-6);
    // -6.02 dB is 20*log10(0.5). The two floors differ by exactly 12 dB.
    EXPECT_NEAR (e->slidingGainDb, -6.02f, 0.01f);
    EXPECT_NEAR (e->floorDb96, -47.84f, 0.01f);
    EXPECT_NEAR (e->floorDb84, -35.84f, 0.01f);
    EXPECT_EQ (e->holdHops, 5);
    EXPECT_EQ (e->longHops, 24);
    EXPECT_EQ (e->midHops, 8);
    // Onset band edges at 48 kHz; the top edge is the 1025 analysed bins.
    const std::array<int32_t, 9> edges { 22, 36, 58, 93, 151, 243, 393, 635, 1025 };
    EXPECT_EQ (e->onsetBandEdges, edges);
    const float weights[] = { 0.0096f, 0.0834f, 0.2403f, 0.3335f, 0.2403f, 0.0834f, 0.0096f };
    for (int j = 0; j < 7; ++j)
        EXPECT_NEAR (e->interpolationWeights[(size_t) j], weights[j], 1e-4) << j;
    EXPECT_EQ (e->floorLog2[1], 0);
    EXPECT_EQ (e->floorLog2[255], 7);
    EXPECT_EQ (e->floorLog2[256], 8);
    // The sliding bin 21 response at its own probe is the full unit (plus a tiny image term).
    EXPECT_NEAR (e->lowBinProbeResponse[40][19], 1.0f, 1e-3);
    EXPECT_NEAR (e->lowBinProbeResponse[42][19], 0.0f, 1e-3);  // one sliding bin away: a zero
    // The transposed table holds the same values with its indices swapped.
    EXPECT_EQ (e->lowBinProbeResponseT[19][40], e->lowBinProbeResponse[40][19]);
}

TEST (EngineSizes, HighResolutionAt48k)
{
    const auto e = preparedEngine (48000.0, true);
    // High resolution multiplies wolaNorm by 4 (8/3 against 2/3). The sliding gain halves again to
    // 20*log10(0.25) = -12.04 dB.
    EXPECT_NEAR (e->wolaNorm, 8.0f / 3.0f, 1e-5);
    EXPECT_NEAR (e->slidingGainDb, -12.04f, 0.01f);
    EXPECT_EQ (e->analysedBins, 2049);
    const std::array<int32_t, 9> edges { 22, 39, 69, 121, 213, 375, 660, 1163, 2049 };
    EXPECT_EQ (e->onsetBandEdges, edges);
}

// Construction sizes the rings and tables as for 48 kHz in normal resolution, but leaves the
// channel rings empty and the FFT plan unmade. The -36 dB maximum cut is the value before any
// setParameters call.
TEST (EngineSizes, ConstructionGivesInitialValuesAndUnpreparedSizes)
{
    HushwardenEngine e;
    EXPECT_FALSE (e.prepared);
    EXPECT_EQ (e.frameSize, 1024);
    EXPECT_EQ (e.fadeLength, 1200);
    EXPECT_EQ (e.dryRing[0].size(), 1024u);
    EXPECT_EQ (e.fftWork[1].size(), 4096u);
    EXPECT_EQ (e.maxTable[6].size(), 1025u);
    EXPECT_EQ (e.boost.size(), 1025u);
    EXPECT_EQ (e.boost[500], 1.0f);
    EXPECT_TRUE (e.channelRings[0].inRing.empty());  // block processing waits for prepare
    EXPECT_FALSE (e.baseFft.isPrepared());  // plans are made by prepare only
    EXPECT_EQ (e.amount, 0.5f);
    EXPECT_EQ (e.maxCutDb, -36.0f);
    EXPECT_EQ (e.pictureCutDb, -71.0f);
    EXPECT_EQ (e.sharpness, 0.6f);
    EXPECT_EQ (e.cutLimitVersion, 1);
    EXPECT_EQ (e.allowedCutVersion, 0);
    EXPECT_EQ (e.cutLimitLowBins[7], -36.0f);
    EXPECT_TRUE (e.ceilingsFlat);
    EXPECT_EQ (e.attackTiltCache[2], -1.0f);
    EXPECT_EQ (e.keyLevelDb, -300.0f);
    EXPECT_EQ (e.keySideZeroRun, 1 << 30);
    EXPECT_EQ (e.peaks[63].bin, -1);
    EXPECT_EQ (e.peaks[63].levelDb, -140.0f);
    EXPECT_EQ (e.detectors[1].tracks[31].spanHi, -1);
    EXPECT_EQ (e.detectors[1].tracks[31].spread, 1.0f);
    EXPECT_EQ (e.workBands[7].width, 1.6f);
    EXPECT_TRUE (e.workBands[7].on);
    EXPECT_EQ (e.stereoBandWeightLow[19], 1.0f);
    EXPECT_EQ (e.slidingGainDb, -6.0f);
    EXPECT_EQ (e.switches, EngineSwitches {});
}

namespace
{
// The size-dependent tables that preparation builds, for comparing two preparations.
void expectSameTables (const HushwardenEngine& a, const HushwardenEngine& b)
{
    EXPECT_EQ (a.window, b.window);
    EXPECT_EQ (a.wolaNorm, b.wolaNorm);
    EXPECT_EQ (a.medianHalfWidth, b.medianHalfWidth);
    EXPECT_EQ (a.wideMedianHalfWidth, b.wideMedianHalfWidth);
    EXPECT_EQ (a.maxHalfWidth, b.maxHalfWidth);
    EXPECT_EQ (a.slidingTwiddle, b.slidingTwiddle);
    EXPECT_EQ (a.binTwiddle, b.binTwiddle);
    EXPECT_EQ (a.lowBinProbeResponse, b.lowBinProbeResponse);
    EXPECT_EQ (a.lowBinDisplayResponseT, b.lowBinDisplayResponseT);
    // Probe kernels are compared by count and weight, field by field.
    for (size_t l = 0; l < a.probeKernels.size(); ++l)
    {
        EXPECT_EQ (a.probeKernels[l].count, b.probeKernels[l].count);
        EXPECT_EQ (a.probeKernels[l].weight, b.probeKernels[l].weight);
    }
    EXPECT_EQ (a.interpolationWeights, b.interpolationWeights);
    EXPECT_EQ (a.cutLimitPerBin, b.cutLimitPerBin);
    EXPECT_EQ (a.stereoBandWeight, b.stereoBandWeight);
    EXPECT_EQ (a.tiltDb, b.tiltDb);
    EXPECT_EQ (a.binSmoothing, b.binSmoothing);
    EXPECT_EQ (a.onsetBandEdges, b.onsetBandEdges);
    EXPECT_EQ (a.bassWindow, b.bassWindow);
    EXPECT_EQ (a.bassTiltDb, b.bassTiltDb);
    EXPECT_EQ (a.zoneCount, b.zoneCount);
    EXPECT_EQ (a.zoneIndex, b.zoneIndex);
    EXPECT_EQ (a.binLog2, b.binLog2);
    EXPECT_EQ (a.slidingSmoothing, b.slidingSmoothing);
    EXPECT_EQ (a.transientCoeff, b.transientCoeff);
    EXPECT_EQ (a.attackCoeff, b.attackCoeff);
}
}  // namespace

TEST (EnginePreparation, RepeatedPreparationGivesIdenticalTables)
{
    // Both engines have unmask on, so its size-dependent tables (zones) are also compared.
    auto switches = EngineSwitches {};
    switches[EngineSwitches::unmask] = 1;
    HushwardenEngine fresh, reused;
    fresh.applySwitches (switches);
    reused.applySwitches (switches);
    fresh.prepare (96000.0);

    // The reused engine goes 96 kHz, 96 kHz, 48 kHz, 96 kHz. The last preparation must leave
    // nothing behind from the 48 kHz one.
    reused.prepare (96000.0);
    const RealFft* scaled = reused.scaledFft.get();
    reused.prepare (96000.0);
    // A second preparation at the same size keeps the scaled FFT plan. At 48 kHz it is released,
    // because the base 2048-point plan suffices.
    EXPECT_EQ (reused.scaledFft.get(), scaled);  // same size: the plan stays
    reused.prepare (48000.0);
    EXPECT_EQ (reused.scaledFft, nullptr);  // back to 2048 points: released
    reused.prepare (96000.0);
    expectSameTables (fresh, reused);
}

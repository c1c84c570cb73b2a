// Preparation: every size, transform plan, buffer and table for a sample rate and the current
// resolution, in a fixed order, discarding all signal state. Message thread only.
#include "engine/DetailMapping.h"
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"
#include "engine/MacroCurves.h"
#include "engine/SpectralKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
namespace
{
constexpr int baseOrder = 11;
constexpr int historyLength = 16384;

int hopsOf (double fs, float seconds, int hop)
{
    return std::max (1, roundHalfEven ((double) (float) (fs * (double) seconds) / hop));
}

void restDetectorRows (EngineDetector& d, size_t c)
{
    for (auto* v : { &d.gainDb, &d.sharpState, &d.previousExcess, &d.excess, &d.detectionOffsetDb })
        v->assign (c, 0.0f);
    d.gain.assign (c, 1.0f);
    d.levelDb.assign (c, -140.0f);
}
}  // namespace

void HushwardenEngine::prepare (double rate)
{
    prepareState (rate);
    if (warmUpOnPrepare == 0)
        return;
    warmUpHops();
    // Everything the hops changed is signal state, which preparing again discards.
    prepareState (rate);
}

void HushwardenEngine::warmUpHops()
{
    // The key path and the display feed stay out: the key detector keeps its tracks over a
    // prepare, and the display is not all signal state.
    const auto key = keyChannels;
    const auto feed = displayFeedWanted;
    keyChannels = { nullptr, nullptr };
    displayFeedWanted = 0;
    // Two hops: the bass series runs on every other one.
    for (int hop = 0; hop < 2; ++hop)
        processFrame (2);
    keyChannels = key;
    displayFeedWanted = feed;
}

void HushwardenEngine::prepareState (double rate)
{
    // 1. Sizes.
    mixRampStarted = 0;
    sampleRate = rate > 0.0 ? rate : 48000.0;
    const double fs = sampleRate;
    resolutionFactor = highResolution != 0 ? 2 : 1;
    const int binCap = highResolution != 0 ? 2049 : 1025;
    sizeScale = resolutionFactor * rateFactor (fs);
    const int m = sizeScale;
    frameSize = 1024 * m;
    fftSize = 2048 * m;
    binCount = fftSize / 2 + 1;
    analysedBins = std::min (binCount, binCap);
    hopSize = frameSize / 4;
    slidingLength = 2048 * m + 1;
    slidingHalf = 1024 * m;
    rebuildLength = 2048 * m;
    resumeFadeLength = 256 * m;
    warmupLength = 64 * m;
    fadeLength = std::max (1, roundHalfEven (fs * (double) 0.025f));
    tailState = tailFadeCount = tailSamples = 0;
    processedSinceIdle = 0;
    const auto c = (size_t) binCount;
    const int f = fftSize, n = slidingLength, h = hopSize;

    // 2. Transforms.
    // Both directions run their recorded plans at every size: measured once, they are faster
    // than estimated ones and as fixed.
    baseFft.prepare (baseOrder, RealFft::Backend::automatic, RealFft::Plans::recorded);
    if (m == 1)
        scaledFft.reset();
    else if (scaledFft == nullptr || scaledFft->getSize() != f)
    {
        auto next = std::make_unique<RealFft>();
        next->prepare (baseOrder + (int) std::lround (std::log2 (m)), RealFft::Backend::automatic,
                       RealFft::Plans::recorded);
        scaledFft = std::move (next);
    }

    // 3. Buffers of the hop procedure.
    sizeHopBuffers();

    // 4. Periodic Hann window, scaled so a steady sine reads the same level at every size.
    fillPeriodicHann (window.data(), frameSize, m > 1 ? 1.0f / (float) m : 1.0f);

    // 5. Overlap-add normalisation.
    float overlap = 0.0f;
    for (int k = 0; k < 4; ++k)
        overlap += window[(size_t) (k * h)] * window[(size_t) (k * h)];
    wolaNorm = overlap > 0.0001f ? 1.0f / overlap : 1.0f;

    // 6. Rings.
    for (auto& rings : channelRings)
    {
        rings.inRing.assign ((size_t) frameSize, 0.0f);
        rings.outRing.assign ((size_t) frameSize, 0.0f);
    }
    monoHistory.assign ((size_t) historyLength, 0.0f);
    monoHistoryPos = 0;
    ringPos = hopCounter = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        rebuildRing[(size_t) ch].assign ((size_t) rebuildLength, 0.0f);
        rebuildSave[(size_t) ch].assign ((size_t) frameSize, 0.0f);
        rebuildTemp[(size_t) ch].assign ((size_t) frameSize, 0.0f);
    }
    rebuildPos = idleSamples = 0;
    resumeFadeLen = resumeFadeLength;
    rebuildPass = 0;

    // 7. Limits and masks.
    cutLimitPerBin.assign (c, maxCutDb);
    cutLimitLowBins.fill (maxCutDb);
    ++cutLimitVersion;
    stereoBandWeight.assign (c, 1.0f);
    stereoBandWeightLow.fill (1.0f);
    for (auto& responses : bandResponses)
    {
        responses.boost.assign ((size_t) analysedBins, 0.0f);
        responses.cut.assign ((size_t) analysedBins, 1.0f);
        responses.stale = 1;
    }
    for (auto& mask : bandMasks)
        mask.assign (c, 1.0f);
    for (auto& mask : bandMasksLow)
        mask.fill (1.0f);
    crossDepthA.fill (0.0f);
    crossDepthB.fill (0.0f);
    crossDepthSmoothedA.fill (0.0f);
    crossDepthSmoothedB.fill (0.0f);
    stereoCutFilterLow.fill (1.0f);
    workBandsActive = 0;

    // 8. Key buffers.
    keyRing.assign ((size_t) frameSize, 0.0f);
    keyFftWork.assign (2 * (size_t) f, 0.0f);
    duckExcess.assign (c, 0.0f);
    keyShare.assign (c, 0.0f);

    // 9. Unmask.
    if (switches.isOn (EngineSwitches::unmask))
        allocateUnmaskBuffers();
    else
        releaseUnmaskBuffers();

    // 10. Cut limits and band tables.
    updateCutLimits();
    updateWorkBandMasks();

    // 11. Row detectors.
    for (auto& d : detectors)
    {
        restDetectorRows (d, c);
        d.sharpMode = d.smoothingStarted = 0;
        d.recentPitches = {};
        d.onsetValid = 0;
        d.onsetHoldOff = d.onsetArm = 0;
        d.restTracks();
    }

    // 12. Ridge and phrase buffers.
    allocateRidgeBuffers (switches.isOn (EngineSwitches::ridgeTrack));
    allocatePhraseBuffers();

    // 13. Row analysis scalars.
    anchorGroups = {};
    anchorGroupCount = 0;

    // 14. Key detector (its tracks stay).
    restDetectorRows (keyDetector, c);
    keyDetector.smoothingStarted = 0;

    // 15 and 17. Per-bin level arrays of row smoothing, level codes and row-analysis arrays.
    for (auto* v : { &rowLevelDb, &referenceDb, &referenceAlt, &referenceEnvelope, &referenceClosed })
        v->assign (c, -140.0f);
    levelCode.assign (c, (int16_t) 0);
    levelHistogram.fill (0);
    detectionOffsetUpdate.assign (c, 0.0f);

    // 16. Display.
    display.binHz = (float) (fs / ((double) f / resolutionFactor));
    for (int i = 0; i < displayBinCount; ++i)
    {
        display.inputDb[(size_t) i] = -140.0f;
        display.detectionReferenceDb[(size_t) i] = -140.0f;
        display.gainDb[(size_t) i] = 0.0f;
    }

    // 18. Bass-series and anchor buffers.
    allocateBassSeries();
    allocateAnchorBuffers (switches.isOn (EngineSwitches::harmAnchors));

    // 19. Row-analysis arrays.
    peakProminence.assign (c, 0.0f);
    valleyDb.assign (c, -140.0f);
    envelopeDb.assign (c, -140.0f);
    nearPeak.assign (c, (uint8_t) 0);
    peakPosition.assign (c, 0.0);
    harmonicScore.assign (c, 0.0);
    strongestNear2.assign (c, -1);
    strongestNear4.assign (c, -1);
    partialLog2Offset = std::log2 (sampleRate / fftSize / 1000.0);
    binLog2.resize (c);
    for (size_t k = 0; k < c; ++k)
        binLog2[k] = std::log2 ((double) std::max<size_t> (k, 1));
    prepareHarmonicScan();

    // 20. Time-tilt tables.
    attackTiltTable.assign (c, 0.0f);
    releaseTiltTable.assign (c, 0.0f);
    attackTiltCache = { -1.0f, -1.0f, -1.0f };
    releaseTiltCache = { -1.0f, -1.0f, -1.0f };

    // 21. Neighbourhood tables.
    medianHalfWidth.assign (c, 24);
    wideMedianHalfWidth.assign (c, 96);
    maxHalfWidth.assign (c, 3);
    maxWidthRuns.assign (c, WindowRun {});
    updateResolution();

    // 22. Time constants.
    onsetFastCoeff = hopCoefficient (0.03f);
    onsetSlowCoeff = hopCoefficient (0.2f);
    holdHops = hopsOf (fs, 0.026666667f, h);
    longHops = hopsOf (fs, 0.128f, h);
    midHops = hopsOf (fs, 0.042666666f, h);
    detectionOffsetFall = hopCoefficient (0.12f);

    // 23. floor(log2 k) for k = 1..259.
    floorLog2[0] = 0;
    floorLog2[1] = 0;
    for (size_t k = 2; k < floorLog2.size(); ++k)
        floorLog2[k] = (uint8_t) (floorLog2[k / 2] + 1);

    // 24. Sliding transform tables.
    prepareSlidingTables();

    // 25. Low-bin blocks of the detectors and the low-bin stereo state.
    for (auto& d : detectors)
    {
        d.lowTargetDb = {};
        d.lowExcess = {};
        d.lowCoefficientsSmoothed = {};
        d.lowCoefficients = {};
        d.lowResponseDb = {};
        d.levelTrackDb = -140.0f;
        d.levelTrackValid = 0;
    }
    clearLowBinStereoState();
    keyDetector.levelTrackDb = -140.0f;
    keyDetector.levelTrackValid = 0;

    // 26. Dry path and resume.
    for (auto& ring : dryRing)
        std::fill (ring.begin(), ring.end(), 0.0f);
    resumeFadeCount = 0;
    idle = 0;

    // 27 to 29. Low-bin response tables, spectral kernel and bin kernels.
    prepareLowBinTables();

    // 30 and 31. Sliding smoothing and the top sliding bin.
    slidingSmoothing = std::exp (-1.0f / (float) (fs * (double) 0.002f));
    slidingTopBin = (int) std::ceil (21.0 * f / n);
    const int e = std::max (1, slidingTopBin + 1);

    // 32. Onset band edges, logarithmically spaced between the sliding range and the top.
    const int b = analysedBins;
    onsetBandEdges[0] = std::min (b, e);
    for (int i = 1; i < 8; ++i)
    {
        const auto v = (int) std::ceil (e * std::pow ((double) b / e, i / 8.0));
        onsetBandEdges[(size_t) i] =
            v >= onsetBandEdges[(size_t) i - 1] ? std::min (b, v) : onsetBandEdges[(size_t) i - 1];
    }
    onsetBandEdges[8] = b;

    // 33. Low-bin tilt.
    lowBinTiltDb.fill (0.0f);

    // 34 and 35. Sharpness-derived values and curves.
    binSmoothing.assign ((size_t) analysedBins, 0.0f);
    updateSharpnessDerived();

    // 36. Threshold tilt.
    tiltDb.assign (c, 0.0f);
    updateTilt();

    // 37. Picture counter.
    pictureRowCount = 0;
    pictureTimer = 0;

    // 38 and 39. Attack, release and transient coefficients.
    attackCoeff = hopCoefficient (attackSeconds);
    releaseCoeff = hopCoefficient (releaseSeconds);
    updateTimeTilts();
    transientCoeff = transientCoefficient (transients, fs, h);

    // 40.
    prepared = 1;
}

void HushwardenEngine::prepareSlidingTables()
{
    const int n = slidingLength;
    slidingTwiddle.resize ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double angle = -2.0 * std::numbers::pi * i / n;
        slidingTwiddle[(size_t) i] = { std::cos (angle), std::sin (angle) };
    }
    for (int k = 0; k < slidingBinCount; ++k)
    {
        binTwiddle[(size_t) k] = std::conj (slidingTwiddle[(size_t) (((int64_t) k * slidingHalf) % n)]);
        binPhase[(size_t) k] = 0;
    }
    stepTwiddle.clear();
#if HUSH_WIDE_VARIANT
    if (wideCpuFlag && n >= 4097 && n <= 8193)
    {
        constexpr auto row = (size_t) (2 * (slidingBinCount - 1));
        stepTwiddle.resize ((size_t) n * row);
        for (int q = 0; q < n; ++q)
            for (int k = 1; k < slidingBinCount; ++k)
            {
                const auto& w = slidingTwiddle[(size_t) (((int64_t) k * q) % n)];
                stepTwiddle[(size_t) q * row + 2 * (size_t) (k - 1)] = w.real();
                stepTwiddle[(size_t) q * row + 2 * (size_t) (k - 1) + 1] = w.imag();
            }
    }
#endif
    stepTwiddle.shrink_to_fit();
    for (auto& channel : slidingChannels)
    {
        channel.ring.assign ((size_t) n, 0.0f);
        channel.acc = {};
    }
    slidingPos = 0;
    for (auto& pending : slidingPendingDiff)
        pending.assign ((size_t) slidingPendingCapacity, 0.0);
    slidingPendingCount = 0;

    double sum = 0.0;
    for (float w : window)
        sum += w;
    const double g = 0.5 * sum;
    slidingGainDb = (float) (-20.0 * std::log10 (0.25 * n / g));
    floorDb96 = (float) (20.0 * std::log10 (std::max (g, 1e-6)) - 96.0);
    floorDb84 = (float) (20.0 * std::log10 (std::max (g, 1e-6)) - 84.0);
}

void HushwardenEngine::prepareLowBinTables()
{
    const int n = slidingLength;
    const double f = fftSize;
    const auto response = [n] (double p, int bin)
    { return (float) (dirichletKernel (p - bin, n) + dirichletKernel (p + bin, n)); };

    for (auto& row : lowBinProbeResponseT)
        row.fill (0.0f);
    for (int l = 0; l < 45; ++l)
        for (int j = 0; j < lowBinCount; ++j)
        {
            const float r = response (1.0 + 0.5 * l, j + 2);
            lowBinProbeResponse[(size_t) l][(size_t) j] = r;
            lowBinProbeResponseT[(size_t) j][(size_t) l] = r;
        }
    for (int d = 0; d < 32; ++d)
        for (int j = 0; j < lowBinCount; ++j)
        {
            const float r = response (d * n / f, j + 2);
            lowBinDisplayResponse[(size_t) d][(size_t) j] = r;
            lowBinDisplayResponseT[(size_t) j][(size_t) d] = r;
        }

    double sum = 0.0;
    for (int j = -3; j <= 3; ++j)
        sum += hannPowerKernel (j / 2.0);
    for (int j = -3; j <= 3; ++j)
        interpolationWeights[(size_t) (j + 3)] = (float) (hannPowerKernel (j / 2.0) / sum);

    for (int l = 0; l < 45; ++l)
        buildBinKernel ((1.0 + 0.5 * l) * f / n, probeKernels[(size_t) l]);
    for (int d = 0; d < 32; ++d)
        buildBinKernel (d, displayKernels[(size_t) d]);
}
}  // namespace Wembrix::DSP

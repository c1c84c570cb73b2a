// The low-bin cut solver: turns the wanted cuts of the 20 lowest bins into the sliding stage's
// subtraction coefficients. Each subtracted bin leaks into its neighbours through the sliding
// window's kernel, so the coefficients are chosen against the combined depth of the FFT path and
// the sliding path at 45 probes (on and between the bins) and limited to the allowed depths.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr int probeCount = 45;
constexpr int probeStride = 48;  // probes held in arrays of 48 for the transposed table
constexpr int displayCount = 32;
constexpr int maskedGainCount = 37;  // FFT bins the masks touch below the display bins' kernels
constexpr float unlimitedDb = -100.0f;

using ProbeArray = std::array<float, probeStride>;
using LowArray = std::array<float, lowBinCount>;

// Depth 1 - mean gain; what is not above 1e-6 counts as no cut.
float depthOf (double meanGain) noexcept
{
    const double depth = 1.0 - meanGain;
    return depth > 1e-6 ? (float) depth : 0.0f;
}

float gainAt (const float* gain, int gainCount, int index) noexcept
{
    return gain[std::clamp (index, 0, gainCount - 1)];
}

// The FFT path's depth over the Hann power kernel of one position.
float kernelDepth (const LowBinKernel& kernel, const float* gain, int gainCount) noexcept
{
    if (gainCount < 1 || kernel.weightSum <= 0.0)
        return 0.0f;
    double sum = 0.0;
    for (int i = 0; i < kernel.count; ++i)
        sum += kernel.weight[(size_t) i] * gainAt (gain, gainCount, kernel.bin[(size_t) i]);
    return depthOf (sum / kernel.weightSum);
}

float responseDb (float depth) noexcept { return 20.0f * std::log10 (std::max (1.0f - depth, 0.0001f)); }

bool isTarget (int t) noexcept { return t >= 0 && t < 4; }
}  // namespace

float HushwardenEngine::mainCutAt (const float* gain, int gainCount, double x) const noexcept
{
    if (gain == nullptr || gainCount < 1)
        return 0.0f;
    const double base = std::floor (x);
    const double t = x - base;
    const auto i0 = (int) base;
    double sum = 0.0;
    for (int k = -3; k <= 3; ++k)
    {
        const double lo = gainAt (gain, gainCount, i0 + k);
        const double hi = gainAt (gain, gainCount, i0 + k + 1);
        sum += interpolationWeights[(size_t) (k + 3)] * (lo + (hi - lo) * t);
    }
    return depthOf (sum);
}

void HushwardenEngine::solveLowBinCuts (const float* lowTargetDb, const float* gain, int gainCount,
                                        const float* lowFactors, float* outCoefficients, float* outLowResponseDb,
                                        float* outDisplayResponseDb, bool computeResponses)
{
    if (gain == nullptr)
        gainCount = 0;
    // No cut wanted in any low bin (a target of 0 dB, above or not a number wants none): every
    // step below then leaves each coefficient at +0, and without responses to show (display data)
    // nothing else is read.
    if (! computeResponses && std::none_of (lowTargetDb, lowTargetDb + lowBinCount, [] (float t) { return t < 0.0f; }))
    {
        std::fill_n (outCoefficients, lowBinCount, 0.0f);
        return;
    }
    const bool exactLeakage = switches.isOn (EngineSwitches::exactLeakage);
    const bool exactMargin = switches.isOn (EngineSwitches::exactMargin);
    const bool routed = switches.isOn (EngineSwitches::routingContract);

    // 1. Allowed depth of each probe: the shallower limit of the two bins around it.
    if (allowedCutVersion != cutLimitVersion)
    {
        for (int l = 0; l < probeCount; ++l)
        {
            const int a = std::clamp (l / 2 - 1, 0, lowBinCount - 1);
            const int b = std::clamp ((l - 1) / 2, 0, lowBinCount - 1);
            const float limitDb = std::max (cutLimitLowBins[(size_t) a], cutLimitLowBins[(size_t) b]);
            allowedCutCache[(size_t) l] = limitDb <= unlimitedDb ? 1.0f : 1.0f - std::pow (10.0f, limitDb / 20.0f);
        }
        allowedCutVersion = cutLimitVersion;
    }
    const auto& allowed = allowedCutCache;

    // 2. The FFT path's depth at every probe.
    const double probeToFft = (double) fftSize / slidingLength;
    ProbeArray fftDepth {};
    for (int l = 0; l < probeCount; ++l)
        fftDepth[(size_t) l] = exactLeakage ? kernelDepth (probeKernels[(size_t) l], gain, gainCount)
                                            : mainCutAt (gain, gainCount, (1.0 + 0.5 * l) * probeToFft);

    // 3. The sliding depth each low bin needs on top of the FFT path.
    LowArray need {};
    for (int m = 0; m < lowBinCount; ++m)
    {
        const float t = lowTargetDb[m];
        const float wanted = t <= unlimitedDb ? 1.0f : 1.0f - std::pow (10.0f, std::min (t, 0.0f) / 20.0f);
        need[(size_t) m] = std::max (0.0f, finiteOr (wanted - fftDepth[(size_t) (2 * m + 2)], 0.0f));
    }
    const auto neighbourNeed = [&need] (int m)
    {
        const float below = m > 0 ? need[(size_t) m - 1] : 0.0f;
        const float above = m + 1 < lowBinCount ? need[(size_t) m + 1] : 0.0f;
        return std::max (below, above);
    };
    LowArray factor, stereoFactor;
    for (int m = 0; m < lowBinCount; ++m)
    {
        factor[(size_t) m] = lowFactors != nullptr ? std::min (lowFactors[m], 1.0f) : 1.0f;
        stereoFactor[(size_t) m] = std::min ({ stereoCutFilterLow[(size_t) m], stereoBandWeightLow[(size_t) m], 1.0f });
    }

    // 4. Start: a bin gets its own need, and at least 35 % of a deeper neighbour's.
    LowArray c {};
    for (int m = 0; m < lowBinCount; ++m)
        c[(size_t) m] =
            std::max (need[(size_t) m],
                      0.35f * neighbourNeed (m) * factor[(size_t) m] * (routed ? stereoFactor[(size_t) m] : 1.0f));

    const auto responseAt = [this, &c] (int l)
    {
        float r = 0.0f;
        for (int m = 0; m < lowBinCount; ++m)
            r += c[(size_t) m] * lowBinProbeResponse[(size_t) l][(size_t) m];
        return r;
    };

    // 5. Ripple fill: where STEREO weights thinned a bin, its neighbours' side lobes may lift the
    // signal; the bin takes back what cancels the lift, up to what it would have had.
    if (routed)
        for (int m = 0; m < lowBinCount; ++m)
        {
            if (stereoFactor[(size_t) m] >= 1.0f)
                continue;
            const float cap = std::max (need[(size_t) m], 0.35f * neighbourNeed (m) * factor[(size_t) m]);
            if (c[(size_t) m] >= cap)
                continue;
            float fill = 0.0f;
            for (int i = 2 * m + 1; i <= std::min (2 * m + 3, probeCount - 1); ++i)
            {
                const float own = lowBinProbeResponse[(size_t) i][(size_t) m];
                const float total = fftDepth[(size_t) i] + responseAt (i);
                if (own > 0.001f && total < 0.0f)
                    fill = std::max (fill, -total / own);
            }
            if (fill > 0.0f)
                c[(size_t) m] = std::min (c[(size_t) m] + fill, cap);
        }

    // 6. The sliding response at the probes.
    ProbeArray response {};
    const auto computeAll = [this, &c, &response]
    {
        response.fill (0.0f);
        for (size_t m = 0; m < (size_t) lowBinCount; ++m)
            for (size_t l = 0; l < (size_t) probeStride; ++l)
                response[l] += c[m] * lowBinProbeResponseT[m][l];
    };
    computeAll();

    // 7. Local limiting: where a probe's total exceeds its allowed depth, scale the bins near it.
    bool scaled = false;
    for (int pass = 0; pass < 2 && (pass == 0 || scaled); ++pass)
        for (int l = 0; l < probeCount; ++l)
        {
            const float r = scaled ? responseAt (l) : response[(size_t) l];
            const float room = allowed[(size_t) l] - fftDepth[(size_t) l];
            if (r <= 1e-6f || allowed[(size_t) l] + 1e-5f >= fftDepth[(size_t) l] + r)
                continue;
            const float g = std::max (room, 0.0f) / r;
            const int lo = std::max (l / 2 - 2, 0);
            const int hi = std::min (std::max (l - 1, 0) / 2 + 1, lowBinCount - 1);
            for (int m = lo; m <= hi; ++m)
                c[(size_t) m] *= g;
            scaled = true;
        }
    if (scaled)
        computeAll();

    // 8. Global limiting: one factor for all bins so no probe exceeds its room by more than the
    // margin (in the exact model about 0.1 dB of the limit gain).
    float h = 1.0f;
    for (int l = 0; l < probeCount; ++l)
    {
        const float r = response[(size_t) l];
        if (r <= 1e-6f)
            continue;
        const float margin = exactMargin ? std::min ((1.0f - allowed[(size_t) l]) * 0.011447f, 0.003f) : 0.003f;
        const float t = std::max (allowed[(size_t) l] - fftDepth[(size_t) l], 0.0f) + margin;
        if (r > t && t / r < h)
            h = t / r;
    }

    // 9. Output.
    for (int m = 0; m < lowBinCount; ++m)
    {
        c[(size_t) m] = finiteOr (c[(size_t) m] * h, 0.0f);
        outCoefficients[m] = c[(size_t) m];
    }

    // 10. Combined responses of both paths from the final coefficients.
    if (! computeResponses)
        return;
    for (int m = 0; m < lowBinCount; ++m)
    {
        const auto l = (size_t) (2 * m + 2);
        outLowResponseDb[m] = responseDb (response[l] * h + fftDepth[l]);
    }
    for (int j = 0; j < displayCount; ++j)
    {
        float r = 0.0f;
        for (size_t m = 0; m < (size_t) lowBinCount; ++m)
            r += c[m] * lowBinDisplayResponseT[m][(size_t) j];
        const float fft = exactLeakage ? kernelDepth (displayKernels[(size_t) j], gain, gainCount)
                                       : mainCutAt (gain, gainCount, (double) j);
        outDisplayResponseDb[j] = responseDb (r + fft);
    }
}

void HushwardenEngine::solveMaskedLowBinCuts (const Detector& detector, int target, int secondTarget,
                                              float* outCoefficients, float* outLowResponseDb,
                                              float* outDisplayResponseDb, bool computeResponses)
{
    const int gainCount = std::min ((int) detector.gain.size(), displayBinCount);
    const bool first = isTarget (target) && bandMaskActive[(size_t) target] != 0;
    const bool second = isTarget (secondTarget) && bandMaskActive[(size_t) secondTarget] != 0;
    if (! first && ! second)
    {
        solveLowBinCuts (detector.lowTargetDb.data(), detector.gain.data(), gainCount, nullptr, outCoefficients,
                         outLowResponseDb, outDisplayResponseDb, computeResponses);
        return;
    }

    const auto lowMask = [this] (int t, int m) { return isTarget (t) ? bandMasksLow[(size_t) t][(size_t) m] : 1.0f; };
    const auto binMask = [this] (int t, int i) { return isTarget (t) ? bandMasks[(size_t) t][(size_t) i] : 1.0f; };

    LowArray targets, factors;
    for (int m = 0; m < lowBinCount; ++m)
    {
        const float f = lowMask (target, m) * lowMask (secondTarget, m);
        const float t = detector.lowTargetDb[(size_t) m];
        factors[(size_t) m] = f;
        targets[(size_t) m] = f != 1.0f ? std::max (cutLimitLowBins[(size_t) m], t * f) : t;
    }

    const bool routed = switches.isOn (EngineSwitches::routingContract);
    std::array<float, maskedGainCount> gains;
    for (int i = 0; i < maskedGainCount; ++i)
    {
        const float g = i < gainCount ? detector.gain[(size_t) i] : 1.0f;
        const float mask = i < (int) bandMasks[0].size() ? binMask (target, i) * binMask (secondTarget, i) : 1.0f;
        if (mask == 1.0f)
        {
            gains[(size_t) i] = g;
            continue;
        }
        const bool crossover = routed && i > slidingTopBin - 4 && i <= slidingTopBin;
        const float db = std::max (cutLimitPerBin[(size_t) i], maskedDb (gainToDb (g), mask, crossover));
        gains[(size_t) i] = dbToGain (db);
    }

    solveLowBinCuts (targets.data(), gains.data(), maskedGainCount, factors.data(), outCoefficients, outLowResponseDb,
                     outDisplayResponseDb, computeResponses);
}

void HushwardenEngine::solvePairLowBinCuts (const Detector& detector, int target, int secondTarget,
                                            float* outCoefficients)
{
    const int gainCount = std::min ((int) detector.gain.size(), displayBinCount);
    const int masks[2] = { target, secondTarget };

    LowArray targets, factors;
    for (int m = 0; m < lowBinCount; ++m)
    {
        float t = detector.lowTargetDb[(size_t) m];
        float f = 1.0f;
        for (int step : masks)
        {
            const float mask = isTarget (step) ? bandMasksLow[(size_t) step][(size_t) m] : 1.0f;
            if (mask != 1.0f)
                t = std::max (cutLimitLowBins[(size_t) m], t * mask);
            f *= mask;
        }
        targets[(size_t) m] = t;
        factors[(size_t) m] = f;
    }

    std::array<float, maskedGainCount> gains;
    for (int i = 0; i < maskedGainCount; ++i)
    {
        const float g = i < gainCount ? detector.gain[(size_t) i] : 1.0f;
        const bool crossover = i > slidingTopBin - 4 && i <= slidingTopBin;
        float db = gainToDb (g);
        bool changed = false;
        for (int step : masks)
        {
            const float mask = isTarget (step) && i < (int) bandMasks[(size_t) step].size()
                ? bandMasks[(size_t) step][(size_t) i]
                : 1.0f;
            if (mask == 1.0f)
                continue;
            db = std::max (cutLimitPerBin[(size_t) i], maskedDb (db, mask, crossover));
            changed = true;
        }
        gains[(size_t) i] = changed ? dbToGain (db) : g;
    }

    solveLowBinCuts (targets.data(), gains.data(), maskedGainCount, factors.data(), outCoefficients, nullptr, nullptr,
                     false);
}

void HushwardenEngine::solveRowLowBinCuts (int row, int rowCount, int channelCount, bool midSide, bool computeResponses)
{
    auto& detector = detectors[(size_t) (row > 0 ? 1 : 0)];
    float* coefficients = detector.lowCoefficients.data();
    float* lowResponse = detector.lowResponseDb.data();
    float* displayResponse = detector.displayResponseDb.data();

    if (channelCount < 2)
    {
        solveMaskedLowBinCuts (detector, maskLeft, maskMid, coefficients, lowResponse, displayResponse,
                               computeResponses);
        return;
    }
    if (rowCount >= 2)
    {
        const int target = midSide ? (row > 0 ? maskSide : maskMid) : (row > 0 ? maskRight : maskLeft);
        solveMaskedLowBinCuts (detector, target, -1, coefficients, lowResponse, displayResponse, computeResponses);
        return;
    }

    // One linked row for two channels: each channel gets its own coefficients; the reported
    // responses are the deeper of the two.
    solveMaskedLowBinCuts (detector, maskLeft, -1, coefficients, lowResponse, displayResponse, computeResponses);
    LowArray rightLow;
    std::array<float, displayCount> rightDisplay;
    solveMaskedLowBinCuts (detector, maskRight, -1, rightLowBinCoefficients.data(), rightLow.data(),
                           rightDisplay.data(), computeResponses);
    if (! computeResponses)
        return;
    for (size_t m = 0; m < (size_t) lowBinCount; ++m)
        lowResponse[m] = std::min (lowResponse[m], rightLow[m]);
    for (size_t j = 0; j < (size_t) displayCount; ++j)
        displayResponse[j] = std::min (displayResponse[j], rightDisplay[j]);
}
}  // namespace Wembrix::DSP

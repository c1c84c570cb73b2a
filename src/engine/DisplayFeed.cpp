// The display feed of every hop: the rows' levels and detection references per display bin, the
// gain the signal really gets (the window's spread, the low-bin cuts of the sliding stage and, for
// two channels, the deeper of the two output powers), the deepest cut and the picture counter.
// Written on the audio thread into relaxed atomics that the editor reads without locks.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr float noCutPower = 0.999998f;
constexpr int displayLowBins = 32;
}  // namespace

void HushwardenEngine::writeDisplayLevels (const Detector& d, bool firstRow)
{
    const int B = analysedBins, r = resolutionFactor;
    const auto put = [firstRow] (Relaxed<float>& cell, float value)
    {
        if (firstRow || value > cell.load())
            cell = value;
    };
    for (int i = 0; i < displayBinCount; ++i)
    {
        float level = -140.0f, reference = -140.0f;
        if (r == 1)
        {
            if (i < B)
            {
                level = rowLevelDb[(size_t) i];
                reference = referenceDb[(size_t) i] + d.detectionOffsetDb[(size_t) i];
            }
        }
        else
        {
            // A display bin shows the loudest of the engine bins it covers.
            for (int k = std::max (i * r - r + 1, 0); k < std::min (i * r + r, B); ++k)
            {
                level = std::max (level, rowLevelDb[(size_t) k]);
                reference = std::max (reference, referenceDb[(size_t) k] + d.detectionOffsetDb[(size_t) k]);
            }
        }
        put (display.inputDb[(size_t) i], level);
        put (display.detectionReferenceDb[(size_t) i], reference);
    }
}

void HushwardenEngine::smoothAcrossBins (const float* in, float* out) const noexcept
{
    const int B = analysedBins;
    const float* w = interpolationWeights.data() + 3;
    const auto mirrored = [B] (int i) { return i < 0 ? -i : (i > B - 1 ? 2 * (B - 1) - i : i); };
    const int inner = std::max (B - 3, 3);
    for (int k = 0; k < std::min (3, B); ++k)
    {
        float sum = 0.0f;
        for (int j = -3; j <= 3; ++j)
            sum += w[j] * in[limit (mirrored (k + j), 0, B - 1)];
        out[k] = sum;
    }
    // The taps in locals and the arrays unaliased, so that the inner bins vectorise.
    const float w0 = w[-3], w1 = w[-2], w2 = w[-1], w3 = w[0], w4 = w[1], w5 = w[2], w6 = w[3];
    const float* __restrict x = in;
    float* __restrict y = out;
    for (int k = 3; k < inner; ++k)
        y[k] =
            w0 * x[k - 3] + w1 * x[k - 2] + w2 * x[k - 1] + w3 * x[k] + w4 * x[k + 1] + w5 * x[k + 2] + w6 * x[k + 3];
    for (int k = std::max (inner, 3); k < B; ++k)
    {
        float sum = 0.0f;
        for (int j = -3; j <= 3; ++j)
            sum += w[j] * in[limit (mirrored (k + j), 0, B - 1)];
        out[k] = sum;
    }
}

void HushwardenEngine::processSpectrumBlock (int numChannels, int rowCount)
{
    const int B = analysedBins, r = resolutionFactor;
    const bool stereo = numChannels >= 2;
    const bool rightInUse = rightLowBinActive != 0 && stereo && stereoMode == 0;
    const bool bands = workBandsActive != 0;
    const bool shared = ! stereo || (! bands && rowCount == 1 && ! rightInUse);
    const auto& row0 = detectors[0];
    const auto& row1 = detectors[rowCount >= 2 ? 1 : 0];

    // Gain matrix smoothed by the window's spread.
    smoothAcrossBins (bands ? matrixGain00.data() : row0.gain.data(), blockGain00.data());
    if (! shared)
        smoothAcrossBins (bands ? matrixGain11.data() : row1.gain.data(), blockGain11.data());
    const bool crossMatrix = bands && stereo && crossGainsUsed != 0;
    if (crossMatrix)
    {
        smoothAcrossBins (matrixGain01.data(), blockGain01.data());
        smoothAcrossBins (matrixGain10.data(), blockGain10.data());
    }
    else if (! shared)
    {
        std::fill_n (blockGain01.begin(), B, 0.0f);
        std::fill_n (blockGain10.begin(), B, 0.0f);
    }

    // What the sliding stage takes from the lowest FFT bins.
    const int lowBins = std::min (B, displayLowBins);
    for (int i = 0; i < lowBinCount; ++i)
    {
        const auto ii = (size_t) i;
        const float c0 = row0.lowCoefficients[ii];
        const float c1 = rightInUse ? rightLowBinCoefficients[ii]
                                    : (! stereo || stereoMode == 0 ? c0 : detectors[1].lowCoefficients[ii]);
        if (crossLowBinActive != 0 && stereo && ! shared)
            for (int j = 0; j < lowBins; ++j)
            {
                const float R = lowBinDisplayResponse[(size_t) j][ii];
                blockGain01[(size_t) j] -= R * crossLowBinCoefficients[0][ii];
                blockGain10[(size_t) j] -= R * crossLowBinCoefficients[1][ii];
            }
        if (c0 < 1e-4f && c1 < 1e-4f)
            continue;
        const float a = bands && stereo ? crossDepthA[ii + 2] : 0.0f;
        const float b = bands && stereo ? crossDepthB[ii + 2] : 0.0f;
        const bool cross = a != 0.0f || b != 0.0f;
        const float h = (a + b) * 0.5f, dd = (a - b) * 0.5f;
        const float own1 = stereo ? c1 : c0;
        for (int j = 0; j < lowBins; ++j)
        {
            const float R = lowBinDisplayResponse[(size_t) j][ii];
            blockGain00[(size_t) j] -= (c0 + (cross ? (1.0f - c0) * h : 0.0f)) * R;
            if (shared)
                continue;
            blockGain11[(size_t) j] -= (own1 + (cross ? (1.0f - c1) * h : 0.0f)) * R;
            if (cross)
            {
                blockGain01[(size_t) j] -= (1.0f - c1) * R * dd;
                blockGain10[(size_t) j] -= (1.0f - c0) * R * dd;
            }
        }
    }

    // Power gain per bin; for two channels the deeper output against the input powers.
    float* __restrict G = blockPowerGain.data();
    if (shared)
    {
        const float* __restrict g00 = blockGain00.data();
        for (int k = 0; k < B; ++k)
            G[k] = g00[k] * g00[k];
    }
    else
    {
        smoothAcrossBins (crossPower0.data(), blockCross0.data());
        smoothAcrossBins (crossPower1.data(), blockCross1.data());
        smoothAcrossBins (crossReal.data(), blockCrossReal.data());
        const float halfFloor = 0.5f * std::pow (10.0f, floorDb96 / 10.0f);
        const float* __restrict a00 = blockGain00.data();
        const float* __restrict a01 = blockGain01.data();
        const float* __restrict a10 = blockGain10.data();
        const float* __restrict a11 = blockGain11.data();
        const float* __restrict p0 = blockCross0.data();
        const float* __restrict p1 = blockCross1.data();
        const float* __restrict cross = blockCrossReal.data();
        for (int k = 0; k < B; ++k)
        {
            const float g00 = a00[k], g11 = a11[k];
            const float g01 = a01[k], g10 = a10[k];
            const float in0 = p0[k] + halfFloor, in1 = p1[k] + halfFloor;
            const float x = cross[k];
            const float out0 = g00 * g00 * in0 + g01 * g01 * in1 + 2.0f * g00 * g01 * x;
            const float out1 = g10 * g10 * in0 + g11 * g11 * in1 + 2.0f * g10 * g11 * x;
            G[k] = std::min (out0 / in0, out1 / in1);
        }
    }
    for (int k = 0; k < B; ++k)
    {
        const float p = G[k];
        G[k] = p >= noCutPower ? 0.0f : fastDecibels (p > 1e-12f ? p : 1e-12f);
    }

    // Displayed gain, deepest cut, counter.
    for (int i = 0; i < displayBinCount; ++i)
    {
        float g = 0.0f;
        if (r == 1)
            g = i < B ? G[i] : 0.0f;
        else
            for (int k = std::max (i * r - r + 1, 0); k < std::min (i * r + r, B); ++k)
                g = std::min (g, G[k]);
        display.gainDb[(size_t) i] = g;
    }
    float deepest = 0.0f, deepestHz = 0.0f;
    for (int k = 1; k < B; ++k)
        if (G[k] < deepest)
        {
            deepest = G[k];
            deepestHz = (float) (sampleRate * k / fftSize);
        }
    deepestCutDb = deepest;
    deepestCutHz = deepestHz;
    pushPictureRow();
}

void HushwardenEngine::pushPictureRow() noexcept
{
    pictureTimer += hopSize;
    const int period = std::max (1, (int) std::lround (sampleRate * 0.01));
    if (pictureTimer >= period)
    {
        // A hop longer than the period advances the counter once; the rest is not carried, or the
        // timer would grow without bound at low rates.
        pictureTimer = std::min (pictureTimer - period, period);
        // Wraps within the non-negative range instead of overflowing; readers only look for change.
        pictureRowCount = (int32_t) (((uint32_t) pictureRowCount.load() + 1u) & 0x7fffffffu);
    }
}
}  // namespace Wembrix::DSP

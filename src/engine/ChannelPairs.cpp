// Low-bin state of channel pairs after the rows of a hop: with work-band targets on two channels,
// each channel's low bins are cut in its own domain and in the other stereo domain (mid and side
// for left and right, and the reverse), through per-channel and cross-channel coefficient sets
// and the cross-domain depths that the sliding stage applies.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
void HushwardenEngine::copyChannelPairState (int rowCount, bool midSide)
{
    crossDepthA.fill (0.0f);
    crossDepthB.fill (0.0f);
    const int crossTargets[2] = { midSide ? maskLeft : maskMid, midSide ? maskRight : maskSide };
    const bool acts[2] = { bandMaskActive[(size_t) crossTargets[0]] != 0,
                           bandMaskActive[(size_t) crossTargets[1]] != 0 };
    if (! acts[0] && ! acts[1])
    {
        settleChannelPairState();
        return;
    }

    const int ownTargets[2] = { midSide ? maskMid : maskLeft, midSide ? maskSide : maskRight };
    auto& row0 = detectors[0];
    auto& row1 = detectors[1];
    const bool twoRows = rowCount >= 2;
    const auto& current1 =
        twoRows ? row1.lowCoefficients : (rightLowBinActive != 0 ? rightLowBinCoefficients : row0.lowCoefficients);

    // Coefficients of each channel (index 1) for each cross target (index 0).
    std::array<std::array<std::array<float, lowBinCount>, 2>, 2> solved;
    for (int x = 0; x < 2; ++x)
    {
        if (! acts[x])
        {
            solved[(size_t) x][0] = row0.lowCoefficients;
            solved[(size_t) x][1] = current1;
            continue;
        }
        solvePairLowBinCuts (row0, ownTargets[0], crossTargets[x], solved[(size_t) x][0].data());
        if (! twoRows && bandMaskActive[(size_t) ownTargets[0]] == 0 && bandMaskActive[(size_t) ownTargets[1]] == 0)
            solved[(size_t) x][1] = solved[(size_t) x][0];
        else
            solvePairLowBinCuts (twoRows ? row1 : row0, ownTargets[1], crossTargets[x], solved[(size_t) x][1].data());
    }

    bool crossUsed = false;
    for (size_t i = 0; i < (size_t) lowBinCount; ++i)
    {
        const float a0 = solved[0][0][i], a1 = solved[0][1][i], b0 = solved[1][0][i], b1 = solved[1][1][i];
        row0.lowCoefficients[i] = (a0 + b0) * 0.5f;
        if (twoRows)
            row1.lowCoefficients[i] = (a1 + b1) * 0.5f;
        crossLowBinCoefficients[1][i] = (a0 - b0) * 0.5f;  // channel 0 into channel 1
        crossLowBinCoefficients[0][i] = (a1 - b1) * 0.5f;  // channel 1 into channel 0
        crossUsed = crossUsed || crossLowBinCoefficients[0][i] != 0.0f || crossLowBinCoefficients[1][i] != 0.0f
            || crossLowBinSmoothed[0][i] != 0.0f || crossLowBinSmoothed[1][i] != 0.0f;
    }
    crossLowBinActive = crossUsed ? 1 : 0;
}

void HushwardenEngine::settleChannelPairState()
{
    if (crossLowBinActive == 0)
        return;
    bool settled = true;
    for (size_t j = 0; j < 2; ++j)
    {
        crossLowBinCoefficients[j].fill (0.0f);
        for (float v : crossLowBinSmoothed[j])
            settled = settled && std::abs (v) <= 1e-8f;
    }
    if (settled)
    {
        for (auto& set : crossLowBinSmoothed)
            set.fill (0.0f);
        crossLowBinActive = 0;
    }
}

void HushwardenEngine::updateCrossDepths (int rowCount, bool midSide)
{
    const auto& row0 = detectors[0];
    const auto& maskA = bandMasksLow[(size_t) (midSide ? maskLeft : maskMid)];
    const auto& maskB = bandMasksLow[(size_t) (midSide ? maskRight : maskSide)];
    for (size_t i = 0; i < (size_t) lowBinCount; ++i)
    {
        const float a = row0.lowCoefficients[i];
        const float b =
            rowCount >= 2 ? detectors[1].lowCoefficients[i] : (rightLowBinActive != 0 ? rightLowBinCoefficients[i] : a);
        const float m = std::max (1.0f - (a + b) * 0.5f, 1e-6f);
        const float floor = dbToGain (cutLimitLowBins[i]);
        const auto depth = [m, floor] (float mask)
        {
            if (mask == 1.0f)
                return 0.0f;
            const float kept = std::pow (m, mask);
            return 1.0f - limit (finiteOr (kept, 1.0f), floor, 1.0f) / m;
        };
        crossDepthA[i + 2] = depth (maskA[i]);
        crossDepthB[i + 2] = depth (maskB[i]);
    }
}
}  // namespace Wembrix::DSP

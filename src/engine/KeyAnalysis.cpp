// Sidechain key analysis of a hop: the choice between ducking and unmasking, the key's own
// excess per bin for ducking, and the key and row zone levels that give the unmask cuts.
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Wembrix::DSP
{
namespace
{
constexpr float unmaskThresholdDb = 15.0f;  // a row this far below the key in a zone is not cut
constexpr float unmaskDepthDb = 12.0f;  // deepest zone cut, times duck
constexpr float emphasisSlope = 0.05f;  // per dB of a bin above its zone's mean level
constexpr float emphasisLow = 0.25f, emphasisHigh = 2.0f;
constexpr float audibleZoneDb = -84.0f;  // zone levels fade in over the 12 dB above this
constexpr float keyRangeDb = 40.0f;  // duck: key bins this far below the loudest count nothing

// Instant rise, smoothed fall; a power below 1e-20 becomes 0.
float followZone (float smoothed, float power, float fall) noexcept
{
    const float s = smoothed > power ? (smoothed - power) * fall + power : power;
    return s < 1e-20f ? 0.0f : s;
}
}  // namespace

void HushwardenEngine::selectKeyPath()
{
    unmaskActive = duckActive = 0;
    // Zone cuts of an earlier hop never reach a hop that did not analyse the key.
    keyCutActive = 0;

    const auto B = (size_t) analysedBins;
    const bool keyed = rebuildPass == 0 && duck > 0.0f && keyChannels[0] != nullptr && (int) keyRing.size() == frameSize
        && keyFftWork.size() >= 2 * (size_t) fftSize;

    if (switches.isOn (EngineSwitches::unmask) && sidechainMode == 1)
    {
        if (keyed && keyPower.size() >= B && rowPower.size() >= B && zoneCount >= 2)
        {
            unmaskActive = 1;
            analyseKey();
        }
        return;
    }
    if (keyed && duckExcess.size() >= B)
    {
        duckActive = 1;
        analyseDuckKey();
    }
}

void HushwardenEngine::measureLevels (double powerSum) noexcept
{
    frameLevelDb = (float) (10.0 * std::log10 (powerSum + 1e-30));
    float top = -140.0f;
    for (int k = 0; k < analysedBins; ++k)
        top = std::max (top, rowLevelDb[(size_t) k]);
    maxLevelDb = top;
}

void HushwardenEngine::analyseDuckKey()
{
    const int B = analysedBins;
    windowFrame (keyRing, frameTime[0].data());
    frameFft().forward (frameTime[0].data(), keyFftWork.data());

    const float* spectrum = keyFftWork.data();
    double sum = 0.0;
    for (int k = 0; k < B; ++k)
    {
        const float p = powerAt (spectrum, k);
        rowLevelDb[(size_t) k] = p > 0.0f ? std::max (20.0f * std::log10 (std::sqrt (p)), -140.0f) : -140.0f;
        sum += p;
    }
    measureLevels (sum);
    const float top = maxLevelDb;
    if (top <= -139.5f && keyDetector.smoothingStarted != 0)
    {
        // Every key bin at the floor weighs nothing, so the key's reference is not needed; a
        // silent frame leaves a started key detector as it is.
        std::fill_n (duckExcess.begin(), B, 0.0f);
        return;
    }
    smoothRow (keyDetector, false);

    for (int k = 0; k < B; ++k)
    {
        const float level = rowLevelDb[(size_t) k];
        const float w = top <= -139.5f ? 0.0f : limit ((level - top + keyRangeDb) / keyRangeDb, 0.0f, 1.0f);
        float x = 0.0f;
        if (w > 0.0f)
        {
            x = softKnee (level - referenceDb[(size_t) k] - sensitivityDb - tiltDb[(size_t) k]);
            if (focus != 1.0f && x > 0.0f)
                x = 12.0f * std::pow (x / 12.0f, focus);
        }
        duckExcess[(size_t) k] = x * w;
    }
}

void HushwardenEngine::analyseKey()
{
    const int B = analysedBins, N = frameSize, zones = zoneCount;
    auto& fft = frameFft();

    windowFrame (keyRing, frameTime[0].data());
    fft.forward (frameTime[0].data(), keyFftWork.data());
    for (int k = 0; k < B; ++k)
        keyPower[(size_t) k] = powerAt (keyFftWork.data(), k);

    // The side only while the key had one within the last frame.
    if (keySideZeroRun < N && (int) keySideRing.size() == N && keyUnmaskFftWork.size() >= 2 * (size_t) fftSize)
    {
        windowFrame (keySideRing, frameTime[1].data());
        fft.forward (frameTime[1].data(), keyUnmaskFftWork.data());
        for (int k = 0; k < B; ++k)
            keyPower[(size_t) k] += powerAt (keyUnmaskFftWork.data(), k);
    }

    std::array<double, zoneLimit> power {};
    for (int k = 1; k < B; ++k)
    {
        const auto z = (size_t) zoneIndex[(size_t) k];
        const double f = zoneFrac[(size_t) k], p = keyPower[(size_t) k];
        power[z] += (1.0 - f) * p;
        power[z + 1] += f * p;
    }

    float loudest = zones > 0 ? std::numeric_limits<float>::lowest() : -300.0f;
    for (int z = 0; z < zones; ++z)
    {
        const float s = followZone (keyZoneSmoothed[(size_t) z], (float) power[(size_t) z], keyZoneFallCoeff);
        keyZoneSmoothed[(size_t) z] = s;
        keyZoneDb[(size_t) z] = fastDecibels (s + 1e-30f) - keyWindowPowerDb;
        loudest = std::max (loudest, keyZoneDb[(size_t) z] + zoneTiltDb[(size_t) z]);
    }

    // A peak hold falling 20 dB per second; the key counts while it is within 18 dB of it.
    keyPeakDb = std::max (keyPeakDb - 20.0f * (float) hopSize / (float) sampleRate, loudest);
    const float presence = limit ((loudest - (keyPeakDb - 18.0f)) / 9.0f, 0.0f, 1.0f);

    for (int z = 0; z < zones; ++z)
    {
        const float level = keyZoneDb[(size_t) z];
        keyZoneWeight[(size_t) z] = limit ((level - audibleZoneDb) / 12.0f, 0.0f, 1.0f)
            * limit ((level + zoneTiltDb[(size_t) z] - (loudest - 30.0f)) / 12.0f, 0.0f, 1.0f) * presence;
    }
}

void HushwardenEngine::keyStatistics (Detector& det, int row)
{
    const int B = analysedBins, zones = zoneCount;
    const auto clearCuts = [this]
    {
        keyCutActive = 0;
        std::fill (keyCutDb.begin(), keyCutDb.end(), 0.0f);
        keyCutLowDb.fill (0.0f);
    };
    if (zones < 2 || (int) rowPower.size() < B || (int) keyCutDb.size() < B || (int) binEmphasis.size() < B
        || (int) det.levelDb.size() < B)
    {
        clearCuts();
        return;
    }
    auto& smoothed = rowZoneSmoothed[(size_t) limit (row, 0, 1)];
    auto& cuts = rowZoneCutDb[(size_t) limit (row, 0, 1)];

    // 1. Zone power and summed level of the row.
    std::array<double, zoneLimit> power {}, levelSum {};
    for (int k = 1; k < B; ++k)
    {
        const auto z = (size_t) zoneIndex[(size_t) k];
        const double f = zoneFrac[(size_t) k], p = rowPower[(size_t) k], level = det.levelDb[(size_t) k];
        power[z] += (1.0 - f) * p;
        power[z + 1] += f * p;
        levelSum[z] += (1.0 - f) * level;
        levelSum[z + 1] += f * level;
    }

    // 2. Zone cuts where the row is loud against the key.
    const float depth = unmaskDepthDb * duck;
    bool any = false;
    for (int z = 0; z < zones; ++z)
    {
        const float s = followZone (smoothed[(size_t) z], (float) power[(size_t) z], rowZoneFallCoeff);
        smoothed[(size_t) z] = s;
        const float y = fastDecibels (s + 1e-30f) - keyWindowPowerDb;
        const float audible = limit ((y - audibleZoneDb) / 12.0f, 0.0f, 1.0f);
        const float c = std::min (std::max (unmaskThresholdDb - (keyZoneDb[(size_t) z] - y), 0.0f), depth) * audible
            * keyZoneWeight[(size_t) z];
        cuts[(size_t) z] = c;
        any = any || c > 0.0f;
    }

    // 3.
    if (! any)
    {
        clearCuts();
        return;
    }
    keyCutActive = 1;

    // 4. Mean level per zone.
    std::array<float, zoneLimit> mean {};
    for (int z = 0; z < zones; ++z)
        mean[(size_t) z] = zoneWeight[(size_t) z] > 0.0f ? (float) levelSum[(size_t) z] / zoneWeight[(size_t) z] : 0.0f;

    // 5. Bins above their zone's mean take more of the cut, bins below less.
    std::array<double, zoneLimit> weighted {};
    for (int k = 1; k < B; ++k)
    {
        const auto z = (size_t) zoneIndex[(size_t) k];
        const float f = zoneFrac[(size_t) k];
        const float zoneMean = (1.0f - f) * mean[z] + f * mean[z + 1];
        const float e = limit ((det.levelDb[(size_t) k] - zoneMean) * emphasisSlope + 1.0f, emphasisLow, emphasisHigh);
        binEmphasis[(size_t) k] = e;
        const double p = rowPower[(size_t) k];
        weighted[z] += (1.0 - f) * p * e;
        weighted[z + 1] += (double) f * p * e;
    }

    // 6. Zone cuts normalised so that the emphasis keeps each zone's power-weighted cut.
    std::array<float, zoneLimit> normalised {};
    for (int z = 0; z < zones; ++z)
    {
        const double ratio = power[(size_t) z] > 1e-30 ? weighted[(size_t) z] / power[(size_t) z] : 1.0;
        normalised[(size_t) z] = (float) (cuts[(size_t) z] / std::max (ratio, 0.001));
    }

    // 7. Per bin.
    keyCutDb[0] = 0.0f;
    for (int k = 1; k < B; ++k)
    {
        const auto z = (size_t) zoneIndex[(size_t) k];
        const float f = zoneFrac[(size_t) k];
        keyCutDb[(size_t) k] = ((1.0f - f) * normalised[z] + f * normalised[z + 1]) * binEmphasis[(size_t) k];
    }

    // 8. Low bins from the unnormalised zone cuts at their FFT-bin positions.
    const auto centre = [this] (int z) { return zoneCenter[(size_t) z]; };
    for (int i = 0; i < lowBinCount; ++i)
    {
        const double u = (double) (i + 2) * fftSize / slidingLength;
        int j = 0;
        double t = 0.0;
        if (u >= centre (zones - 1))
        {
            j = zones - 2;
            t = 1.0;
        }
        else if (u > centre (0))
        {
            while (j < zones - 2 && centre (j + 1) <= u)
                ++j;
            t = (u - centre (j)) / (centre (j + 1) - centre (j));
        }
        keyCutLowDb[(size_t) i] = (float) ((1.0 - t) * cuts[(size_t) j] + t * cuts[(size_t) j + 1]);
    }
}
}  // namespace Wembrix::DSP

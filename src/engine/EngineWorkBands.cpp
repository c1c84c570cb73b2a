// The engine's work-band tables: the STEREO weight and the per-target masks at every FFT bin and
// low bin, rebuilt from the response functions only when a band or the band law changed.
#include "engine/BandResponse.h"
#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"
#include "engine/SpectralKernels.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Bands enter the engine clean: no NaN or infinity can reach a table or a gain.
WorkBand sanitisedBand (WorkBand band)
{
    band.hz = std::isfinite (band.hz) && band.hz > 0.0f ? band.hz : 0.0f;
    band.weight = std::isnan (band.weight) ? 0.0f : limit (band.weight, -1.0f, 8.0f);
    band.width = std::isnan (band.width) ? 1.6f : limit (band.width, 0.05f, 4.0f);
    band.shape = limit (band.shape, (int32_t) WorkBand::bell, (int32_t) WorkBand::highShelf);
    band.target = limit (band.target, (int32_t) WorkBand::stereo, (int32_t) WorkBand::right);
    band.on = band.on != 0 ? 1 : 0;
    return band;
}

// Product of the LOW CUT and HIGH CUT responses of the live bands of one target.
float cutShapeProduct (const WorkBand* bands, int target, double f)
{
    float product = 1.0f;
    for (int i = 0; i < workBandCount; ++i)
        if (bands[i].isLive() && bands[i].target == target && bands[i].isCutShape())
            product *= bands[i].cutAt (f);
    return product;
}

// A sliding bin hears the frequencies around it through its rectangular window: the weight there
// is averaged over that leakage, and the average only strengthens what the point value says.
template <typename WeightAt>
float leakageAveraged (WeightAt weightAt, double f, double sampleRate, int n)
{
    double sum = 0.0, norm = 0.0;
    for (int j = -8; j <= 8; ++j)
    {
        const double x = j / 8.0;
        const double d = dirichletKernel (x, n);
        const double u = d * d;
        if (u <= 1e-12)
            continue;
        sum += u * weightAt (f + x * sampleRate / n);
        norm += u;
    }
    const float p = weightAt (f);
    const auto average = (float) (sum / norm);
    if (p <= 1.0f && average <= 1.0f)
        return std::min (p, average);
    if (p >= 1.0f && average >= 1.0f)
        return std::max (p, average);
    return p;
}
}  // namespace

void HushwardenEngine::setWorkBands (const WorkBand* bands, int count)
{
    if (bands == nullptr || count < workBandCount)
        return;
    bool changed = false;
    for (size_t i = 0; i < (size_t) workBandCount; ++i)
    {
        const WorkBand band = sanitisedBand (bands[i]);
        if (band == workBands[i])
            continue;
        workBands[i] = band;
        bandResponses[i].stale = 1;
        changed = true;
    }
    if (changed || bandLawSetting.load (std::memory_order_relaxed) != bandLawAdd)
        updateWorkBandMasks();
}

void HushwardenEngine::updateWorkBandMasks()
{
    if (stereoBandWeight.size() != (size_t) binCount)
        return;

    // Only the analysed bins are read; the bins above keep the 1 that preparation gave them.
    const int bins = std::min (analysedBins, binCount);
    bandLawAdd = bandLawSetting.load (std::memory_order_relaxed);
    std::fill_n (stereoBandWeight.begin(), bins, 1.0f);
    stereoBandWeightLow.fill (1.0f);
    for (auto& mask : bandMasks)
        std::fill_n (mask.begin(), bins, 1.0f);
    for (auto& mask : bandMasksLow)
        mask.fill (1.0f);
    stereoCutFilterLow.fill (1.0f);
    workBandsActive = 0;
    lowCutFilterActive = 0;
    bandMaskActive.fill (0);

    bool cuts = false, boosts = false;
    for (const auto& band : workBands)
    {
        if (! band.isLive())
            continue;
        if (band.target != WorkBand::stereo)
            workBandsActive = 1;
        else if (band.weight < 0.0f || band.isCutShape())
            cuts = true;
        else if (band.weight > 0.0f)
            boosts = true;
    }
    if (workBandsActive == 0 && ! cuts && ! boosts)
        return;

    const WorkBand* bands = workBands.data();
    const uint8_t law = bandLawAdd;
    refreshBandResponses (bins);

    // Per table the bands that act on it, in band order: their factors in the same order make the
    // same products, and a band left out would only multiply by 1 or add no boost.
    struct Acting
    {
        std::array<const float*, workBandCount> cut {}, boost {};
        int cuts = 0, boosts = 0;
    };
    std::array<Acting, 5> acting;  // STEREO, MID, SIDE, LEFT, RIGHT
    for (size_t b = 0; b < (size_t) workBandCount; ++b)
    {
        const auto& band = workBands[b];
        if (! actsAnywhere (band))
            continue;
        auto& list = acting[(size_t) band.target];
        const bool boosts = ! band.isCutShape() && band.weight > 0.0f;
        if (band.target == WorkBand::stereo)
        {
            if (! boosts)
                list.cut[(size_t) list.cuts++] = bandResponses[b].cut.data();
            else
                list.boost[(size_t) list.boosts++] = bandResponses[b].boost.data();
        }
        else
        {
            // A factor cut (1 + 1.5 boost) per band: its two responses side by side.
            list.cut[(size_t) list.cuts] = bandResponses[b].cut.data();
            list.boost[(size_t) list.cuts++] = bandResponses[b].boost.data();
        }
    }

    const auto& stereoBands = acting[WorkBand::stereo];
    for (int i = 0; i < bins; ++i)
    {
        float product = 1.0f;
        for (int n = 0; n < stereoBands.cuts; ++n)
            product *= stereoBands.cut[(size_t) n][i];
        BoostTerm term;
        for (int n = 0; n < stereoBands.boosts; ++n)
            term.add (stereoBands.boost[(size_t) n][i], law);
        stereoBandWeight[(size_t) i] = product * term.value();
    }
    if (workBandsActive != 0)
        for (int t = 0; t < 4; ++t)
        {
            const auto& list = acting[(size_t) t + 1];
            float* mask = bandMasks[(size_t) t].data();
            for (int i = 0; i < bins; ++i)
            {
                float product = 1.0f;
                for (int n = 0; n < list.cuts; ++n)
                {
                    float factor = list.cut[(size_t) n][i];
                    factor *= 1.0f + 1.5f * list.boost[(size_t) n][i];
                    product *= factor;
                }
                mask[i] = product;
            }
        }

    const bool routed = switches.isOn (EngineSwitches::routingContract);
    for (int m = 0; m < lowBinCount; ++m)
    {
        const double f = (m + 2) * sampleRate / slidingLength;
        if (! routed)
        {
            stereoBandWeightLow[(size_t) m] = workBandWeightAt (bands, f, law);
            if (workBandsActive != 0)
                for (int t = 0; t < 4; ++t)
                    bandMasksLow[(size_t) t][(size_t) m] = cutProductAt (bands, t + 1, f);
        }
        else
        {
            const auto stereoAt = [&] (double hz) { return targetBandWeightAt (bands, WorkBand::stereo, hz, law); };
            stereoBandWeightLow[(size_t) m] =
                leakageAveraged (stereoAt, f, sampleRate, slidingLength) * cutShapeProduct (bands, WorkBand::stereo, f);
            if (workBandsActive != 0)
                for (int t = 0; t < 4; ++t)
                {
                    const auto targetAt = [&] (double hz) { return targetBandWeightAt (bands, t + 1, hz, law); };
                    bandMasksLow[(size_t) t][(size_t) m] =
                        leakageAveraged (targetAt, f, sampleRate, slidingLength) * cutShapeProduct (bands, t + 1, f);
                }
        }
        stereoCutFilterLow[(size_t) m] = cuts ? cutShapeProduct (bands, WorkBand::stereo, f) : 1.0f;
    }

    lowCutFilterActive =
        std::any_of (stereoCutFilterLow.begin(), stereoCutFilterLow.end(), [] (float v) { return v != 1.0f; }) ? 1 : 0;
    if (workBandsActive != 0)
    {
        const auto notOne = [] (float v) { return v != 1.0f; };
        const auto lowFftBins = (std::ptrdiff_t) std::min (37, binCount);
        for (int t = 0; t < 4; ++t)
        {
            const auto& mask = bandMasks[(size_t) t];
            const auto& low = bandMasksLow[(size_t) t];
            bandMaskActive[(size_t) t] = (std::any_of (low.begin(), low.end(), notOne)
                                          || std::any_of (mask.begin(), mask.begin() + lowFftBins, notOne))
                ? 1
                : 0;
        }
    }
}

void HushwardenEngine::refreshBandResponses (int bins)
{
    for (size_t b = 0; b < (size_t) workBandCount; ++b)
    {
        auto& responses = bandResponses[b];
        const auto& band = workBands[b];
        if (responses.stale == 0 || ! band.isLive() || (int) responses.boost.size() < bins
            || (int) responses.cut.size() < bins)
            continue;
        for (int i = 0; i < bins; ++i)
        {
            const double f = (double) i * sampleRate / fftSize;
            responses.boost[(size_t) i] = band.boostAt (f);
            responses.cut[(size_t) i] = band.cutAt (f);
        }
        responses.stale = 0;
    }
}
}  // namespace Wembrix::DSP

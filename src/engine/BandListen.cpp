// Band solo: planning the soloed bands into regions, and the block process with its ramps.
#include "engine/BandListen.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
struct Region
{
    double lo = 0.0;
    double hi = bandSplitNoEdge;
    int32_t bits = 0;
};

constexpr uint64_t hashPrime = 1099511628211ull;

// Moves a ramp value toward its target by at most `by`.
double approach (double from, double to, double by)
{
    if (std::abs (to - from) <= by)
        return to;
    return to > from ? from + by : from - by;
}

// The frequency span one soloed band covers: below a low cut or low shelf, above a high cut or
// high shelf, else half its width (at least a quarter octave) either side of its centre.
Region regionOf (const WorkBand& band, double guard)
{
    const double f = band.hz;
    Region r;
    switch (band.shape)
    {
        case WorkBand::lowCut:
        case WorkBand::lowShelf:
            r.lo = 0.0;
            r.hi = f;
            break;
        case WorkBand::highCut:
        case WorkBand::highShelf:
            r.lo = f;
            r.hi = bandSplitNoEdge;
            break;
        default:
        {
            const double halfWidth = (double) band.width * 0.5;
            const double h = halfWidth > 0.25 ? halfWidth : 0.25;
            r.lo = f * std::exp2 (-h);
            r.hi = f * std::exp2 (h);
        }
    }
    if (! (r.lo > 10.0))
        r.lo = 0.0;
    if (! (r.hi > 0.0 && r.hi < guard))
        r.hi = bandSplitNoEdge;
    // A high-pass edge at or past Nyquist would turn the sections unstable; held at the guard it
    // keeps the region (which the rate cannot carry) near silence instead.
    r.lo = std::min (r.lo, guard);
    return r;
}
}  // namespace

void BandListen::prepare (double rate) noexcept
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    reset();
}

void BandListen::reset() noexcept
{
    crossfade = 1.0f;
    mix = 0.0f;
    bank = {};
    oldBank = {};
    planHash = 0;
}

void planWorkBandSplits (BandListen& listen, const WorkBands& bands, int32_t mask) noexcept
{
    const double guard = 0.48 * listen.sampleRate;

    // The soloed bands' spans in ascending order of their lower edge, equal edges in band order.
    std::array<Region, workBandCount> spans {};
    int spanCount = 0;
    for (int i = 0; i < workBandCount; ++i)
    {
        const auto& band = bands[(size_t) i];
        if (((mask >> i) & 1) == 0 || ! (band.hz > 0.0f))
            continue;
        auto span = regionOf (band, guard);
        span.bits = 1 << i;
        int at = spanCount++;
        for (; at > 0 && spans[(size_t) at - 1].lo > span.lo; --at)
            spans[(size_t) at] = spans[(size_t) at - 1];
        spans[(size_t) at] = span;
    }

    // Overlapping spans form one region, so a frequency two bands share is heard once.
    std::array<Region, workBandCount> regions {};
    int regionCount = 0;
    for (int s = 0; s < spanCount; ++s)
    {
        const auto& span = spans[(size_t) s];
        if (regionCount > 0 && ! (span.lo > regions[(size_t) regionCount - 1].hi))
        {
            auto& last = regions[(size_t) regionCount - 1];
            last.hi = std::max (last.hi, span.hi);
            last.bits |= span.bits;
        }
        else
            regions[(size_t) regionCount++] = span;
    }

    uint64_t hash = (uint64_t) regionCount + 1;
    for (int r = 0; r < regionCount; ++r)
        hash = (hash * hashPrime) ^ (uint64_t) regions[(size_t) r].bits;

    if (hash != listen.planHash)
    {
        if (listen.mix > 0.0f)
        {
            // A regroup that arrives while a crossfade still runs waits for it to end: dropping
            // the bank being faded out would step the output.
            if (listen.crossfade < 1.0f)
                return;
            listen.oldBank = listen.bank;
            listen.crossfade = 0.0f;
        }
        else
            listen.crossfade = 1.0f;
        listen.bank = {};
        listen.bank.count = regionCount;
        listen.planHash = hash;
    }

    // Only edges whose frequency moved are redesigned; their states carry on.
    for (int r = 0; r < regionCount; ++r)
    {
        const auto& region = regions[(size_t) r];
        auto& filter = listen.bank.filters[(size_t) r];
        filter.highPassOn = region.lo > 0.0;
        filter.lowPassOn = region.hi < bandSplitNoEdge;
        if (filter.highPassOn && region.lo != filter.lo)
            designBandSplitEdge (filter.highPass, region.lo, listen.sampleRate);
        if (filter.lowPassOn && region.hi != filter.hi)
            designBandSplitEdge (filter.lowPass, region.hi, listen.sampleRate);
        filter.lo = region.lo;
        filter.hi = region.hi;
    }
}

void BandListen::process (const std::array<float*, 2>& channels, int channelCount, int numSamples,
                          const WorkBands& bands, int32_t mask, bool active) noexcept
{
    if (numSamples <= 0 || channelCount <= 0 || channels[0] == nullptr)
        return;

    int32_t solo = 0;
    for (int i = 0; i < workBandCount; ++i)
        if (((mask >> i) & 1) != 0 && bands[(size_t) i].hz > 0.0f)
            solo |= 1 << i;
    const double target = solo != 0 && active ? 1.0 : 0.0;

    if (mix == 0.0f && target == 0.0)
    {
        if (bank.count != 0 || planHash != 0)
            reset();
        return;
    }

    // The block path runs this after the rack's own denormal scope has closed.
    const juce::ScopedNoDenormals noDenormals;

    if (solo != 0)
        planWorkBandSplits (*this, bands, solo);

    const double step = 1.0 / std::max (1.0, sampleRate * 0.025);
    const double startMix = mix;
    const double startFade = crossfade;
    const int used = channels[1] != nullptr ? std::min (channelCount, 2) : 1;

    for (int i = 0; i < numSamples; ++i)
    {
        const double ramp = (i + 1) * step;
        const double amount = approach (startMix, target, ramp);
        const double fade = std::abs (1.0 - startFade) <= ramp ? 1.0 : startFade + ramp;
        for (int c = 0; c < used; ++c)
        {
            float& sample = channels[(size_t) c][i];
            const double x = std::isfinite (sample) ? (double) sample : 0.0;
            double y = bank.process (c, x);
            if (startFade < 1.0)
            {
                const double old = oldBank.process (c, x);
                if (fade < 1.0)
                    y = old + (y - old) * fade;
            }
            if (amount >= 1.0)
                sample = (float) y;
            else if (amount <= 0.0)
                sample = (float) x;
            else
                sample = (float) (x + (y - x) * amount);
        }
    }

    const double blockRamp = numSamples * step;
    mix = (float) approach (startMix, target, blockRamp);
    crossfade = std::abs (1.0 - startFade) <= blockRamp ? 1.0f : (float) (startFade + blockRamp);
    if (mix == 0.0f)
        reset();
}
}  // namespace Wembrix::DSP

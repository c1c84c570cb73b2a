// The BOOMRIG engine frame: prepare with the bridge decision, the host-block entry, reset and
// clear, the level tracking of a bypassed slot.
#include "units/BoomrigEngine.h"
#include "units/BoomrigEq.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Corner frequencies, one for each dryAllpass set.
constexpr double dryAllpassHz[3] = { 163.5, 88.3, 3580.0 };

bool outOfRange (float x) noexcept { return ! (std::abs (x) <= 10000.0f); }

// Peak of both channels in dB, never below floorDb.
float peakDb (const float* left, const float* right, int n, float floorDb) noexcept
{
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });
    return peak > 0.0f ? std::max (20.0f * std::log10 (peak), floorDb) : floorDb;
}
}  // namespace

void BoomrigEngine::prepare (double fs, int blockSize)
{
    // A non-positive rate falls back to 48 kHz, and blocks are at least 16 samples.
    hostRate = fs > 0.0 ? fs : 48000.0;
    blockSize = std::max (blockSize, 16);

    // With valid bridge factors, the engine runs at 48 kHz and the bridge resamples. Otherwise it
    // runs at the host rate and the bridge buffers are freed.
    if (const auto factors = bridgeFactorsFor (hostRate); factors.valid())
    {
        bridge.configure (factors.up, factors.down, engineLatency, blockSize);
        engineRate = 48000.0;
        engineBlock = bridge.maxEngineBlock;
        for (auto& b : engineBuffer)
            b.assign ((size_t) engineBlock, 0.0f);
    }
    else
    {
        bridge.release();
        for (auto& b : engineBuffer)
            std::vector<float>().swap (b);
        engineRate = hostRate;
        engineBlock = blockSize;
    }

    for (size_t i = 0; i < dryAllpass.size(); ++i)
        for (auto& channel : dryAllpass[i])
            channel.design (dryAllpassHz[i], engineRate);

    for (auto& strip : strips)
        strip.prepare (engineRate, engineBlock);

    prepareDrive();
    Boomrig::clearHistory (shaper);
    for (auto& d : shaperDryDelay)
        d.clear (64);

    extraDelay = 0;
    // Above 48 kHz without the bridge, the extra delay is the latency scaled to the engine rate
    // minus the latency. At 96 kHz it equals engineLatency, capped at maxExtraDelay.
    if (! bridge.inUse() && engineRate > 48000.5)
    {
        const int difference = (int) std::lround (engineRate * engineLatency / 48000.0) - engineLatency;
        if (difference >= 0)
            extraDelay = std::min (difference, maxExtraDelay);
    }
    for (auto& ring : extraRing)
        ring.assign ((size_t) std::max (1, extraDelay), 0.0f);
    extraPos = 0;
    for (auto& d : delayedInput)
    {
        if (extraDelay > 0)
            d.assign ((size_t) engineBlock, 0.0f);
        else
            std::vector<float>().swap (d);
    }

    // PUNCH is told the full latency, including the extra delay.
    scheduler.prepare (engineRate, extraDelay + engineLatency);
    tailStage.slowAttackSec = 0.0025;
    tailStage.splitHz = 4000.0;
    tailStage.switches = { 1, 1, 1 };
    tailStage.prepare (engineRate, engineLatency);

    const auto block = (size_t) engineBlock;
    for (auto* pair : { &inputCopy, &eqCrossfade.eqWork, &reference, &dryBuffer })
        for (auto& v : *pair)
            v.assign (block, 0.0f);
    monoScratch.assign (block, 0.0f);
    fadeCurve.assign (block, 0.0f);
    for (auto& e : eq)
        e.prepare (engineRate, engineBlock);

    for (auto* rings : { &referenceDelay, &dryDelay })
        for (auto& r : *rings)
            r.clear (engineLatency);

    // The strip weights start at GLUE's values, so the first chunk has nothing to ramp.
    const float g = glue / 0.7f;
    stripWeight = { std::max (1.0f - g * 0.43765867f, 0.05f), g * 0.56234133f };
    mixRamp = mix;

    prepared = 1;
    firstBlock = 1;
    fadeInitialised = 0;
    fade = 0.0f;
    eqCrossfade.eqReady = eqCrossfade.eqSwitching = 0;
    eqCrossfade.eqFade = 0.0f;
    eqCrossfade.eqHold = 0;
    deltaInitialised = 0;
    snap = 1;

    // At 48 kHz the fade and delta ramps last 1200 samples, and the EQ hold lasts 9600.
    fadeLength = std::max (1, (int) std::lround (0.025 * engineRate));
    eqCrossfade.eqHoldLength = (int) std::lround (0.2 * engineRate);
    eqCrossfade.eqFadeLength = fadeLength;
    deltaStep = (float) (1.0 / std::max (0.025 * engineRate, 1.0));
}

void BoomrigEngine::prepareDrive()
{
    drive.prepare (engineRate > 0.0 ? engineRate : 48000.0);
    drive.type = 8;  // IRON
    drive.tone = 1.0f;
    drive.bias = 0.0f;
}

// Converts the engine latency to host samples through the down and up factors, adds the filter
// halves, and truncates by integer division.
int BoomrigEngine::bridgeLatency() const noexcept
{
    if (! bridge.inUse())
        return 0;
    const auto& d = bridge.tables->design;
    return (int) (((long long) engineLatency * d.downFactor + d.outHalf + d.inHalf) / d.upFactor);
}

// Pieces of at most engineBlock samples fit the buffers sized in prepare.
void BoomrigEngine::runChunks (float* left, float* right, int n) noexcept
{
    for (int start = 0; start < n;)
    {
        const int length = std::min (engineBlock, n - start);
        float* r = right;
        if (r == nullptr)
        {
            // A mono slot runs as left plus a copy whose result is dropped.
            std::copy (left + start, left + start + length, monoScratch.begin());
            r = monoScratch.data();
        }
        else
        {
            r += start;
        }
        processBlock (left + start, r, length);
        start += length;
    }
}

void BoomrigEngine::process (float* left, float* right, int n) noexcept
{
    // Does nothing before prepare, and with no samples or no left channel.
    if (! prepared || n <= 0 || left == nullptr)
        return;
    if (! bridge.inUse())
    {
        runChunks (left, right, n);
        return;
    }

    const bool stereo = right != nullptr;
    for (int start = 0; start < n;)
    {
        // Host pieces are held to the bridge's maximum, so toEngine's output fits engineBuffer.
        const int length = std::min (bridge.maxHostBlock, n - start);
        float* l = left + start;
        float* r = stereo ? right + start : nullptr;
        for (int i = 0; i < length; ++i)
        {
            // Out-of-range samples are zeroed before resampling, so they never reach the bridge
            // filters.
            if (outOfRange (l[i]))
                l[i] = 0.0f;
            if (stereo && outOfRange (r[i]))
                r[i] = 0.0f;
        }
        auto& up = engineBuffer;
        const int m = bridge.toEngine (l, stereo ? r : l, length, up[0].data(), up[1].data(), stereo);
        // toEngine wrote the left result to the right buffer too for a mono slot: the scratch copy.
        runChunks (up[0].data(), up[1].data(), m);
        bridge.fromEngine (up[0].data(), up[1].data(), m, l, r, length, stereo);
        start += length;
    }
}

// Clears all signal state and meters. The next block then starts as if just prepared, with its
// first-chunk set-up again.
void BoomrigEngine::reset() noexcept
{
    if (! prepared)
        return;
    clearAll (true);
    for (size_t s = 0; s < 2; ++s)
    {
        stripReadingA[s] = 0.0f;
        stripReadingB[s] = 0.0f;
    }
    inputPeakDb = outputPeakDb = -100.0f;
    firstBlock = 1;
    fadeInitialised = 0;
    fade = 0.0f;
    deltaInitialised = 0;
    snap = 1;
    if (bridge.inUse())
        bridge.reset();
}

// A partial clear keeps the dry delay, the extra ring and PUNCH. A full clear starts them over
// too.
void BoomrigEngine::clearAll (bool full) noexcept
{
    for (auto& set : dryAllpass)
        for (auto& channel : set)
            channel.clear();
    for (auto& r : referenceDelay)
        r.clear (r.delay);
    for (auto& strip : strips)
        strip.clear();
    prepareDrive();
    Boomrig::clearHistory (shaper);
    for (auto& d : shaperDryDelay)
        d.clear (d.delay);
    for (auto& e : eq)
        Boomrig::clearEq (e);
    tailStage.prepare (engineRate, engineLatency);
    if (full)
    {
        for (auto& r : dryDelay)
            r.clear (r.delay);
        for (auto& ring : extraRing)
            std::fill (ring.begin(), ring.end(), 0.0f);
        extraPos = 0;
        scheduler.prepare (engineRate, extraDelay + engineLatency);
    }
    eqCrossfade.eqReady = eqCrossfade.eqSwitching = 0;
    eqCrossfade.eqFade = 0.0f;
    eqCrossfade.eqHold = 0;
}

// Only updates the meters. The levels are floored at floorDb, and an empty block leaves them
// unchanged.
void BoomrigEngine::trackLevels (const float* inLeft, const float* inRight, const float* outLeft, const float* outRight,
                                 int n, float floorDb) noexcept
{
    if (n <= 0)
        return;
    inputPeakDb = peakDb (inLeft, inRight, n, floorDb);
    outputPeakDb = peakDb (outLeft, outRight, n, floorDb);
}
}  // namespace Wembrix::DSP

// Rack preparation and the latency rules of the rack and its slots.
#include "engine/HushwardenEngine.h"
#include "shell/EqSlot.h"
#include "shell/FxRack.h"
#include "units/RateBridge.h"
#include "units/SampleRate.h"
#include "units/UnitEngines.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// With a valid rate bridge for fs, it returns the bridge's latency for 192 samples. Otherwise,
// above 48 kHz, the 192 samples scaled to the rate, with at most 1344 above 192; at or below 48
// kHz, 192. E.g. 96 kHz without a bridge: r = 384, giving 192 + 192 = 384.
int boomrigLatency (double fs)
{
    if (const auto bridge = bridgeFactorsFor (fs); bridge.valid())
        return rateBridgeLatency (bridge.up, bridge.down, 192);
    if (fs > 48000.5)
    {
        const auto r = (int) std::llround (fs * 192.0 / 48000.0);
        if (r - 192 >= 0)
            return 192 + std::min (1344, r - 192);
    }
    return 192;
}

// The longest latency a slot of a kind other than HUSHWARDEN can report at this rate: the dry
// rings must hold it, since a loaded state may give any slot such a kind without a new prepare.
int longestOtherKindLatency (double fs)
{
    return std::max ({ CorvaneEQ::linearLatency, boomrigLatency (fs), flangerLatencySamples (fs) });
}
}  // namespace

// k doubles while fs / k is at least 56 kHz, up to 8: 44.1 and 48 kHz give 1, 96 kHz gives 2, 192
// kHz gives 4, and 384 kHz or more gives 8.
int frameFactor (double sampleRate)
{
    const double fs = validRate (sampleRate);
    int k = 1;
    while (fs / k >= 56000.0 && k < 8)
        k *= 2;
    return k;
}

// 2.5 ms at the rate plus two samples: 48 kHz gives 120 + 2 = 122.
int flangerLatencySamples (double sampleRate) { return (int) std::lround (validRate (sampleRate) * 0.0025) + 2; }

// Maps 0..1 onto four equal choices: 0.5 gives 1.995, so 1, and 1.0 gives 3.99, so 3. Negative
// values and NaN give 0, and values above 1 count as 1.
int fourWayIndex (float x)
{
    if (! (x >= 0.0f))
        return 0;
    return std::clamp ((int) (std::min (x, 1.0f) * 3.99f), 0, 3);
}

// An index outside the rack, EMPTY, and kinds not listed report no latency.
int slotLatencySamples (const FxRack& rack, int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= rackSlotCount)
        return 0;
    const auto& slot = rack.slots[(size_t) slotIndex];
    switch (slot.kind.load (std::memory_order_relaxed))
    {
        case FxRack::HUSHWARDEN:
            // Without an engine, the slot reports 1024 times the frame factor, e.g. 2048 at 96
            // kHz.
            return slot.hushwarden != nullptr ? slot.hushwarden->frameSize : 1024 * frameFactor (rack.sampleRate);
        case FxRack::FLANGER:
        {
            // Only the third of macro 4's three choices adds latency, i.e. values of about 0.669
            // and up, where value * 2.99 reaches 2.
            const float mode = slot.macroTarget[4].load (std::memory_order_relaxed) * 2.99f;
            return (mode >= 2.0f) ? flangerLatencySamples (rack.sampleRate) : 0;
        }
        case FxRack::EQ: return CorvaneEQ::phaseModeLatency (eqSlotPhaseMode (slot));
        case FxRack::BOOMRIG: return boomrigLatency (rack.sampleRate);
        default: return 0;
    }
}

// Disabled lanes count nothing. A serial lane (mode 0) adds its slots' sum to the running total;
// any other mode raises the total to that sum if larger. E.g. lanes of 100 serial, 300 parallel
// and 50 serial give 100, then 300, then 350.
int rackLatencySamples (const FxRack& rack)
{
    int total = 0;
    for (int lane = 0; lane < rackLaneCount; ++lane)
    {
        const auto& record = rack.lanes[(size_t) lane];
        if (! record.enabled.load (std::memory_order_relaxed))
            continue;
        int sum = 0;
        for (int i = 0; i < slotsPerLane; ++i)
            sum += slotLatencySamples (rack, lane * slotsPerLane + i);
        if (record.mode.load (std::memory_order_relaxed) == 0)
            total += sum;
        else
            total = std::max (total, sum);
    }
    return total;
}

// Resets every slot for the new rate and a block size of at least 64. The two lane buffers are
// reallocated only when their shape changes.
void FxRack::prepare (double fs, int n)
{
    fs = validRate (fs);
    sampleRate = fs;
    maxBlockSize = std::max (n, 64);
    const int k = frameFactor (fs);

    for (auto& slot : slots)
    {
        // The HUSHWARDEN frame at this rate, doubled for high resolution.
        int bound = 1024 * k;
        if (slot.hushwarden != nullptr && slot.hushwarden->highResolution != 0)
            bound *= 2;
        // Each dry ring holds the larger of a block plus two frames, or a block plus the longest
        // other-kind latency, and at least 4096. It is rounded up to a power of two, so dryMask =
        // length - 1 wraps indexes with a bitwise AND.
        const int length = juce::nextPowerOfTwo (
            std::max ({ 4096, maxBlockSize + 2 * bound, maxBlockSize + longestOtherKindLatency (fs) }));
        if ((int) slot.dryLeft.size() == length && (int) slot.dryRight.size() == length)
        {
            // A ring already of the right size is zeroed in place, so dryMask stays valid and
            // nothing is allocated.
            std::fill (slot.dryLeft.begin(), slot.dryLeft.end(), 0.0f);
            std::fill (slot.dryRight.begin(), slot.dryRight.end(), 0.0f);
        }
        else
        {
            slot.dryLeft.assign ((size_t) length, 0.0f);
            slot.dryRight.assign ((size_t) length, 0.0f);
            slot.dryMask = length - 1;
        }
        slot.dryWrite = 0;

        slot.drive.prepare (fs);
        slot.compressor.prepare (fs);
        slot.variMu.prepare (fs);
        slot.ringMod.prepare (fs);
        slot.widener.prepare (fs);
        slot.gate.prepare (fs);
        slot.crusher.prepare (fs);
        slot.grit.prepare (fs);
        slot.utility.prepare (fs);
        slot.transient.prepare (fs);
        slot.exciter.prepare (fs);
        slot.filter.prepare (fs);
        slot.phaser.prepare (fs);

        if (slot.chorus != nullptr)
            slot.chorus->prepare (fs);
        if (slot.delay != nullptr)
            slot.delay->prepare (fs);
        if (slot.flanger != nullptr)
            slot.flanger->prepare (fs);
        if (slot.reverb != nullptr)
            slot.reverb->prepare (fs, maxBlockSize);
        if (slot.hushwarden != nullptr)
            slot.hushwarden->prepare (fs);
        if (slot.disperser != nullptr)
            slot.disperser->prepare (fs);
        if (slot.eq != nullptr)
            slot.eq->prepare (fs, maxBlockSize);
        if (slot.boomrig != nullptr)
            slot.boomrig->prepare (fs, maxBlockSize);
        // The BOOMRIG hold and running flag start over with the rest of the slot.
        slot.boomrigHold = 0;
        slot.boomrigRunning = false;
    }

    for (auto* buffer : { &sumBuffer, &laneBuffer })
    {
        // Both buffers are stereo and maxBlockSize long, matching the n <= maxBlockSize check in
        // processLanes.
        if (buffer->getNumChannels() != 2 || buffer->getNumSamples() != maxBlockSize)
            buffer->setSize (2, maxBlockSize);
        buffer->clear();
    }
}
}  // namespace Wembrix::DSP

// One lane's six slots on one chunk: macro smoothing, the latency-aligned dry copy, dispatch on the
// unit kind, and the common tail of delta, output gain and bypass crossfade, then the history ring.
#include "engine/HushwardenEngine.h"
#include "shell/BoomrigSlot.h"
#include "shell/FxRack.h"
#include "shell/SlotKinds.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// A per-chunk ramp of a mix amount, from its value at the chunk's start to its value at the
// chunk's end.
struct Ramp
{
    float start, end;
    // Only a ramp held at zero at both ends is idle; a ramp held at 1, as for a fully bypassed
    // slot, still counts as active so the tail applies it.
    bool active() const { return ! (start == 0.0f && end == 0.0f); }
};

// Moves from towards to by at most step; with step = n / rampLength, a full 0-to-1 change spans
// rampLength samples over as many chunks as that takes.
float towards (float from, float to, float step) { return from + std::clamp (to - from, -step, step); }

// The ramp value at sample i moves q per sample from start and stops at end: with q = 1/1200,
// start 0 and end 0.4 it reads 1/1200 at i = 0 and 0.4 from i = 479 on, matching the chunk end
// that towards gave.
float rampAt (float start, float end, int i, float q)
{
    const float span = end - start;
    const float moved = std::min (std::abs (span), (float) (i + 1) * q);
    return start + (span > 0.0f ? moved : (span < 0.0f ? -moved : 0.0f));
}

// Calls f (ring position, sample index, length) for each run in which n samples from ring position
// start lie contiguous in a power-of-two ring of mask + 1 places (two at most when n fits the ring),
// so that the runs copy as plain arrays rather than a masked place per sample.
template <typename F>
void forRingRuns (int start, int n, int mask, F&& f)
{
    // Masking the start also maps a negative start, such as a write position minus a latency, into
    // the ring, since its size is a power of two. Example: 8 places, start 6, n 5 give runs (6, 0,
    // 2) and (0, 2, 3).
    for (int i = 0, at = start & mask; i < n;)
    {
        const int run = std::min (n - i, mask + 1 - at);
        f (at, i, run);
        i += run;
        at = 0;
    }
}

// Appends n output samples to the slot's history ring, averaging left and right into one mono
// sample when stereo.
void writeHistory (RackSlot& slot, const float* left, const float* right, bool stereo, int n)
{
    constexpr int mask = historyLength - 1;
    forRingRuns (slot.historyWrite, n, mask,
                 [&] (int at, int i, int run)
                 {
                     auto* to = slot.history.data() + at;
                     if (stereo)
                         for (int j = 0; j < run; ++j)
                             to[j] = 0.5f * (left[i + j] + right[i + j]);
                     else
                         for (int j = 0; j < run; ++j)
                             to[j] = left[i + j];
                 });
    slot.historyWrite = (slot.historyWrite + n) & mask;
    // The count adds in unsigned arithmetic, so passing the largest int32 wraps around instead of
    // overflowing a signed integer.
    slot.historyCount = (int32_t) ((uint32_t) slot.historyCount.load() + (uint32_t) n);
}
}  // namespace

// True when either static tilt or any of the three time tilts on either side differs from zero.
bool anyTiltSet (float hi, float lo, const std::array<float, 3>& timeHi, const std::array<float, 3>& timeLo)
{
    // NaN != 0, so a NaN counts as set.
    bool any = hi != 0.0f || lo != 0.0f;
    for (size_t i = 0; i < 3; ++i)
        any = any || timeHi[i] != 0.0f || timeLo[i] != 0.0f;
    return any;
}

bool FxRack::hasTilt (int slotIndex) const
{
    // An index outside the rack reports no tilt instead of reading past the slots.
    if (slotIndex < 0 || slotIndex >= rackSlotCount)
        return false;
    const auto& slot = slots[(size_t) slotIndex];
    // Copies the slot's time tilts into plain arrays, the form anyTiltSet takes.
    std::array<float, 3> timeHi {}, timeLo {};
    for (size_t i = 0; i < 3; ++i)
    {
        timeHi[i] = slot.timeTiltHi[i];
        timeLo[i] = slot.timeTiltLo[i];
    }
    return anyTiltSet (slot.tiltHi, slot.tiltLo, timeHi, timeLo);
}

void FxRack::processLane (int lane, juce::AudioBuffer<float>& buffer, int n, int numChannels)
{
    // Invalid arguments leave the buffer untouched.
    if (n < 1 || numChannels < 1 || lane < 0 || lane >= rackLaneCount)
        return;
    // Stereo needs both the caller's channel count and the buffer itself to have two channels; in
    // mono right points at left.
    const bool stereo = numChannels >= 2 && buffer.getNumChannels() >= 2;
    float* left = buffer.getWritePointer (0);  // also clears the buffer's is-clear flag
    float* right = stereo ? buffer.getWritePointer (1) : left;
    const double fs = sampleRate;
    // One-pole coefficient for a 25 ms time constant applied once per chunk: at 48 kHz with n =
    // 480 it is 1 - exp(-0.4), about 0.33.
    const auto smoothing = (float) (1.0 - std::exp (-std::max (n, 1) / std::max (fs, 1.0) / 0.025));
    // Linear ramps take 25 ms for a full 0-to-1 change: 1200 samples at 48 kHz, so step is 0.4 per
    // 480-sample chunk and q is 1/1200 per sample.
    const float rampLength = std::max ((float) fs * 0.025f, 1.0f);
    const float step = (float) n / rampLength;
    const float q = 1.0f / rampLength;
    juce::AudioBuffer<float> laneView (buffer.getArrayOfWritePointers(), stereo ? 2 : 1, 0, n);  // no allocation

    for (int position = 0; position < slotsPerLane; ++position)
    {
        // Slots are laid out lane by lane, slotsPerLane in a row.
        const int index = lane * slotsPerLane + position;
        auto& slot = slots[(size_t) index];
        const int kind = slot.kind.load (std::memory_order_acquire);
        if (kind == EMPTY)
            continue;

        // The relaxed load keeps the usual case to a plain read; exchange consumes the request
        // once, and an unprimed value then jumps straight to its target below instead of gliding.
        if (slot.snapMacros.load (std::memory_order_relaxed) && slot.snapMacros.exchange (false))
            slot.macrosPrimed = false;
        if (slot.snapRamps.load (std::memory_order_relaxed) && slot.snapRamps.exchange (false))
            slot.bypassMixPrimed = slot.deltaMixPrimed = slot.outputGainPrimed = false;

        // Macros glide towards their targets once per chunk, not per sample; the first chunk after
        // priming is cleared takes the target as is.
        for (size_t m = 0; m < (size_t) macroCount; ++m)
        {
            const float target = slot.macroTarget[m].load (std::memory_order_relaxed);
            slot.macroSmoothed[m] =
                slot.macrosPrimed ? slot.macroSmoothed[m] + (target - slot.macroSmoothed[m]) * smoothing : target;
        }
        slot.macrosPrimed = true;

        // The input goes into the slot's dry ring before the unit runs, so the dry signal for
        // later mixing survives in-place processing.
        const int w0 = slot.dryWrite;
        const int mask = slot.dryMask;
        forRingRuns (w0, n, mask,
                     [&] (int at, int i, int run)
                     {
                         std::copy_n (left + i, run, slot.dryLeft.data() + at);
                         std::copy_n (right + i, run, slot.dryRight.data() + at);
                     });
        slot.dryWrite = (w0 + n) & mask;
        const int latency = slotLatencySamples (*this, index);
        // Reads the dry sample that lines up with output sample i, latency samples back from where
        // it was written.
        auto dryAt = [w0, latency, mask] (const std::vector<float>& ring, int i)
        { return ring[(size_t) ((w0 + i - latency) & mask)]; };
        // Replaces the chunk with the dry input delayed by the slot's latency; right is written
        // only in stereo, since in mono it is left.
        auto writeAlignedDry = [&]
        {
            forRingRuns (w0 - latency, n, mask,
                         [&] (int at, int i, int run)
                         {
                             std::copy_n (slot.dryLeft.data() + at, run, left + i);
                             if (stereo)
                                 std::copy_n (slot.dryRight.data() + at, run, right + i);
                         });
        };

        // Either the slot's own bypass or the host's bypass drives the crossfade to dry.
        const float bypassTarget = (slot.bypass.load (std::memory_order_relaxed) || slot.hostBypass) ? 1.0f : 0.0f;
        Ramp bypass;
        bypass.start = slot.bypassMixPrimed ? slot.bypassMix : bypassTarget;
        bypass.end = towards (bypass.start, bypassTarget, step);
        slot.bypassMix = bypass.end;
        slot.bypassMixPrimed = true;
        // Only BOOMRIG computes a hold: its first hold samples stay fully dry before the bypass
        // ramp starts, and a non-zero hold keeps the slot out of the idle path.
        const int hold = kind == BOOMRIG ? boomrigBlockStart (slot, bypassTarget, bypass.start, bypass.end, n, fs) : 0;
        UnitChunk chunk { .left = left,
                          .right = right,
                          .stereo = stereo,
                          .numSamples = n,
                          .lane = &laneView,
                          .macros = slot.macroSmoothed.data(),
                          .sync = slot.sync,
                          .tempoBpm = tempoBpm };

        // Fully bypassed for the whole chunk: the engine is kept current while the output is the
        // dry input delayed by the same latency as when active, so switching bypass does not shift
        // timing.
        if (bypass.start >= 1.0f && bypass.end >= 1.0f && hold == 0)
        {
            slot.boomrigRunning = false;
            processIdleSlot (*this, slot, kind, chunk);
            writeAlignedDry();
            writeHistory (slot, left, right, stereo, n);
            continue;
        }

        // A kind that does not process passes its input exactly as late as the latency it reports.
        if (! processSlotKind (*this, slot, kind, chunk) && latency > 0)
            writeAlignedDry();
        const bool ownDelta = chunk.ownDelta;

        // Tail: delta, output gain and bypass crossfade, each ramped.
        const float deltaTarget = (slot.delta.load (std::memory_order_relaxed) == 1 && ! ownDelta) ? 1.0f : 0.0f;
        const float dB = slot.outputGainDb;
        // 0 dB and non-finite values give unity, -100 dB and below mute, and for example -6 dB
        // gives about 0.501.
        const float gainTarget =
            (dB == 0.0f || ! std::isfinite (dB)) ? 1.0f : (dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f);
        const float g0 = slot.outputGainPrimed ? slot.outputGain : gainTarget;
        // The gain glides by the same per-chunk coefficient as the macros and snaps onto its
        // target once within 1e-7, so gainActive eventually turns false and the per-sample loop
        // can be skipped.
        float g1 = g0 + (gainTarget - g0) * smoothing;
        if (std::abs (g1 - gainTarget) < 1e-7f)
            g1 = gainTarget;
        slot.outputGain = g1;
        slot.outputGainPrimed = true;

        Ramp delta;
        delta.start = slot.deltaMixPrimed ? slot.deltaMix : deltaTarget;
        delta.end = towards (delta.start, deltaTarget, step);
        slot.deltaMix = delta.end;
        slot.deltaMixPrimed = true;

        const bool gainActive = ! (g0 == 1.0f && g1 == 1.0f);
        // The per-sample tail runs only while one of the three differs from its resting value;
        // otherwise the unit's output stands as written.
        if (delta.active() || gainActive || bypass.active())
        {
            const float invN = 1.0f / (float) n;
            for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
            {
                float* x = ch == 0 ? left : right;
                const auto& ring = ch == 0 ? slot.dryLeft : slot.dryRight;
                for (int i = 0; i < n; ++i)
                {
                    const float d = dryAt (ring, i);
                    float y = x[i];
                    if (delta.active())
                    {
                        const float amount = rampAt (delta.start, delta.end, i, q);
                        // The blend (1 - a)·y + a·(d - y) written with one multiply; at full
                        // amount the output is exactly dry minus processed.
                        if (amount >= 1.0f)
                            y = d - y;
                        else if (amount > 0.0f)
                            y = y + amount * (d - 2.0f * y);
                    }
                    if (gainActive)
                        y *= g0 + (g1 - g0) * (float) (i + 1) * invN;
                    if (bypass.active())
                    {
                        // Samples before hold stay fully dry; the bypass ramp starts counting
                        // after them.
                        const float b = i < hold ? 1.0f : rampAt (bypass.start, bypass.end, i - hold, q);
                        y = b >= 1.0f ? d : y + b * (d - y);  // fully dry is exactly dry
                    }
                    x[i] = y;
                }
            }
        }
        // The history records the slot's final output, after the tail.
        writeHistory (slot, left, right, stereo, n);
    }
}
}  // namespace Wembrix::DSP

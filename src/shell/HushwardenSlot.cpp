// The HUSHWARDEN slot's hand-over to its engine and its idle path.
#include "shell/HushwardenSlot.h"

#include "engine/EngineMath.h"
#include "engine/HushwardenEngine.h"
#include "shell/WorkBandAccess.h"

#include <algorithm>

namespace Wembrix::DSP
{
namespace
{
// The index comes from pointer distance, so the slot must be an element of rack.slots.
int slotIndexOf (const FxRack& rack, const RackSlot& slot) { return (int) (&slot - rack.slots.data()); }

// Hands the slot's settings to its resonance engine before the block.
void handOverHushwardenSettings (FxRack& rack, RackSlot& slot, HushwardenEngine& engine)
{
    const auto& m = slot.macroSmoothed;
    // The target is scaled by 2.99 and truncated. For example, 1.0 gives 2.99, which is mode 2;
    // 0.5 gives 1.495, which is 1; 0.3 gives 0.897, which is 0.
    const float stereoRaw = slot.macroTarget[4].load (std::memory_order_relaxed) * 2.99f;
    // Here 1.0 gives 1.99, which is 1, and 0.5 gives 0.995, which is 0. Only targets of about
    // 0.503 and above give mode 1.
    const float modeRaw = slot.macroTarget[10].load (std::memory_order_relaxed) * 1.99f;
    const int stereoMode = std::clamp ((int) limit (stereoRaw, 0.0f, 2.0f), 0, 2);
    const int mode = std::clamp ((int) limit (modeRaw, 0.0f, 1.0f), 0, 1);
    // Stepped choices come from the unsmoothed targets, so they never pass through in-between
    // values. The continuous values come from the smoothed macros.
    engine.setParameters (m[0], m[1], m[2], m[3], m[5], stereoMode, 1.0f, m[7], m[8], m[9], mode);

    float ceilings[24];
    for (size_t i = 0; i < 24; ++i)
    {
        const float c = slot.ceilings[i];
        // A stored ceiling is inverted, so 0.25 becomes 0.75 and 0 becomes 1; values above 1 clamp
        // to 1 and give 0.
        ceilings[i] = c >= 0.0f ? 1.0f - limit (c, 0.0f, 1.0f) : 1.0f;  // a negative or NaN value gives 1
    }
    engine.setCeilings (ceilings, 24);

    const int index = slotIndexOf (rack, slot);
    WorkBand bands[workBandCount];
    for (int b = 0; b < workBandCount; ++b)
        bands[b] = workBand (rack, index, b);
    engine.setWorkBands (bands, workBandCount);

    const bool tiltOn = slot.tiltOn;
    // When tilt is off, both static tilts and all six time tilts are zero, rather than whatever
    // values are stored.
    engine.setTilt (tiltOn ? slot.tiltHi.load() : 0.0f, tiltOn ? slot.tiltLo.load() : 0.0f);
    auto t = [tiltOn] (float v) { return tiltOn ? v : 0.0f; };
    engine.setTimeTilts (t (slot.timeTiltHi[0]), t (slot.timeTiltHi[1]), t (slot.timeTiltHi[2]), t (slot.timeTiltLo[0]),
                         t (slot.timeTiltLo[1]), t (slot.timeTiltLo[2]));
    engine.duck = limit<float> (slot.duck, 0.0f, 1.0f);
    engine.displayFeedWanted = rack.displayFeedWanted ? 1 : 0;
    const bool keyed = slot.sidechainOn;
    // Key channels are handed over only when the sidechain is on; otherwise both are null.
    engine.keyChannels = { keyed ? rack.sidechainLeft : nullptr, keyed ? rack.sidechainRight : nullptr };
}
}  // namespace

bool processHushwardenSlot (FxRack& rack, RackSlot& slot, UnitChunk& chunk)
{
    // The false return tells the caller that this slot has no engine to run.
    if (slot.hushwarden == nullptr)
        return false;
    handOverHushwardenSettings (rack, slot, *slot.hushwarden);
    slot.hushwarden->processBlock (*chunk.lane);
    return true;
}

void idleHushwardenSlot (FxRack&, RackSlot& slot, const UnitChunk& chunk)
{
    auto* engine = slot.hushwarden.get();
    // The idle path is skipped with no engine, before prepare, or while the first ring is still
    // empty.
    if (engine == nullptr || engine->prepared == 0 || engine->channelRings[0].inRing.empty())
        return;
    // The engine runs its idle path on a copy so that its rings stay current; its output is dropped.
    constexpr int run = 256;
    // A fixed stack buffer of two 256-sample channels keeps this path free of allocation and
    // leaves the chunk untouched.
    float copy[2][run];
    float* channels[2] = { copy[0], copy[1] };
    const int count = chunk.stereo ? 2 : 1;
    for (int start = 0; start < chunk.numSamples; start += run)
    {
        // Runs are at most 256 samples long. A 600-sample chunk, for example, goes through as 256,
        // 256 and 88.
        const int n = std::min (run, chunk.numSamples - start);
        std::copy_n (chunk.left + start, n, copy[0]);
        if (chunk.stereo)
            std::copy_n (chunk.right + start, n, copy[1]);
        engine->processIdle (channels, n, count);
    }
}
}  // namespace Wembrix::DSP

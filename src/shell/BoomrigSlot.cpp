// The BOOMRIG slot's hand-over, warm-up hold and bypassed path.
#include "shell/BoomrigSlot.h"

#include "units/BoomrigEngine.h"
#include "units/UnitMath.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
float target (const RackSlot& slot, int macro)
{
    // The raw macro target, limited to the range 0–1.
    return clamp01 (slot.macroTarget[(size_t) macro].load (std::memory_order_relaxed));
}

// The smoothed value, or the raw target once the smoothing has come within 1e-6 of it.
float settled (float smoothed, float raw) { return std::abs (smoothed - raw) <= 1e-6f ? raw : smoothed; }
}  // namespace

int boomrigBlockStart (RackSlot& slot, float bypassTarget, float start, float& end, int n, double fs)
{
    auto* engine = slot.boomrig.get();
    if (engine == nullptr)
        return 0;
    if (! engine->usesBridge())
    {
        // For an engine without the bridge: a block that starts fully bypassed and moves toward
        // running clears the engine once, and no samples are held.
        if (start >= 1.0f && end < 1.0f)
            engine->reset();
        return 0;
    }
    // No hold while heading into bypass or while the block does not start from full bypass; any
    // hold left over is dropped.
    if (bypassTarget >= 1.0f || start < 1.0f)
    {
        slot.boomrigHold = 0;
        return 0;
    }
    // The engine is cleared and the hold started only while boomrigRunning is false, so this
    // happens once when the slot leaves bypass.
    if (! slot.boomrigRunning)
    {
        engine->reset();
        slot.boomrigRunning = true;
        slot.boomrigHold = 2 * engine->bridgeLatency();
    }
    if (slot.boomrigHold <= 0)
        return 0;
    // The hold is spent across blocks: a hold of 600 with 512-sample blocks keeps the whole first
    // block dry and 88 samples of the next.
    const int held = std::min (slot.boomrigHold, n);
    slot.boomrigHold -= held;
    // The remaining samples ramp over 25 ms: at 48 kHz with n 512 and 100 held, end = 1 − 412/1200
    // ≈ 0.657. If the whole block is held, end stays 1.
    end = std::max (0.0f, 1.0f - (float) (n - held) / std::max ((float) fs * 0.025f, 1.0f));
    slot.bypassMix = end;
    return held;
}

bool processBoomrigSlot (FxRack&, RackSlot& slot, UnitChunk& chunk)
{
    auto* engine = slot.boomrig.get();
    if (engine == nullptr || ! engine->prepared)
        return false;
    // The engine gets the raw targets, and the smoothed values snap to them once within 1e-6, so
    // the smoothing ends exactly on the target.
    engine->glueTarget = target (slot, 0);
    engine->lowCutTarget = target (slot, 2);
    engine->targetsValid = 1;
    engine->deltaOn = slot.delta.load (std::memory_order_relaxed) == 1 ? 1 : 0;
    engine->glue = settled (clamp01 (chunk.macro (0)), engine->glueTarget);
    engine->mix = clamp01 (chunk.macro (1));
    engine->lowCut = settled (clamp01 (chunk.macro (2)), engine->lowCutTarget);
    engine->punch = clamp01 (chunk.macro (3));
    engine->prepareChannels();
    engine->process (chunk.left, chunk.stereo ? chunk.right : nullptr, chunk.numSamples);

    chunk.metersWritten = true;
    // Reports the smaller of the two channels' strip readings.
    chunk.reductionDb = std::min (engine->stripReadingA[0].load(), engine->stripReadingA[1].load());
    chunk.levelDb = slot.levelDb;
    // Marks the chunk's delta output as handled by the engine itself.
    chunk.ownDelta = true;
    return true;
}

void idleBoomrigSlot (FxRack&, RackSlot& slot, const UnitChunk& chunk)
{
    auto* engine = slot.boomrig.get();
    if (engine == nullptr || ! engine->prepared || chunk.numSamples <= 0)
        return;
    for (size_t s = 0; s < 2; ++s)
    {
        // Both channels' readings are zeroed so no stale reduction shows while the slot is
        // bypassed.
        engine->stripReadingA[s] = 0.0f;
        engine->stripReadingB[s] = 0.0f;
    }
    // A mono chunk uses the left channel as the right channel too.
    const float* right = chunk.stereo ? chunk.right : chunk.left;
    // Tracks in engine-sized pieces: 1000 samples with a block of 256 gives 256, 256, 256 and 232.
    for (int start = 0; start < chunk.numSamples; start += engine->engineBlock)
    {
        const int n = std::min (engine->engineBlock, chunk.numSamples - start);
        // Input and output point to the same samples, so the passing signal is only measured,
        // never changed.
        engine->trackLevels (chunk.left + start, right + start, chunk.left + start, right + start, n, -100.0f);
    }
}
}  // namespace Wembrix::DSP

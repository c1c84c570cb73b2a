// The BOOMRIG kind as its slot runs it: the hand-over of the macros before each chunk, the warm-up
// hold of a bridged engine leaving bypass, and the level tracking while the slot is fully bypassed.
#pragma once

#include "shell/FxRack.h"
#include "units/UnitChunk.h"

namespace Wembrix::DSP
{
// Runs before the slot decides whether it is fully bypassed. A bridged engine leaving full bypass
// is cleared once and its output held dry for twice the bridge latency while it warms up: returns
// the samples of this block that stay dry and moves `end` (also stored as the slot's crossfade).
// An engine without the bridge is reset instead when the block starts fully bypassed and runs.
int boomrigBlockStart (RackSlot& slot, float bypassTarget, float start, float& end, int n, double sampleRate);

// Hands the raw and smoothed macros and the delta switch to the engine, derives its settings and
// runs it on the chunk; false when the slot has no prepared engine.
bool processBoomrigSlot (FxRack& rack, RackSlot& slot, UnitChunk& chunk);

// Fully bypassed: stamps the engine's clock, zeroes its strip readings and tracks the levels of the
// passing signal.
void idleBoomrigSlot (FxRack& rack, RackSlot& slot, const UnitChunk& chunk);
}  // namespace Wembrix::DSP

// The EQ kind as its slot runs it: the slot's bands, mode, mix, key and EQ settings handed to the
// EQ engine each chunk.
#pragma once

#include "shell/FxRack.h"
#include "units/UnitChunk.h"

namespace Wembrix::DSP
{
// The phase mode of an EQ slot, from its MODE macro target: the same value its reported latency
// comes from, so latency, dry ring and audio always agree.
int eqSlotPhaseMode (const RackSlot& slot) noexcept;

// A thread that prepares or loads, after it did: the EQ slots in LINEAR mode build the kernel of
// their bands now, so that the next block is equalised from its first sample.
void loadLinearKernels (FxRack& rack);

// Runs the slot's EQ engine in place on the chunk; false when the slot has no engine.
bool processEqSlot (FxRack& rack, RackSlot& slot, UnitChunk& chunk);
}  // namespace Wembrix::DSP

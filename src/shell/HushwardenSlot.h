// The HUSHWARDEN kind as its slot runs it: the settings handed to the resonance engine before each
// chunk, the engine's block, and its idle work while the slot is fully bypassed.
#pragma once

#include "shell/FxRack.h"
#include "units/UnitChunk.h"

namespace Wembrix::DSP
{
// Hands the slot's macros, ceilings, work bands, tilts, duck and key to the engine and runs it on
// the chunk's lane view; false when the slot has no engine.
bool processHushwardenSlot (FxRack& rack, RackSlot& slot, UnitChunk& chunk);

// Runs the prepared engine's idle path on a copy of the chunk, so its rings stay current.
void idleHushwardenSlot (FxRack& rack, RackSlot& slot, const UnitChunk& chunk);
}  // namespace Wembrix::DSP

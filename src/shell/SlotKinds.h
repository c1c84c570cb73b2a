// Dispatch of one slot's chunk to the processing of its unit kind, and the work a fully bypassed
// slot still does to stay warm. Audio thread only.
#pragma once

#include "shell/FxRack.h"
#include "units/UnitChunk.h"

namespace Wembrix::DSP
{
// One row per unit kind that processes. `process` runs the kind in place on the chunk and returns
// false when it did nothing (its engine missing); `idle` keeps a fully bypassed slot current.
// A kind without a row passes its input, as late as the slot's latency says.
struct SlotKindRow
{
    int kind;
    bool (*process) (FxRack&, RackSlot&, UnitChunk&);
    void (*idle) (FxRack&, RackSlot&, const UnitChunk&) = nullptr;
};

// Runs the kind's row on the chunk and copies its meter readings into the slot; returns whether
// the kind processed. The chunk's ownDelta tells whether the kind made its own delta signal.
bool processSlotKind (FxRack& rack, RackSlot& slot, int kind, UnitChunk& chunk);

// Keeps a fully bypassed slot's engine current without using its output.
void processIdleSlot (FxRack& rack, RackSlot& slot, int kind, const UnitChunk& chunk);
}  // namespace Wembrix::DSP

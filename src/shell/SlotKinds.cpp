// The table of unit kinds a slot dispatches to: one row per kind that processes. A light kind's
// state lives in the slot, an engine kind's in an engine the slot owns; the kind's own file under
// units/ holds its processing.
#include "shell/SlotKinds.h"

#include "shell/BoomrigSlot.h"
#include "shell/EqSlot.h"
#include "shell/HushwardenSlot.h"
#include "units/CompressorKind.h"
#include "units/UnitEngines.h"

#include <array>

namespace Wembrix::DSP
{
namespace
{
// A kind whose state record lives inside the slot.
template <auto state>
bool inlineKind (FxRack&, RackSlot& slot, UnitChunk& chunk)
{
    (slot.*state).process (chunk);
    return true;
}

// A kind with an engine of its own; nothing happens while the slot has none.
template <auto engine>
bool engineKind (FxRack&, RackSlot& slot, UnitChunk& chunk)
{
    auto& owned = slot.*engine;
    if (owned == nullptr)
        return false;
    owned->process (chunk);
    return true;
}

bool compressorKind (FxRack&, RackSlot& slot, UnitChunk& chunk)
{
    processCompressorKind (slot.compressor, slot.variMu, chunk);
    return true;
}

// FLANGER takes its model from the MODEL target, as the slot's latency does, so that the delay
// applied and the latency reported change together.
bool flangerKind (FxRack&, RackSlot& slot, UnitChunk& chunk)
{
    if (slot.flanger == nullptr)
        return false;
    slot.flanger->process (chunk, flangerModelOf (slot.macroTarget[4].load (std::memory_order_relaxed)));
    return true;
}

// clang-format off
constexpr SlotKindRow slotKindRows[] = {
    { FxRack::DRIVE,       inlineKind<&RackSlot::drive> },
    { FxRack::CHORUS,      engineKind<&RackSlot::chorus> },
    { FxRack::DELAY,       engineKind<&RackSlot::delay> },
    { FxRack::FILTER,      inlineKind<&RackSlot::filter> },
    { FxRack::PHASER,      inlineKind<&RackSlot::phaser> },
    { FxRack::COMPRESSOR,  compressorKind },
    { FxRack::FLANGER,     flangerKind },
    { FxRack::RING_MOD,    inlineKind<&RackSlot::ringMod> },
    { FxRack::WIDENER,     inlineKind<&RackSlot::widener> },
    { FxRack::GATE,        inlineKind<&RackSlot::gate> },
    { FxRack::BITCRUSHER,  inlineKind<&RackSlot::crusher> },
    { FxRack::HUSHWARDEN,  processHushwardenSlot, idleHushwardenSlot },
    { FxRack::GRIT,        inlineKind<&RackSlot::grit> },
    { FxRack::UTILITY,     inlineKind<&RackSlot::utility> },
    { FxRack::DISPERSER,   engineKind<&RackSlot::disperser> },
    { FxRack::TRANSIENT,   inlineKind<&RackSlot::transient> },
    { FxRack::EXCITER,     inlineKind<&RackSlot::exciter> },
    { FxRack::REVERB,      engineKind<&RackSlot::reverb> },
    { FxRack::EQ,          processEqSlot },
    { FxRack::BOOMRIG,     processBoomrigSlot, idleBoomrigSlot },
};
// clang-format on

constexpr int kindCount = FxRack::BOOMRIG + 1;

constexpr auto rowsByKind = []
{
    std::array<const SlotKindRow*, kindCount> rows {};
    for (const auto& row : slotKindRows)
        rows[(size_t) row.kind] = &row;
    return rows;
}();

const SlotKindRow* rowOf (int kind) { return kind > 0 && kind < kindCount ? rowsByKind[(size_t) kind] : nullptr; }
}  // namespace

bool processSlotKind (FxRack& rack, RackSlot& slot, int kind, UnitChunk& chunk)
{
    const auto* row = rowOf (kind);
    if (row == nullptr || ! row->process (rack, slot, chunk))
        return false;
    if (chunk.metersWritten)
    {
        slot.reductionDb = chunk.reductionDb;
        slot.levelDb = chunk.levelDb;
    }
    return true;
}

void processIdleSlot (FxRack& rack, RackSlot& slot, int kind, const UnitChunk& chunk)
{
    // By kind first: the message thread may be creating the engine of a slot of another kind.
    if (const auto* row = rowOf (kind); row != nullptr && row->idle != nullptr)
        row->idle (rack, slot, chunk);
}
}  // namespace Wembrix::DSP

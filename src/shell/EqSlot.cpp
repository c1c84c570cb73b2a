// The EQ slot's hand-over to its engine.
#include "shell/EqSlot.h"

#include "units/CorvaneEqEngine.h"

namespace Wembrix::DSP
{
int eqSlotPhaseMode (const RackSlot& slot) noexcept
{
    // The mode is read from macro 11, the same source the reported latency uses.
    return fourWayIndex (slot.macroTarget[11].load (std::memory_order_relaxed));
}

void loadLinearKernels (FxRack& rack)
{
    for (auto& slot : rack.slots)
    {
        if (slot.kind.load (std::memory_order_relaxed) != FxRack::EQ || slot.eq == nullptr)
            continue;
        // The kernel designer is created once per rack, on first need, and the rack owns it. The
        // release store pairs with the acquire load in processEqSlot.
        if (rack.offlineKernels.load (std::memory_order_acquire) == nullptr)
        {
            rack.offlineKernelsOwner = std::make_unique<CorvaneEQ::KernelDesigner>();
            rack.offlineKernels.store (rack.offlineKernelsOwner.get(), std::memory_order_release);
        }
        // Only slots in linear mode build a kernel; other modes need none.
        if (eqSlotPhaseMode (slot) == CorvaneEQ::linear)
            slot.eq->loadLinearKernel (slot.eqBands.all(), slot.eqSettings.scale);
    }
}

bool processEqSlot (FxRack& rack, RackSlot& slot, UnitChunk& chunk)
{
    if (slot.eq == nullptr)
        return false;
    const auto& eq = slot.eqSettings;
    const CorvaneEQ::Modulation modulation { eq.lfo1Rate,  eq.lfo2Rate,  eq.lfo1Shape,
                                             eq.lfo2Shape, eq.envAttack, eq.envRelease };
    CorvaneEQ::ProcessSettings settings;
    settings.phaseMode = eqSlotPhaseMode (slot);
    // Macro 5 is the slot's mix.
    settings.mix = chunk.macro (5);
    settings.keyLeft = rack.sidechainLeft;
    settings.keyRight = rack.sidechainRight;
    settings.scale = eq.scale;
    settings.character = eq.character;
    settings.characterAmount = eq.colour;
    settings.autoGain = eq.autoGain;
    settings.modulation = &modulation;
    // The shared kernels are handed over only when the rack renders offline.
    if (rack.offline)
        settings.offlineKernels = rack.offlineKernels.load (std::memory_order_acquire);
    // A mono chunk passes no right channel. forAudio takes in the bands published since the
    // previous chunk.
    slot.eq->process (chunk.left, chunk.stereo ? chunk.right : nullptr, chunk.numSamples, slot.eqBands.forAudio(),
                      settings);
    return true;
}
}  // namespace Wembrix::DSP

// Per-kind dispatch of the slot processing. Kinds whose processing is not present here pass their
// input to the slot's tail unchanged.
#include "shell/SlotKinds.h"

#include "engine/HushwardenEngine.h"

namespace Wembrix::DSP
{
bool processSlotKind (FxRack&, RackSlot& slot, int kind, juce::AudioBuffer<float>&, float*, float*, bool, int)
{
    return kind == FxRack::BOOMRIG && slot.boomrig != nullptr;
}

void processIdleSlot (FxRack&, RackSlot&, int, const float*, const float*, bool, int) {}
} // namespace Wembrix::DSP

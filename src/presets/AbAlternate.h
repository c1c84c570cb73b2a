// The A/B alternate of a rack slot: copying the live settings over it, and exchanging the two.
// Message thread; slot indices outside 0..23 (negative ones included) do nothing.
#pragma once

#include "shell/FxRack.h"

namespace Wembrix::Hushwarden
{
// The slot's alternate := its live settings (valid); the A/B flag stays.
void copySlotToAlt (DSP::FxRack& rack, int slot);

// Live settings and alternate change places and the A/B flag toggles. A slot without a valid
// alternate first gets the kind's defaults as its alternate.
void swapSlotWithAlt (DSP::FxRack& rack, int slot);
}  // namespace Wembrix::Hushwarden

// The EQ kind's macros as a window onto one band at a time, and the migration of the retired
// TILT EQ and PARAMETRIC kinds into EQ slots.
#pragma once

#include "shell/FxRack.h"

namespace Wembrix::DSP
{
// The band macro 0 selects (0 for a slot outside 0..23).
int selectedEqBand (const FxRack& rack, int slot);
// The sanitised copy of a slot's band (band index clamped); the default record outside 0..23.
CorvaneEQ::Band eqBandOfSlot (const FxRack& rack, int slot, int band);
// The 24 sanitised bands of a slot, as the engine and the A/B alternate take them.
CorvaneEQ::BandSet buildEqBandSet (const FxRack& rack, int slot);
// Rewrites macros 1..4 and 6..10 from the selected band; a macro that already stands for its band
// value keeps its own.
void eqBandToParameters (FxRack& rack, int slot);
// Rewrites macros 1..4 and 6..10 of a slot from a band record, as above (atomic stores only).
void showEqBandInMacros (RackSlot& slot, const CorvaneEQ::Band& band);
// Applies an edit of one EQ macro to the selected band (the macro value is already stored).
void applyEqMacroToBand (FxRack& rack, int slot, int macro);
// Turns a stored PARAMETRIC or TILT EQ slot, whose first six macros were just read, into an EQ slot.
void rebuildEqBandsFromParameters (FxRack& rack, int slot, bool wasParametric, const float (&oldMacros)[6]);
}  // namespace Wembrix::DSP

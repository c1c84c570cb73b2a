// Reading and writing a slot's eight work bands as WorkBand records. Any thread; slot numbers
// outside 0..23 and band numbers outside 0..7 do nothing or give the default.
#pragma once

#include "engine/WorkBand.h"
#include "shell/FxRack.h"

namespace Wembrix::DSP
{
WorkBand workBand (const FxRack& rack, int slot, int band);
float workBandAmount (const FxRack& rack, int slot, int band);
float tiltValue (const FxRack& rack, int slot, int index);
void setWorkBand (FxRack& rack, int slot, int band, float hz, float weight);
void setWorkBandFromRecord (FxRack& rack, int slot, int band, const WorkBand& rec);
}  // namespace Wembrix::DSP

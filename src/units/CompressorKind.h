// The COMPRESSOR kind's block: the model choice, the threshold law, one of the two stages per
// sample with the MIX blend, and the slot's meter readings.
#pragma once

#include "units/CompressorStage.h"
#include "units/UnitChunk.h"
#include "units/VariMuStage.h"

namespace Wembrix::DSP
{
// Macros: THRESH, RATIO, ATTACK, RELEASE, MODE (VCA, FET, OPTO, BUS, VARI-MU), MIX (unclamped).
// Writes the chunk's meters: the deepest gain times MIX, and the running stage's detector level.
void processCompressorKind (CompressorStage& stage, VariMuStage& variMu, UnitChunk& chunk);
}  // namespace Wembrix::DSP

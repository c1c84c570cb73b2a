// State records of the rack's inline and stage unit kinds, kept inside every RackSlot so a slot
// can change its kind without allocating. Each kind's record lives in a file of its own.
#pragma once

#include "units/Bitcrusher.h"
#include "units/CompressorStage.h"
#include "units/DriveUnit.h"
#include "units/Exciter.h"
#include "units/FilterKind.h"
#include "units/Gate.h"
#include "units/Grit.h"
#include "units/PhaserStage.h"
#include "units/RingMod.h"
#include "units/TransientShaper.h"
#include "units/Utility.h"
#include "units/VariMuStage.h"
#include "units/Widener.h"

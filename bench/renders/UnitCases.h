// The render set's cases of the rack's unit kinds and of whole racks, set up through state documents.
#pragma once

#include "RenderCases.h"

namespace Wembrix::Renders
{
// Every unit kind in a slot, each of its modes and models, the retired kinds through their
// migration, and a few kinds on a mono bus.
void addUnitCases (std::vector<Case>& cases);

// Racks of several kinds: serial, parallel, disabled and levelled lanes, bypassed slots, slots that
// delay, a second HUSHWARDEN, at other rates and block sizes.
void addRackCases (std::vector<Case>& cases);
}  // namespace Wembrix::Renders

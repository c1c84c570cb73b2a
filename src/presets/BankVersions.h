// The older versions 0 to 5 of the factory bank, kept so that preset files written by an earlier
// release can still be recognised as unedited. Message thread; they render into scratch racks.
#pragma once

#include "presets/PresetApply.h"

#include <span>

namespace Wembrix::Hushwarden
{
constexpr int bankVersionCount = 6;

// A work band as version 0 stored it: frequency and internal weight (-1..8).
struct LegacyPresetBand
{
    double frequency;
    double weight;
};

// One row of a version's table.
struct LegacyPreset
{
    const char* name;
    PresetApplyFn apply;
};

// Version 1's heavier weights for the bands of a version-0 rendition.
struct BandOverride
{
    const char* name;
    int count;  // valid entries, 1..4
    LegacyPresetBand entries[4];
};

// Applies version `version`'s rendition of `name` (exact comparison) to the slot, which holds the
// HUSHWARDEN kind. False when the version has no rendition of that name of its own; version 1
// then leaves version 0's rendition in the slot. Versions 0 to 4 run with the calling thread's
// legacy mapping flag raised and restore it on every way out.
bool applyBankVersionPreset (const char* name, int version, DSP::FxRack& rack, int slot);

// The rows of a version's own table in lookup order (version 1 shares version 0's); empty for a
// version outside 0..5.
std::span<const LegacyPreset> bankVersionTable (int version);

// Settings as the older versions give them: `detail` is the detection width (0.01..0.9, smaller is
// sharper), converted to the SHARPNESS macro; the rest as applyUnitSettings writes them.
void applyLegacyUnitSettings (DSP::FxRack& rack, int slot, const PresetSettings& settings);

// Writes frequency and weight of work bands 0, 1, ... as setWorkBand stores them; at most eight.
// A band with a frequency keeps its width, shape, target and on state.
void setLegacyPresetBands (DSP::FxRack& rack, int slot, std::span<const LegacyPresetBand> bands);
}  // namespace Wembrix::Hushwarden

// Writing a preset rendition into a rack slot: the band record and rendition types, and the
// routines every rendition writes through. Message thread only, on racks no audio runs through.
#pragma once

#include <cstdint>
#include <span>

namespace Wembrix::DSP
{
class FxRack;
}

namespace Wembrix::Hushwarden
{
// One work band of a rendition, a plain 32-byte value.
struct PresetBand
{
    double frequency = 0.0;  // Hz; 0 or below means no band
    double amountDb = 0.0;  // harder (+) or softer (-); -23.95 or below never works there
    double width = 1.6;  // octaves, stored limited to 0.05..4
    int32_t shape = 0;  // DSP::WorkBand::Shape, stored limited to 0..4
    int32_t target = 0;  // DSP::WorkBand::Target, stored limited to 0..4
};
static_assert (sizeof (PresetBand) == 32);

// One rendition: writes a preset into slot `slot` of `rack`. Keeps no state.
using PresetApplyFn = void (*) (DSP::FxRack& rack, int slot);

// One bank row, constant once its bank is built.
struct FactoryPreset
{
    const char* name;  // unique within its bank, compared byte for byte
    const char* category;  // browser category and preset sub-folder
    const char* description;  // the preset file's note
    PresetApplyFn apply;
};

// The nine settings of a rendition as the bank tables hold them. `detail` is the SHARPNESS
// (0..1) in the current bank and the detection width in the older bank versions.
struct PresetSettings
{
    double amount;
    double detail;
    double sensitivityDb;
    double maxCutDb;
    double focus;
    double attackMs;
    double releaseMs;
    int32_t stereoMode;  // 0 LINKED, 1 LEFT-RIGHT, 2 MID-SIDE
    double transients;
};

// Writes macros 0 to 9 of the slot from the settings in argument order (amount, sharpness,
// sensitivity dB, ...); MIX is always 1. Macros 10 and 11 stay as they are.
void applyUnitSettings (DSP::FxRack& rack, int slot, const PresetSettings& settings);

// Macros 0 to 9 with SHARPNESS given as its stored value; shared by both settings routines.
void writePresetMacros (DSP::FxRack& rack, int slot, const PresetSettings& settings, float sharpness);

// Writes work bands 0, 1, ... from the records in order; at most eight, later bands untouched.
void setPresetBands (DSP::FxRack& rack, int slot, std::span<const PresetBand> bands);

// The starting preset "FRESH START": HUSHWARDEN with its defaults, a little more work around 5 kHz.
void applyFreshStart (DSP::FxRack& rack, int slot);

// The first steps of every FRESH START rendition: the HUSHWARDEN kind with its default macros, and
// all work bands, the duck amount, the main tilt pair and the ceilings cleared.
void startFreshSlot (DSP::FxRack& rack, int slot);

// The three bands of FRESH START: low cut at 600 Hz, +6 dB at 5 kHz, high cut at 16 kHz.
std::span<const PresetBand> freshStartBands();

// True for a slot index the rack has.
bool isRackSlot (int slot);

// Preset names compare exactly: whole text, byte for byte, letter case included. A null name
// matches nothing.
bool samePresetName (const char* a, const char* b);
}  // namespace Wembrix::Hushwarden

// The current bank's presets after FRESH START as data: what each rendition writes. The factory
// bank renders them, and so do the older bank versions for the presets they share with it.
#pragma once

#include "presets/PresetApply.h"

#include <span>

namespace Wembrix::Hushwarden
{
// A duck amount below 0 is not written.
constexpr double noDuck = -1.0;

// The slot fields a few renditions write besides macros and bands, in the order listed.
struct DirectWrites
{
    double duck = noDuck;  // 0..1
    bool tilt = false;  // sets the tilt-on flag and the main tilt pair below
    double tiltAbove = 0.0;  // main tilt above 1 kHz
    double tiltBelow = 0.0;  // main tilt below 1 kHz
};

constexpr int maxRowBands = 6;

struct BankRow
{
    const char* name;
    const char* category;
    const char* description;
    PresetSettings settings;  // `detail` is the SHARPNESS
    DirectWrites writes;
    int bandCount;  // 0: the rendition leaves the work bands alone
    PresetBand bands[maxRowBands];
};

constexpr int bankRowCount = 99;

// The current bank's rows 1 to 99, in bank order.
extern const BankRow bankRows[bankRowCount];

std::span<const PresetBand> rowBands (const BankRow& row);

// Writes the duck amount and the tilt fields that `writes` names; nothing for a slot outside the rack.
void writeDirectFields (DSP::FxRack& rack, int slot, const DirectWrites& writes);

// The current rendition of a row: settings, direct writes, then bands.
void renderBankRow (const BankRow& row, DSP::FxRack& rack, int slot);
}  // namespace Wembrix::Hushwarden

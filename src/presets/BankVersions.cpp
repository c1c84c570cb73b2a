// The older bank versions: the version-0 table with version 1's band overrides, and versions 2
// to 5, which render the current bank's rows with the settings those versions changed.
#include "presets/BankVersions.h"

#include "engine/DetailMapping.h"
#include "engine/WorkBand.h"
#include "presets/BankRows.h"
#include "presets/FactoryBank.h"
#include "shell/FxRack.h"
#include "shell/ValueMappings.h"
#include "shell/WorkBandAccess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace Wembrix::Hushwarden
{
namespace
{
using S = DSP::WorkBand;

// Version 0: its own settings (with the detection width), then version-0 band records or preset
// bands; "SIDECHAIN - Duck For Vocal" writes its duck amount between the two.
struct VersionZeroRow
{
    const char* name;
    PresetSettings settings;  // `detail` is the detection width
    DirectWrites writes;
    int legacyBandCount;
    LegacyPresetBand legacyBands[4];
    int bandCount;
    PresetBand bands[3];
};

constexpr int versionZeroRowCount = 24;

// Settings columns: amount, width, sensitivity dB, maximum cut dB, focus, attack ms, release ms,
// stereo mode, transients.
// clang-format off
constexpr VersionZeroRow versionZeroRows[versionZeroRowCount] = {
    { "VOCAL - Harsh Tamer", { 0.5, 0.34, 7, -24, 0.62, 0.7, 45, 0, 0.5 }, {}, 0, {}, 0, {} },
    { "VOCAL - De-Ess", { 0.58, 0.28, 6.5, -24, 0.66, 0.6, 40, 0, 0.5 }, {},
      3, { { 5200, 0.36 }, { 7400, 0.59 }, { 9600, 0.26 } }, 0, {} },
    { "DRUMS - Cymbal Wash", { 0.52, 0.72, 5.5, -18, 0.4, 4, 90, 0, 0.5 }, {}, 0, {}, 0, {} },
    { "DRUMS - Room Mode", { 0.6, 0.3, 4.5, -30, 0.7, 7, 160, 0, 0.5 }, {},
      4, { { 180, 0.69 }, { 260, 0.25 }, { 380, 0.25 }, { 520, 0.27 } }, 0, {} },
    { "ACOUSTIC - Boom And Squeak", { 0.48, 0.34, 6, -20, 0.6, 2, 80, 0, 0.5 }, {},
      3, { { 200, 0.81 }, { 3400, 0.38 }, { 4800, 0.31 } }, 0, {} },
    { "BUS - De-Mud", { 0.32, 0.8, 4, -6, 0.5, 12, 220, 0, 0.5 }, {}, 0, {}, 0, {} },
    { "MASTER - Polish", { 0.22, 0.62, 8, -3, 0.55, 10, 260, 2, 0.4 }, {}, 0, {}, 0, {} },
    { "SIDECHAIN - Duck For Vocal", { 0.55, 0.45, 3, -12, 0.5, 3, 70, 0, 0.65 }, { 0.7 },
      3, { { 900, 0.41 }, { 2200, 0.47 }, { 4200, 0.5 } }, 0, {} },
    { "VOCAL - Boxy Mids", { 0.45, 0.5, 5, -18, 0.55, 3, 120, 0, 0.5 }, {},
      3, { { 250, 0.34 }, { 380, 0.59 }, { 560, 0.34 } }, 0, {} },
    { "VOCAL - Nasal Honk", { 0.5, 0.4, 6, -20, 0.6, 1.5, 70, 0, 0.5 }, {},
      3, { { 800, 0.25 }, { 1100, 0.59 }, { 1500, 0.38 } }, 0, {} },
    { "VOCAL - Backing Stack", { 0.35, 0.7, 5, -10, 0.45, 5, 150, 0, 0.5 }, {}, 0, {}, 0, {} },
    { "DRUMS - Snare Ring", { 0.62, 0.28, 5, -30, 0.72, 6, 140, 0, 0.5 }, {},
      3, { { 420, 0.37 }, { 700, 0.61 }, { 1000, 0.3 } }, 0, {} },
    { "DRUMS - Kick Box", { 0.5, 0.36, 6, -18, 0.62, 5, 110, 0, 0.5 }, {},
      2, { { 280, 0.43 }, { 400, 0.64 } }, 0, {} },
    { "BASS - DI Honk", { 0.48, 0.34, 5.5, -18, 0.6, 8, 180, 0, 0.5 }, {},
      3, { { 320, 0.42 }, { 520, 0.55 }, { 800, 0.37 } }, 0, {} },
    { "GUITAR - Amp Fizz", { 0.5, 0.55, 6.5, -16, 0.5, 1, 60, 0, 0.5 }, {},
      3, { { 2600, 0.25 }, { 3800, 0.59 }, { 5600, 0.4 } }, 0, {} },
    { "KEYS - Piano Clang", { 0.45, 0.4, 6, -16, 0.6, 2, 90, 0, 0.5 }, {},
      3, { { 1200, 0.31 }, { 2000, 0.65 }, { 3000, 0.29 } }, 0, {} },
    { "SYNTH - Resonance Tamer", { 0.7, 0.3, 4, -24, 0.7, 0.7, 50, 1, 0.7 }, {}, 0, {}, 0, {} },
    { "BUS - Reverb Tail", { 0.4, 0.75, 4.5, -9, 0.45, 15, 300, 2, 0.35 }, {}, 0, {}, 0, {} },
    { "BUS - Reverb Ring Side", { 0.45, 0.6, 4.5, -12, 0.5, 12, 260, 0, 0.4 }, {}, 0, {},
      2, { { 2500, 9, 1.2, S::bell, S::side }, { 120, 0, 1.6, S::lowCut, S::stereo } } },
    { "SYNTH - Left Right", { 0.65, 0.05, 4, -24, 0.7, 0.7, 50, 1, 0.7 }, {}, 0, {},
      2, { { 1800, 6, 1.0, S::bell, S::left }, { 1800, 6, 1.0, S::bell, S::right } } },
    { "DRUMS - Kick Low Cut", { 0.5, 0.36, 6, -18, 0.62, 5, 110, 0, 0.5 }, {}, 0, {},
      3, { { 110, 0, 1.6, S::lowCut, S::stereo },
           { 280, 5.6, 1.0, S::bell, S::stereo },
           { 400, 6.8, 1.0, S::bell, S::stereo } } },
    { "VOCAL - Centre Mid", { 0.5, 0.34, 7, -20, 0.62, 0.7, 45, 0, 0.5 }, {}, 0, {},
      3, { { 1200, 6, 1.4, S::bell, S::mid },
           { 3200, 8, 1.2, S::bell, S::mid },
           { 9000, 0, 1.6, S::highCut, S::stereo } } },
    { "SYNTH - Needle", { 0.7, 0.01, 3, -30, 0.75, 0.6, 40, 0, 0.5 }, {}, 0, {}, 0, {} },
    { "BUS - Drum Glare", { 0.42, 0.65, 6, -12, 0.5, 2.5, 100, 0, 0.5 }, {},
      3, { { 3200, 0.39 }, { 5000, 0.49 }, { 7500, 0.38 } }, 0, {} },
};

constexpr BandOverride versionOneOverrides[] = {
    { "VOCAL - De-Ess", 3, { { 5200, 0.62 }, { 7400, 0.85 }, { 9600, 0.55 } } },
    { "DRUMS - Room Mode", 4, { { 180, 0.7 }, { 260, 0.85 }, { 380, 0.6 }, { 520, 0.4 } } },
    { "ACOUSTIC - Boom And Squeak", 3, { { 200, 0.75 }, { 3400, 0.55 }, { 4800, 0.5 } } },
    { "SIDECHAIN - Duck For Vocal", 3, { { 900, 0.55 }, { 2200, 0.75 }, { 4200, 0.6 } } },
    { "VOCAL - Boxy Mids", 3, { { 250, 0.6 }, { 380, 0.85 }, { 560, 0.6 } } },
    { "VOCAL - Nasal Honk", 3, { { 800, 0.55 }, { 1100, 0.85 }, { 1500, 0.65 } } },
    { "DRUMS - Snare Ring", 3, { { 420, 0.6 }, { 700, 0.85 }, { 1000, 0.6 } } },
    { "DRUMS - Kick Box", 2, { { 280, 0.7 }, { 400, 0.8 } } },
    { "BASS - DI Honk", 3, { { 320, 0.6 }, { 520, 0.85 }, { 800, 0.6 } } },
    { "GUITAR - Amp Fizz", 3, { { 2600, 0.5 }, { 3800, 0.85 }, { 5600, 0.65 } } },
    { "KEYS - Piano Clang", 3, { { 1200, 0.55 }, { 2000, 0.85 }, { 3000, 0.55 } } },
    { "BUS - Drum Glare", 3, { { 3200, 0.6 }, { 5000, 0.8 }, { 7500, 0.6 } } },
};

// The one name version 1 re-bands with preset bands rather than weight records.
constexpr const char* versionOneKickName = "DRUMS - Kick Low Cut";
constexpr PresetBand versionOneKickBands[] = {

    { 110, 0, 1.6, S::lowCut, S::stereo },
    { 280, 8, 1.0, S::bell, S::stereo },
    { 400, 9, 1.0, S::bell, S::stereo },
};
// clang-format on

// Versions 3 to 5 render the current bank's row of the same name with the changes below; where no
// older value is recorded the current row's value stands (a NaN amount keeps the row's amount, a
// NaN width keeps its SHARPNESS). A recorded width is converted to SHARPNESS.
constexpr double asInBank = std::numeric_limits<double>::quiet_NaN();

struct VersionChange
{
    int version;
    const char* name;
    double amount;
    double width;
    bool withoutTilt = false;
};

// clang-format off
constexpr VersionChange laterVersionChanges[] = {
    { 3, "VOCAL - Harsh Tamer", 0.6, 0.3 },
    { 3, "DRUMS - Kick Low Cut", 0.55, 0.36 },
    { 3, "SYNTH - Needle", asInBank, 0.01 },
    { 3, "SYNTH - Resonance Tamer", asInBank, asInBank, true },
    { 4, "VOCAL - Harsh Tamer", 0.7, 0.3 },
    { 4, "DRUMS - Kick Low Cut", 0.55, 0.36 },
    { 4, "SYNTH - Needle", asInBank, 0.01 },
    { 5, "VOCAL - Harsh Tamer", 0.65, 0.3 },
    { 5, "DRUMS - Kick Low Cut", 0.11, 0.36 },
    { 5, "SYNTH - Needle", 0.26, 0.01 },
    { 5, "SIDECHAIN - Duck For Vocal", 0.32, asInBank },
};
// clang-format on

constexpr int versionThreeRowCount = 24;

void renderVersionZero (const VersionZeroRow& row, DSP::FxRack& rack, int slot)
{
    applyLegacyUnitSettings (rack, slot, row.settings);
    writeDirectFields (rack, slot, row.writes);
    if (row.legacyBandCount > 0)
        setLegacyPresetBands (rack, slot, { row.legacyBands, (size_t) std::clamp (row.legacyBandCount, 0, 4) });
    if (row.bandCount > 0)
        setPresetBands (rack, slot, { row.bands, (size_t) std::clamp (row.bandCount, 0, 3) });
}

const VersionChange* findChange (int version, const char* name)
{
    for (const auto& change : laterVersionChanges)
        if (change.version == version && samePresetName (change.name, name))
            return &change;
    return nullptr;
}

void renderLaterVersion (int version, const BankRow& row, DSP::FxRack& rack, int slot)
{
    auto settings = row.settings;
    auto sharpness = (float) settings.detail;
    auto writes = row.writes;
    if (const auto* change = findChange (version, row.name))
    {
        if (! std::isnan (change->amount))
            settings.amount = change->amount;
        if (! std::isnan (change->width))
            sharpness = DSP::widthToDetail ((float) change->width);
        if (change->withoutTilt)
            writes.tilt = false;
    }
    writePresetMacros (rack, slot, settings, sharpness);
    writeDirectFields (rack, slot, writes);
    if (row.bandCount > 0)
        setPresetBands (rack, slot, rowBands (row));
}

template <size_t Row>
void applyVersionZeroRow (DSP::FxRack& rack, int slot)
{
    renderVersionZero (versionZeroRows[Row], rack, slot);
}

template <int Version, size_t Row>
void applyLaterVersionRow (DSP::FxRack& rack, int slot)
{
    renderLaterVersion (Version, bankRows[Row], rack, slot);
}

void applyFreshStartVersion2 (DSP::FxRack& rack, int slot) { startFreshSlot (rack, slot); }

void applyFreshStartVersion4 (DSP::FxRack& rack, int slot)
{
    startFreshSlot (rack, slot);
    DSP::setSlotParam (rack, slot, 0, 0.8f);
    setPresetBands (rack, slot, freshStartBands());
}

void applyFreshStartVersion5 (DSP::FxRack& rack, int slot)
{
    startFreshSlot (rack, slot);
    DSP::setSlotParam (rack, slot, 0, 0.55f);
    DSP::setSlotParam (rack, slot, 9, DSP::releaseMsToNormalized (250.0));
    setPresetBands (rack, slot, freshStartBands());
}

template <size_t... Rows>
std::array<LegacyPreset, sizeof...(Rows)> versionZeroPresets (std::index_sequence<Rows...>)
{
    return { { { versionZeroRows[Rows].name, applyVersionZeroRow<Rows> }... } };
}

template <int Version, size_t... Rows>
std::array<LegacyPreset, sizeof...(Rows)> laterVersionPresets (std::index_sequence<Rows...>)
{
    return { { { bankRows[Rows].name, applyLaterVersionRow<Version, Rows> }... } };
}

struct VersionTables
{
    std::array<LegacyPreset, versionZeroRowCount> zero {};
    std::array<LegacyPreset, 1> two {};
    std::array<LegacyPreset, versionThreeRowCount> three {};
    std::array<LegacyPreset, bankRowCount + 1> four {};
    std::array<LegacyPreset, bankRowCount + 1> five {};
};

VersionTables buildVersionTables()
{
    VersionTables t;
    t.zero = versionZeroPresets (std::make_index_sequence<versionZeroRowCount> {});
    t.two[0] = { freshStartName, applyFreshStartVersion2 };
    t.three = laterVersionPresets<3> (std::make_index_sequence<versionThreeRowCount> {});

    // Version 4 lists FRESH START last, version 5 first.
    const auto four = laterVersionPresets<4> (std::make_index_sequence<bankRowCount> {});
    std::copy (four.begin(), four.end(), t.four.begin());
    t.four.back() = { freshStartName, applyFreshStartVersion4 };
    const auto five = laterVersionPresets<5> (std::make_index_sequence<bankRowCount> {});
    t.five.front() = { freshStartName, applyFreshStartVersion5 };
    std::copy (five.begin(), five.end(), t.five.begin() + 1);
    return t;
}

const VersionTables& versionTables()
{
    static const VersionTables tables = buildVersionTables();
    return tables;
}
}  // namespace

std::span<const LegacyPreset> bankVersionTable (int version)
{
    const auto& t = versionTables();
    switch (version)
    {
        case 0:
        case 1: return t.zero;
        case 2: return t.two;
        case 3: return t.three;
        case 4: return t.four;
        case 5: return t.five;
        default: return {};
    }
}

bool applyBankVersionPreset (const char* name, int version, DSP::FxRack& rack, int slot)
{
    if (version < 0 || version >= bankVersionCount)
        return false;
    // Restores the caller's flag on every way out, a throwing rendition included.
    const DSP::LegacyMappingScope legacyLaw (version <= 4);

    const auto table = bankVersionTable (version);
    const auto row = std::find_if (table.begin(), table.end(),
                                   [name] (const LegacyPreset& p) { return samePresetName (p.name, name); });
    if (row == table.end())
        return false;
    row->apply (rack, slot);
    if (version != 1)
        return true;

    for (const auto& change : versionOneOverrides)
    {
        if (samePresetName (change.name, name))
        {
            setLegacyPresetBands (rack, slot, { change.entries, (size_t) std::clamp (change.count, 0, 4) });
            return true;
        }
    }
    if (samePresetName (name, versionOneKickName))
    {
        setPresetBands (rack, slot, versionOneKickBands);
        return true;
    }
    // Version 1 renders this name as version 0 does; the slot keeps that rendition.
    return false;
}

void applyLegacyUnitSettings (DSP::FxRack& rack, int slot, const PresetSettings& settings)
{
    writePresetMacros (rack, slot, settings, DSP::widthToDetail ((float) settings.detail));
}

void setLegacyPresetBands (DSP::FxRack& rack, int slot, std::span<const LegacyPresetBand> bands)
{
    const auto count = std::min (bands.size(), (size_t) DSP::workBandCount);
    for (size_t i = 0; i < count; ++i)
        DSP::setWorkBand (rack, slot, (int) i, (float) bands[i].frequency, (float) bands[i].weight);
}
}  // namespace Wembrix::Hushwarden

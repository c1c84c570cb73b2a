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
    // Each version looks a row up by this name through samePresetName, and version 0 and version 1
    // both use it.
    const char* name;
    PresetSettings settings;  // `detail` is the detection width
    // Only the sidechain row sets anything here: a duck amount of 0.7. Every other row keeps the
    // defaults, so it writes no duck.
    DirectWrites writes;
    // Counts the legacyBands records in use; it is clamped to 0..4 when rendered. No row here sets
    // both this and bandCount, so a row writes weight records, preset bands or neither.
    int legacyBandCount;
    LegacyPresetBand legacyBands[4];
    // Counts the preset bands in use; it is clamped to 0..3 when rendered. It is nonzero only for
    // the four rows with gain, shape and channel per band.
    int bandCount;
    PresetBand bands[3];
};

// This must equal the number of rows listed, because versionZeroPresets builds one entry per index
// up to this count.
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

// Applied only for version 1, after the version-0 rendition has written its weight records. Each
// entry keeps version 0's frequencies and changes only the weights; for example, De-Ess at 7400 Hz
// goes from 0.59 to 0.85. These twelve names are the twelve version-0 rows that carry weight
// records.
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
// Written after the version-0 Kick Low Cut rendition and replaces its three preset bands. The low
// cut at 110 Hz is unchanged, while the bells at 280 and 400 Hz go from 5.6 and 6.8 to 8 and 9.
constexpr PresetBand versionOneKickBands[] = {

    { 110, 0, 1.6, S::lowCut, S::stereo },
    { 280, 8, 1.0, S::bell, S::stereo },
    { 400, 9, 1.0, S::bell, S::stereo },
};
// clang-format on

// Versions 3 to 5 give SHARPNESS as a detection width. Their values that are not on record were
// derived from the current rows:
// - Width: 0.9 - 0.78 x the current SHARPNESS, to 0.01 octave, the width whose SHARPNESS is the
//   current one (on record: Harsh Tamer 0.3, Kick Low Cut 0.36, Needle 0.01).
// - Version 5's amount: the current one, except for the 63 presets whose amount this release
//   lowered by a fifth (BUS - Drum Glare, and from DRUMS - Kick Knock on every amount below 0.58):
//   there it is 1.25 x the current amount, to 0.01.
// - Version 4's amount: version 5's moved to the nearest 0.05, or 0.05 up where it already sat on
//   one (on record: Harsh Tamer 0.7, Kick Low Cut 0.55). Where the two columns agree (23 presets)
//   version 5 kept version 4's rendition.
// - Five low-end presets were retuned in this release; version 5 holds what they had before: Boom
//   And Squeak released at 110 ms, 808 Note Ring attacked at 8 ms with a narrower bell, 808
//   Overtones at focus 0.5, Piano Boom LINKED instead of MID-SIDE, Bass Group released at 300 ms.
// The duck and tilt fields and, but for 808 Note Ring, the bands are the current row's: before a
// current row's bands or fields change, give this table the old ones, or stored files of versions
// 4 and 5 stop matching.
struct LaterVersionRow
{
    // The row must sit at the same index as the bankRows entry of the same name, because the
    // render reads that index's writes and bands.
    const char* name;
    PresetSettings settings;  // version 5's; `detail` is the detection width
    // When this equals settings.amount exactly, version 5's entry reuses the version-4 routine.
    // For example, Boom And Squeak has 0.32 in both columns.
    double amountFour;  // the amount of version 4
    // Only BASS - 808 Note Ring fills this, with noteRingBandsBefore.
    std::span<const PresetBand> bands {};  // empty: the current row's bands
};

// clang-format off
constexpr PresetBand noteRingBandsBefore[] = {
    { 30, 0, 1.6, S::lowCut, S::stereo },
    { 180, 0, 1.2, S::highCut, S::stereo },
    { 70, 9, 1.2, S::bell, S::stereo },
};

// In bank order. Settings columns: amount, width, sensitivity dB, maximum cut dB, focus, attack ms,
// release ms, stereo mode, transients; then version 4's amount.
constexpr LaterVersionRow laterVersionRows[bankRowCount] = {
    { "VOCAL - Harsh Tamer", { 0.65, 0.3, 5.5, -15, 0.7, 1, 50, 2, 0.5 }, 0.7 },
    { "VOCAL - De-Ess", { 0.61, 0.47, 4, -10, 0.55, 0.6, 40, 0, 0.5 }, 0.6 },
    { "DRUMS - Cymbal Wash", { 0.47, 0.56, 4, -12, 0.55, 3, 90, 1, 0.5 }, 0.45 },
    { "DRUMS - Room Mode", { 0.07, 0.39, 8, -24, 0.7, 10, 200, 0, 0.4 }, 0.05 },
    { "ACOUSTIC - Boom And Squeak", { 0.32, 0.41, 4.5, -7, 0.6, 2, 110, 0, 0.6 }, 0.32 },
    { "BUS - De-Mud", { 0.12, 0.68, 5, -6, 0.55, 12, 220, 0, 0.5 }, 0.1 },
    { "MASTER - Polish", { 0.24, 0.45, 6, -3, 0.6, 12, 260, 2, 0.4 }, 0.24 },
    { "SIDECHAIN - Duck For Vocal", { 0.32, 0.47, 4.5, -12, 0.55, 3, 70, 0, 0.65 }, 0.3 },
    { "VOCAL - Boxy Mids", { 0.3, 0.45, 5, -15, 0.65, 3, 120, 0, 0.5 }, 0.35 },
    { "VOCAL - Nasal Honk", { 0.19, 0.41, 4.5, -15, 0.65, 1.5, 70, 2, 0.5 }, 0.2 },
    { "VOCAL - Backing Stack", { 0.3, 0.53, 6, -10, 0.6, 5, 150, 1, 0.5 }, 0.35 },
    { "DRUMS - Snare Ring", { 0.65, 0.37, 4, -24, 0.65, 6, 140, 0, 0.5 }, 0.65 },
    { "DRUMS - Kick Box", { 0.1, 0.42, 4, -18, 0.6, 5, 90, 0, 0.7 }, 0.15 },
    { "BASS - DI Honk", { 0.42, 0.41, 5, -15, 0.65, 8, 180, 0, 0.5 }, 0.42 },
    { "GUITAR - Amp Fizz", { 0.34, 0.47, 3.5, -15, 0.6, 1, 60, 0, 0.5 }, 0.35 },
    { "KEYS - Piano Clang", { 0.27, 0.67, 4.5, -15, 0.65, 2, 90, 1, 0.5 }, 0.25 },
    { "SYNTH - Resonance Tamer", { 0.48, 0.39, 5.5, -18, 0.75, 0.7, 50, 1, 0.7 }, 0.5 },
    { "BUS - Reverb Tail", { 0.25, 0.59, 8, -9, 0.7, 15, 300, 2, 0.35 }, 0.25 },
    { "BUS - Reverb Ring Side", { 0.41, 0.47, 5, -12, 0.65, 12, 260, 2, 0.4 }, 0.41 },
    { "SYNTH - Left Right", { 0.07, 0.33, 4.5, -24, 0.65, 0.7, 50, 1, 0.7 }, 0.05 },
    { "DRUMS - Kick Low Cut", { 0.11, 0.36, 4, -18, 0.6, 5, 90, 0, 0.7 }, 0.55 },
    { "VOCAL - Centre Mid", { 0.12, 0.39, 4, -18, 0.65, 0.7, 45, 0, 0.5 }, 0.1 },
    { "SYNTH - Needle", { 0.26, 0.01, 4, -30, 0.8, 0.6, 40, 1, 0.5 }, 0.25 },
    { "BUS - Drum Glare", { 0.09, 0.5, 4, -6, 0.55, 2.5, 100, 1, 0.5 }, 0.1 },
    { "DRUMS - Kick Knock", { 0.65, 0.37, 4.5, -12, 0.75, 3, 35, 0, 0.9 }, 0.7 },
    { "DRUMS - Snare Knock", { 0.38, 0.39, 4, -18, 0.64, 1, 60, 0, 0.65 }, 0.4 },
    { "DRUMS - Snare Crack", { 0.11, 0.47, 5, -18, 0.58, 0.8, 50, 0, 0.6 }, 0.1 },
    { "DRUMS - Hat Bite", { 0.59, 0.37, 5, -18, 0.68, 0.6, 40, 1, 0.65 }, 0.6 },
    { "DRUMS - Overhead Low Mids", { 0.11, 0.53, 5, -12, 0.52, 6, 140, 1, 0.45 }, 0.1 },
    { "DRUMS - Room Glare", { 0.45, 0.57, 4.5, -12, 0.5, 3, 120, 2, 0.45 }, 0.5 },
    { "DRUMS - Shaker Sizzle", { 0.61, 0.35, 4.5, -18, 0.8, 0.3, 20, 0, 0.9 }, 0.61 },
    { "BASS - 808 Note Ring", { 0.31, 0.39, 5, -12, 0.6, 8, 220, 0, 0.8 }, 0.3, noteRingBandsBefore },
    { "BASS - 808 Overtones", { 0.25, 0.42, 3.5, -15, 0.5, 15, 250, 0, 0.5 }, 0.3 },
    { "BASS - Wub Growl", { 0.65, 0.47, 4.5, -18, 0.66, 0.7, 30, 1, 0.9 }, 0.7 },
    { "GUITAR - Amp Honk", { 0.09, 0.45, 5, -15, 0.58, 3, 110, 0, 0.5 }, 0.1 },
    { "GUITAR - Pick Attack", { 0.71, 0.43, 5, -15, 0.64, 0.4, 35, 0, 0.7 }, 0.71 },
    { "ACOUSTIC - String Squeak", { 0.65, 0.28, 5, -18, 0.74, 0.4, 35, 1, 0.7 }, 0.65 },
    { "ACOUSTIC - Strum Harsh", { 0.23, 0.47, 5, -15, 0.58, 1.5, 80, 0, 0.5 }, 0.25 },
    { "KEYS - Piano Boom", { 0.11, 0.47, 3, -12, 0.58, 8, 180, 0, 0.8 }, 0.1 },
    { "KEYS - Piano Upper Bite", { 0.4, 0.45, 5, -15, 0.6, 1.5, 70, 0, 0.55 }, 0.45 },
    { "KEYS - Electric Piano Bark", { 0.23, 0.39, 5, -15, 0.62, 20, 200, 1, 0.4 }, 0.25 },
    { "SYNTH - Supersaw Fizz", { 0.09, 0.68, 4, -12, 0.5, 1, 50, 1, 0.75 }, 0.1 },
    { "SYNTH - Pad Low Mids", { 0.39, 0.5, 4.5, -12, 0.55, 10, 200, 0, 0.4 }, 0.4 },
    { "SYNTH - Pluck Ring", { 0.65, 0.32, 4.5, -18, 0.7, 1.5, 70, 1, 0.6 }, 0.65 },
    { "STRINGS - Shrill Highs", { 0.48, 0.53, 5, -15, 0.55, 4, 180, 2, 0.45 }, 0.5 },
    { "BRASS - Blare", { 0.11, 0.45, 5, -15, 0.62, 1, 80, 0, 0.55 }, 0.1 },
    { "FX - Siren Whistle", { 0.65, 0.37, 4, -24, 0.78, 0.6, 45, 1, 0.6 }, 0.65 },
    { "FX - Riser Ring", { 0.59, 0.28, 4.5, -18, 0.7, 1, 60, 1, 0.6 }, 0.6 },
    { "SIDECHAIN - Kick Carves Bass", { 0.3, 0.63, 4.5, -12, 0.5, 1, 90, 0, 0.65 }, 0.35 },
    { "MASTER - Sibilance Only", { 0.55, 0.45, 6, -12, 0.9, 0.5, 40, 2, 1 }, 0.6 },
    { "MASTER - De-Ess Centre", { 0.29, 0.39, 5, -12, 0.8, 0.6, 40, 2, 0.85 }, 0.3 },
    { "MASTER - Glare", { 0.24, 0.56, 5, -12, 0.6, 4, 120, 0, 0.45 }, 0.25 },
    { "MASTER - Low Mid Mud", { 0.1, 0.56, 6, -12, 0.6, 12, 220, 0, 0.4 }, 0.15 },
    { "MASTER - Bass Resonance", { 0.2, 0.39, 6, -12, 0.7, 15, 250, 0, 0.4 }, 0.25 },
    { "MASTER - Even Tone", { 0.21, 0.63, 7, -12, 0.5, 10, 200, 0, 0.45 }, 0.2 },
    { "MASTER - Loud Fatigue", { 0.16, 0.6, 4.5, -12, 0.55, 3, 150, 2, 0.45 }, 0.15 },
    { "MASTER - Side Harshness", { 0.39, 0.47, 5, -12, 0.62, 2, 90, 2, 0.5 }, 0.4 },
    { "MASTER - Mid Honk", { 0.13, 0.5, 5.5, -12, 0.62, 4, 140, 2, 0.45 }, 0.15 },
    { "MASTER - Streaming Prep", { 0.55, 0.45, 5.5, -12, 0.72, 1, 70, 0, 0.85 }, 0.6 },
    { "MASTER - Broadcast", { 0.26, 0.45, 4.5, -12, 0.62, 0.5, 60, 2, 0.55 }, 0.25 },
    { "MASTER - Digital Tops", { 0.54, 0.63, 5, -12, 0.55, 3, 150, 0, 0.45 }, 0.55 },
    { "MASTER - Esses And Mud", { 0.41, 0.45, 5.5, -12, 0.65, 1.5, 90, 0, 0.5 }, 0.4 },
    { "MASTER - Mids Left Alone", { 0.19, 0.5, 5.5, -12, 0.62, 3, 120, 0, 0.45 }, 0.2 },
    { "BUS - Drum Ring", { 0.1, 0.39, 5, -12, 0.68, 8, 160, 0, 0.45 }, 0.15 },
    { "BUS - Drum Splash", { 0.6, 0.42, 4.5, -12, 0.75, 0.5, 50, 1, 1 }, 0.65 },
    { "BUS - Music Under Vocal", { 0.15, 0.5, 5, -12, 0.6, 3, 110, 2, 0.45 }, 0.2 },
    { "BUS - Synth Stack", { 0.1, 0.39, 6, -12, 0.7, 0.7, 30, 1, 0.85 }, 0.15 },
    { "BUS - Guitar Stack", { 0.1, 0.47, 7, -12, 0.65, 1.5, 80, 1, 0.5 }, 0.15 },
    { "BUS - Reverb Esses", { 0.35, 0.47, 5, -12, 0.75, 1.5, 140, 2, 0.85 }, 0.4 },
    { "BUS - Reverb Mud", { 0.18, 0.63, 6.5, -12, 0.6, 15, 300, 0, 0.35 }, 0.18 },
    { "BUS - Delay Repeats", { 0.45, 0.45, 6.5, -12, 0.75, 3, 150, 1, 0.6 }, 0.5 },
    { "BUS - Vocal Group", { 0.45, 0.59, 5, -12, 0.62, 1.5, 60, 1, 0.5 }, 0.5 },
    { "BUS - Bass Group", { 0.15, 0.39, 5, -12, 0.35, 30, 300, 0, 1 }, 0.2 },
    { "BUS - Mix Bus First Pass", { 0.29, 0.53, 6, -12, 0.58, 4, 140, 0, 0.5 }, 0.3 },
    { "VOCAL - Belt Bite", { 0.65, 0.46, 7.5, -15, 0.75, 6, 120, 2, 0.5 }, 0.7 },
    { "VOCAL - Female Esses", { 0.58, 0.47, 3.5, -15, 0.6, 0.5, 35, 0, 0.5 }, 0.6 },
    { "VOCAL - Male Esses", { 0.65, 0.47, 4, -15, 0.6, 0.6, 40, 0, 0.5 }, 0.65 },
    { "VOCAL - Rap Esses", { 0.28, 0.47, 4, -15, 0.62, 0.4, 25, 2, 0.65 }, 0.3 },
    { "VOCAL - Feather De-Ess", { 0.65, 0.59, 5, -15, 0.7, 0.8, 60, 2, 0.5 }, 0.65 },
    { "VOCAL - Surgical De-Ess", { 0.65, 0.42, 3.5, -15, 0.75, 0.4, 30, 0, 0.6 }, 0.7 },
    { "VOCAL - Air And Breath", { 0.46, 0.56, 5, -15, 0.55, 2, 120, 2, 0.5 }, 0.45 },
    { "VOCAL - Presence Smooth", { 0.41, 0.6, 6, -15, 0.5, 10, 250, 2, 0.5 }, 0.41 },
    { "VOCAL - Small Room Ring", { 0.23, 0.35, 7, -15, 0.72, 8, 220, 0, 0.45 }, 0.25 },
    { "VOCAL - Proximity Chest", { 0.38, 0.56, 5, -15, 0.6, 10, 200, 0, 0.45 }, 0.38 },
    { "VOCAL - Cheap Mic Edge", { 0.65, 0.42, 4.5, -15, 0.7, 1.5, 70, 2, 0.5 }, 0.65 },
    { "VOCAL - Distorted Fizz", { 0.13, 0.57, 4, -15, 0.6, 1, 50, 0, 0.5 }, 0.15 },
    { "BACKING - Stack Esses", { 0.14, 0.39, 4, -15, 0.55, 0.5, 45, 1, 0.5 }, 0.15 },
    { "DOUBLE - Hard Pan Pair", { 0.65, 0.45, 4, -15, 0.6, 2, 90, 2, 0.5 }, 0.65 },
    { "ADLIB - Hype Shouts", { 0.58, 0.42, 3.5, -15, 0.65, 0.8, 40, 1, 0.65 }, 0.6 },
    { "VOX BUS - Even Out", { 0.4, 0.56, 6, -15, 0.6, 3, 120, 2, 0.5 }, 0.4 },
    { "VERB RETURN - Ess Splash", { 0.49, 0.45, 4, -15, 0.55, 1.5, 80, 2, 0.5 }, 0.5 },
    { "VERB RETURN - Low Mid Bloom", { 0.34, 0.56, 6, -15, 0.6, 15, 300, 0, 0.4 }, 0.35 },
    { "DELAY RETURN - Repeat Bite", { 0.28, 0.42, 4.5, -15, 0.6, 2, 100, 1, 0.5 }, 0.3 },
    { "PODCAST - Room Tone", { 0.2, 0.37, 8, -15, 0.8, 10, 250, 0, 0.4 }, 0.2 },
    { "PODCAST - Proximity Boom", { 0.28, 0.56, 7, -15, 0.6, 12, 220, 0, 0.45 }, 0.28 },
    { "PODCAST - Mouth Noise Zone", { 0.45, 0.45, 5, -15, 0.8, 0.2, 15, 0, 0.85 }, 0.45 },
    { "DIALOGUE - Plosive Tail", { 0.5, 0.56, 5.5, -15, 0.6, 5, 120, 0, 0.6 }, 0.5 },
    { "VOICEOVER - Bright Condenser", { 0.66, 0.39, 4.5, -15, 0.65, 1, 60, 0, 0.5 }, 0.65 },
    { "DIALOGUE - Location Box", { 0.15, 0.39, 9, -15, 0.7, 8, 200, 0, 0.45 }, 0.2 },
};

// Version 3's own renditions of the thirteen presets that version 4 changed. Each keeps version
// 0's value of the field version 4 changed (Harsh Tamer's amount 0.6 is on record; version 4 added
// Resonance Tamer's tilt); the rest is version 4's rendition. The other eleven presets of version
// 3 share version 4's rendition.
struct VersionThreeRow
{
    const char* name;
    PresetSettings settings;  // `detail` is the detection width
    // None of the thirteen rows sets a duck amount or tilt, so version 3's Resonance Tamer is
    // rendered without the tilt version 4 added.
    DirectWrites writes;
    // Clamped to maxRowBands when rendered. A count of 0, as for Resonance Tamer and Reverb Tail,
    // gives an empty span, and the slot's bands are left as they were.
    int bandCount;
    PresetBand bands[maxRowBands];
};

// Matched by name, not by index, when version 3's table is built, so the order of this table does
// not matter. Each name must be among the first 24 later-version names to take effect.
constexpr VersionThreeRow versionThreeOwnRows[] = {
    { "VOCAL - Harsh Tamer", { 0.6, 0.3, 5.5, -15, 0.7, 1, 50, 2, 0.5 }, {}, 4,
      { { 1900, 0, 1.6, S::lowCut, S::stereo },
        { 4500, 0, 1.6, S::highCut, S::stereo },
        { 3200, 15.8, 1.4, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - De-Ess", { 0.6, 0.47, 4, -10, 0.55, 0.6, 40, 0, 0.5 }, {}, 3,
      { { 4500, 0, 1.6, S::lowCut, S::stereo },
        { 11000, 0, 1.4, S::highCut, S::stereo },
        { 7400, 12, 1.4, S::bell, S::stereo } } },
    { "DRUMS - Cymbal Wash", { 0.45, 0.56, 4, -12, 0.55, 3, 90, 0, 0.5 }, {}, 3,
      { { 3500, 0, 1.6, S::lowCut, S::stereo },
        { 14000, 0, 1.2, S::highCut, S::stereo },
        { 7000, 9, 2, S::bell, S::stereo } } },
    { "DRUMS - Room Mode", { 0.05, 0.39, 8, -24, 0.7, 10, 200, 0, 0.4 }, {}, 3,
      { { 50, 0, 1.6, S::lowCut, S::stereo },
        { 350, 0, 1.2, S::highCut, S::stereo },
        { 180, 12, 1.6, S::bell, S::stereo } } },
    { "ACOUSTIC - Boom And Squeak", { 0.32, 0.41, 4.5, -7, 0.6, 2, 110, 0, 0.6 }, {}, 6,
      { { 150, 0, 1.6, S::lowCut, S::stereo },
        { 200, 6, 0.8, S::bell, S::mid },
        { 950, -24, 2.6, S::bell, S::stereo },
        { 3400, 12, 1, S::bell, S::mid },
        { 5800, 0, 1.6, S::highCut, S::stereo },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "BUS - De-Mud", { 0.1, 0.68, 4, -6, 0.55, 12, 220, 0, 0.5 }, {}, 3,
      { { 150, 0, 1.6, S::lowCut, S::stereo },
        { 700, 0, 1.2, S::highCut, S::stereo },
        { 320, 9, 1.4, S::bell, S::stereo } } },
    { "MASTER - Polish", { 0.24, 0.45, 8, -3, 0.6, 12, 260, 2, 0.4 }, {}, 3,
      { { 100, 0, 1.6, S::lowCut, S::stereo },
        { 3000, 6, 3.2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Boxy Mids", { 0.35, 0.45, 5, -15, 0.65, 3, 120, 0, 0.5 }, {}, 4,
      { { 220, 0, 1.6, S::lowCut, S::stereo },
        { 800, 0, 1.2, S::highCut, S::stereo },
        { 380, 12, 1.2, S::bell, S::mid },
        { 40, 0, 1.6, S::highCut, S::side } } },
    { "VOCAL - Backing Stack", { 0.35, 0.53, 6, -10, 0.6, 5, 150, 0, 0.5 }, {}, 3,
      { { 1500, 0, 1.6, S::lowCut, S::stereo },
        { 6000, 0, 1.4, S::highCut, S::stereo },
        { 3000, 9, 1.6, S::bell, S::stereo } } },
    { "GUITAR - Amp Fizz", { 0.35, 0.47, 3.5, -15, 0.6, 1, 60, 0, 0.5 }, {}, 3,
      { { 2500, 0, 1.6, S::lowCut, S::stereo },
        { 10000, 0, 1.4, S::highCut, S::stereo },
        { 3800, 12, 1.4, S::bell, S::stereo } } },
    { "SYNTH - Resonance Tamer", { 0.5, 0.39, 5.5, -18, 0.75, 0.7, 50, 1, 0.7 }, {}, 0, {} },
    { "BUS - Reverb Tail", { 0.25, 0.59, 8, -9, 0.45, 15, 300, 2, 0.35 }, {}, 0, {} },
    { "BUS - Reverb Ring Side", { 0.41, 0.47, 5, -12, 0.65, 12, 260, 2, 0.4 }, {}, 5,
      { { 2500, 9, 1.2, S::bell, S::side },
        { 120, 0, 1.6, S::lowCut, S::stereo },
        { 450, -24, 2, S::bell, S::stereo },
        { 8000, 0, 1.2, S::highCut, S::stereo },
        { 40, 0, 1.6, S::highCut, S::mid } } },
};
// clang-format on

constexpr int versionThreeRowCount = 24;

// Writes the settings first, then the duck, then the bands, so the row's bands are the last writes
// to the slot.
void renderVersionZero (const VersionZeroRow& row, DSP::FxRack& rack, int slot)
{
    applyLegacyUnitSettings (rack, slot, row.settings);
    writeDirectFields (rack, slot, row.writes);
    if (row.legacyBandCount > 0)
        setLegacyPresetBands (rack, slot, { row.legacyBands, (size_t) std::clamp (row.legacyBandCount, 0, 4) });
    // A row with both counts at zero leaves the work bands as the settings write left them.
    if (row.bandCount > 0)
        setPresetBands (rack, slot, { row.bands, (size_t) std::clamp (row.bandCount, 0, 3) });
}

// Versions 3 to 5: settings in the older terms, direct writes, then bands.
void renderLaterVersion (const PresetSettings& settings, const DirectWrites& writes, std::span<const PresetBand> bands,
                         DSP::FxRack& rack, int slot)
{
    applyLegacyUnitSettings (rack, slot, settings);
    writeDirectFields (rack, slot, writes);
    // An empty span leaves the slot's bands untouched rather than clearing them. This is how the
    // version-3 rows with no bands keep what the slot held.
    if (! bands.empty())
        setPresetBands (rack, slot, bands);
}

// There is one function per row index, so each table entry can be a plain PresetApplyFn that
// carries no captured state.
template <size_t Row>
void applyVersionZeroRow (DSP::FxRack& rack, int slot)
{
    renderVersionZero (versionZeroRows[Row], rack, slot);
}

// The version 4 and version 5 instantiations differ only in the amount. For example, row 0, Harsh
// Tamer, writes amount 0.65 for version 5 and 0.7 for version 4; both use width 0.3 and the
// current row's writes and bands.
template <int Version, size_t Row>
void applyLaterVersionRow (DSP::FxRack& rack, int slot)
{
    const auto& row = laterVersionRows[Row];
    // A copy, so version 4's amount swap leaves the shared table unchanged.
    auto settings = row.settings;
    if constexpr (Version == 4)
        settings.amount = row.amountFour;
    // Reads bankRows at the same Row index, which is why the two tables must stay in the same
    // order.
    const auto& current = bankRows[Row];
    // Uses the current row's bands unless the later-version row carries its own. For 808 Note
    // Ring, the three bands in noteRingBandsBefore are written instead.
    renderLaterVersion (settings, current.writes, row.bands.empty() ? rowBands (current) : row.bands, rack, slot);
}

template <size_t Row>
void applyVersionThreeRow (DSP::FxRack& rack, int slot)
{
    const auto& row = versionThreeOwnRows[Row];
    // The band count is clamped to maxRowBands before the span is formed, so the span never
    // reaches past the array.
    renderLaterVersion (row.settings, row.writes, { row.bands, (size_t) std::clamp (row.bandCount, 0, maxRowBands) },
                        rack, slot);
}

// Version 2's FRESH START is the fresh slot alone, with no parameter or band writes after it.
void applyFreshStartVersion2 (DSP::FxRack& rack, int slot) { startFreshSlot (rack, slot); }

void applyFreshStartVersion4 (DSP::FxRack& rack, int slot)
{
    // The parameter and band writes follow startFreshSlot, so they land on top of whatever it set.
    startFreshSlot (rack, slot);
    DSP::setSlotParam (rack, slot, 0, 0.8f);
    setPresetBands (rack, slot, freshStartBands());
}

void applyFreshStartVersion5 (DSP::FxRack& rack, int slot)
{
    // Same as version 4, except that slot parameter 0 gets 0.55, and parameter 9 gets the
    // normalised value of 250 ms from releaseMsToNormalized.
    startFreshSlot (rack, slot);
    DSP::setSlotParam (rack, slot, 0, 0.55f);
    DSP::setSlotParam (rack, slot, 9, DSP::releaseMsToNormalized (250.0));
    setPresetBands (rack, slot, freshStartBands());
}

// The pack expands to one name and routine entry per index, so the array holds exactly as many
// entries as the index sequence.
template <size_t... Rows>
std::array<LegacyPreset, sizeof...(Rows)> versionZeroPresets (std::index_sequence<Rows...>)
{
    return { { { versionZeroRows[Rows].name, applyVersionZeroRow<Rows> }... } };
}

// Version 5 shares version 4's rendition where it kept version 4's amount.
template <int Version, size_t... Rows>
std::array<LegacyPreset, sizeof...(Rows)> laterVersionPresets (std::index_sequence<Rows...>)
{
    // The choice is made while the table is built. Version 4 always takes the version-4 routine,
    // and version 5 takes the same function pointer wherever the two amounts are equal. For
    // example, Harsh Tamer (0.7 against 0.65) gets the version-5 routine, while MASTER - Polish
    // (0.24 against 0.24) gets the version-4 one.
    const auto routine = [] (size_t row, PresetApplyFn four, PresetApplyFn five)
    {
        const auto& r = laterVersionRows[row];
        // An exact double comparison. Both columns are written as literals, so equal literals give
        // equal doubles.
        return Version == 4 || r.amountFour == r.settings.amount ? four : five;
    };
    return { { { laterVersionRows[Rows].name,
                 routine (Rows, applyLaterVersionRow<4, Rows>, applyLaterVersionRow<5, Rows>) }... } };
}

// Builds an entry for each of the thirteen own rows, in that table's order.
template <size_t... Rows>
std::array<LegacyPreset, sizeof...(Rows)> versionThreePresets (std::index_sequence<Rows...>)
{
    return { { { versionThreeOwnRows[Rows].name, applyVersionThreeRow<Rows> }... } };
}

// Holds the lists each version's lookup searches. The four and five lists have one more entry than
// bankRows, for FRESH START, and the two list holds only FRESH START.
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

    // Version 4 lists FRESH START last, version 5 first.
    const auto four = laterVersionPresets<4> (std::make_index_sequence<bankRowCount> {});
    // Bank rows 0 to 98 fill the first 99 entries, and the last entry stays free for FRESH START.
    std::copy (four.begin(), four.end(), t.four.begin());
    t.four.back() = { freshStartName, applyFreshStartVersion4 };
    const auto five = laterVersionPresets<5> (std::make_index_sequence<bankRowCount> {});
    t.five.front() = { freshStartName, applyFreshStartVersion5 };
    // Shifted by one: bank row i lands at entry i + 1, after FRESH START at entry 0.
    std::copy (five.begin(), five.end(), t.five.begin() + 1);

    // Version 3 holds the first 24 presets: its own rendition where it has one, else version 4's.
    const auto own = versionThreePresets (std::make_index_sequence<std::size (versionThreeOwnRows)> {});
    // The three list has 24 entries, so it takes only the first 24 version-4 entries, the same
    // names version 0 lists.
    for (size_t i = 0; i < t.three.size(); ++i)
    {
        // Each entry starts as version 4's and is replaced by the own row with the same name. With
        // thirteen own rows, thirteen entries are replaced and eleven stay version 4's.
        t.three[i] = four[i];
        for (const auto& row : own)
            if (samePresetName (row.name, four[i].name))
                t.three[i] = row;
    }
    return t;
}

const VersionTables& versionTables()
{
    // Built once, on the first call, under the language rule for function-local statics.
    // Concurrent first callers wait for that single initialisation, and the tables then last for
    // the rest of the program.
    static const VersionTables tables = buildVersionTables();
    return tables;
}
}  // namespace

std::span<const LegacyPreset> bankVersionTable (int version)
{
    // The returned spans point into the static tables, so they stay valid after this call returns.
    const auto& t = versionTables();
    switch (version)
    {
        case 0:
        // Versions 0 and 1 share one table. Version 1's differences are written afterwards, in
        // applyBankVersionPreset.
        case 1: return t.zero;
        case 2: return t.two;
        case 3: return t.three;
        case 4: return t.four;
        case 5: return t.five;
        // Any other version gives an empty span, in which no name is ever found.
        default: return {};
    }
}

bool applyBankVersionPreset (const char* name, int version, DSP::FxRack& rack, int slot)
{
    // A version outside 0 to bankVersionCount - 1 returns false before anything is written, so the
    // slot is untouched.
    if (version < 0 || version >= bankVersionCount)
        return false;
    // Restores the caller's flag on every way out, a throwing rendition included.
    const DSP::LegacyMappingScope legacyLaw (version <= 4);

    // The lookup and the render run inside the mapping scope just opened, which is true for
    // versions 0 to 4 and false for version 5. Version 1's override writes below fall inside it
    // too.
    const auto table = bankVersionTable (version);
    // A linear search, and the first entry whose name matches is the one rendered.
    const auto row = std::find_if (table.begin(), table.end(),
                                   [name] (const LegacyPreset& p) { return samePresetName (p.name, name); });
    // A name missing from this version's table leaves the slot untouched and returns false.
    if (row == table.end())
        return false;
    // Every version renders its table entry here; only version 1 goes on to change it.
    row->apply (rack, slot);
    if (version != 1)
        return true;

    // For example, version 1 of "VOCAL - De-Ess" first gets weights 0.36, 0.59 and 0.26 at 5200,
    // 7400 and 9600 Hz from the version-0 row. This loop then rewrites them as 0.62, 0.85 and 0.55
    // and returns true.
    for (const auto& change : versionOneOverrides)
    {
        if (samePresetName (change.name, name))
        {
            // The count is clamped to 0..4, like version 0's records, and the same frequencies go
            // to the same work bands the rendition wrote.
            setLegacyPresetBands (rack, slot, { change.entries, (size_t) std::clamp (change.count, 0, 4) });
            return true;
        }
    }
    // Kick Low Cut has no weight records, so version 1's change to it is a separate preset-band
    // write.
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
    // Settings keep the detection width in detail. widthToDetail converts it before the macros are
    // written, so the older rows keep their width numbers while writePresetMacros receives the
    // converted value.
    writePresetMacros (rack, slot, settings, DSP::widthToDetail ((float) settings.detail));
}

void setLegacyPresetBands (DSP::FxRack& rack, int slot, std::span<const LegacyPresetBand> bands)
{
    // Records past workBandCount are dropped. Work bands above the record count keep their values,
    // since only bands 0 to count - 1 are written.
    const auto count = std::min (bands.size(), (size_t) DSP::workBandCount);
    // Record i goes to work band i, with its frequency and weight narrowed to float.
    for (size_t i = 0; i < count; ++i)
        DSP::setWorkBand (rack, slot, (int) i, (float) bands[i].frequency, (float) bands[i].weight);
}
}  // namespace Wembrix::Hushwarden

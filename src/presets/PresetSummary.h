// The digest of a preset file (slot 0's macros and work bands after reading its rack) and the
// edited test that compares the live settings with it: only the 12 macros and the 8 work bands
// count, within 1e-4.
#pragma once

#include "engine/WorkBand.h"
#include "shell/FxRack.h"

#include <juce_core/juce_core.h>

#include <array>

namespace Wembrix::Hushwarden
{
// A band as the digest keeps it: weight clamped to -1..8, width 1.6 for 0 or less and otherwise
// 0.05..4, shape and target 0..4, `on` the inverse of the bypass flag.
using SummaryBand = DSP::WorkBand;

struct PresetSummary
{
    bool valid = false;  // the file existed and parsed
    std::array<float, DSP::macroCount> macros {};
    juce::String stereoText;  // "LINKED", "LEFT-RIGHT" or "MID-SIDE"
    std::array<SummaryBand, DSP::workBandCount> bands {};
    int bandCount = 0;  // present bands not on SIDE
    int sideBandCount = 0;  // present bands on SIDE
};

// The settings the edited test compares, taken from the processor (macros as the host sees them).
struct LiveSettings
{
    std::array<float, DSP::macroCount> macros {};
    std::array<SummaryBand, DSP::workBandCount> bands {};
};

// The digest of a rack value read into a fresh rack whose slot 0 holds HUSHWARDEN.
PresetSummary summariseRack (const juce::var& rackValue);

// The digest of a preset file; not valid when it is no readable file or does not parse.
PresetSummary summarisePresetFile (const juce::File& file);

// Slot `slot`'s work bands in digest form.
std::array<SummaryBand, DSP::workBandCount> digestBands (const DSP::FxRack& rack, int slot);

// The edited test against a valid digest (false for one that is not valid).
bool liveSettingsDiffer (const LiveSettings& live, const PresetSummary& summary);

// FNV-1a 64 fold of the live macros and bands for the cached edited test.
juce::uint64 liveSettingsKey (const LiveSettings& live);

// Folds one 64-bit value into an FNV-1a hash.
juce::uint64 fnvFold (juce::uint64 hash, juce::uint64 value);
inline constexpr juce::uint64 fnvOffsetBasis = 14695981039346656037ull;
}  // namespace Wembrix::Hushwarden

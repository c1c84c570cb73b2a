// Preset digests and the edited test.
#include "presets/PresetSummary.h"

#include "presets/PresetFiles.h"
#include "shell/RackState.h"
#include "shell/ValueMappings.h"
#include "shell/WorkBandAccess.h"

#include <bit>
#include <cmath>
#include <memory>

namespace Wembrix::Hushwarden
{
namespace
{
// This is an absolute bound for macros, weights and widths. For frequency it is scaled by the
// stored Hz, so 1000 Hz allows 0.1 Hz of difference.
constexpr float tolerance = 0.0001f;

// The raw bit pattern is used, so the key changes on any change to the float, even one inside the
// tolerance or one between 0.0 and -0.0.
juce::uint64 bitsOf (float v) { return std::bit_cast<uint32_t> (v); }

const char* stereoWordOf (float macro4)
{
    // Truncation splits 0..1 into thirds: 0.3 gives 0 (LINK), 0.5 gives 1 (SPLIT) and 1.0 gives 2
    // (MID-SIDE). Negative values also fall to LINK.
    const int choice = (int) (macro4 * 2.99f);
    return choice <= 0 ? "LINK" : (choice == 1 ? "SPLIT" : "MID-SIDE");
}
}  // namespace

std::array<SummaryBand, DSP::workBandCount> digestBands (const DSP::FxRack& rack, int slot)
{
    std::array<SummaryBand, DSP::workBandCount> bands {};
    for (int b = 0; b < DSP::workBandCount; ++b)
        bands[(size_t) b] = DSP::workBand (rack, slot, b);
    return bands;
}

PresetSummary summariseRack (const juce::var& rackValue)
{
    auto rack = std::make_unique<DSP::FxRack>();
    // The kind is set before the value is read, so slot 0 is already a HUSHWARDEN slot when its
    // state arrives.
    DSP::setSlotKind (*rack, 0, DSP::FxRack::HUSHWARDEN);
    DSP::readRackState (*rack, rackValue);

    PresetSummary summary;
    summary.valid = true;
    for (size_t i = 0; i < summary.macros.size(); ++i)
        summary.macros[i] = rack->slots[0].macroTarget[i].load();
    summary.stereoText = DSP::stereoModeName (stereoWordOf (summary.macros[4]));
    summary.bands = digestBands (*rack, 0);
    // Only bands with a positive frequency count: SIDE bands go to sideBandCount and all others to
    // bandCount.
    for (const auto& band : summary.bands)
        if (band.hz > 0.0f)
            ++(band.target == SummaryBand::side ? summary.sideBandCount : summary.bandCount);
    return summary;
}

PresetSummary summarisePresetFile (const juce::File& file)
{
    const auto json = readJsonFile (file);
    // A file that fails to read or parse gives the default digest, whose valid flag is false, so
    // it never counts as edited.
    return json.has_value() ? summariseRack (json->getProperty ("rack", {})) : PresetSummary {};
}

bool liveSettingsDiffer (const LiveSettings& live, const PresetSummary& summary)
{
    if (! summary.valid)
        return false;
    for (size_t i = 0; i < live.macros.size(); ++i)
        if (! (std::abs (live.macros[i] - summary.macros[i]) <= tolerance))
            return true;
    for (size_t b = 0; b < live.bands.size(); ++b)
    {
        const auto& l = live.bands[b];
        const auto& s = summary.bands[b];
        if ((l.hz > 0.0f) != (s.hz > 0.0f))
            return true;
        // When the band is absent on both sides, its other fields are ignored.
        if (! (l.hz > 0.0f))
            continue;
        if (std::abs (l.hz - s.hz) > s.hz * tolerance || std::abs (l.weight - s.weight) > tolerance
            || std::abs (l.width - s.width) > tolerance || l.shape != s.shape || l.target != s.target || l.on != s.on)
            return true;
    }
    return false;
}

juce::uint64 fnvFold (juce::uint64 hash, juce::uint64 value) { return (hash ^ value) * 1099511628211ull; }

juce::uint64 liveSettingsKey (const LiveSettings& live)
{
    auto hash = fnvOffsetBasis;
    for (const float m : live.macros)
        hash = fnvFold (hash, bitsOf (m));
    for (const auto& band : live.bands)
    {
        const bool present = band.hz > 0.0f;
        // Absent bands fold only a 0, so leftover fields in an unused band do not change the key.
        hash = fnvFold (hash, present ? 1u : 0u);
        if (! present)
            continue;
        hash = fnvFold (hash, bitsOf (band.hz));
        hash = fnvFold (hash, bitsOf (band.weight));
        hash = fnvFold (hash, bitsOf (band.width));
        // Shape, target and the on flag are packed into one value: shape 2, target 1 and on give 2
        // + 256 + 65536 = 65794. The packed values stay distinct while shape and target are under
        // 256.
        hash = fnvFold (hash, (juce::uint64) (band.shape + 256 * band.target + 65536 * (band.on != 0 ? 1 : 0)));
    }
    return hash;
}
}  // namespace Wembrix::Hushwarden

// The alias table and the renditions of the withdrawn presets.
#include "presets/PresetAliases.h"

#include "presets/BankVersions.h"
#include "shell/ValueMappings.h"

#include <array>

namespace Wembrix::Hushwarden
{
namespace
{
// Settings columns: amount, width, sensitivity dB, maximum cut dB, focus, attack ms, release ms,
// stereo mode, transients.
constexpr PresetSettings withdrawnSettings[] = {
    { 0.35, 0.7, 8, -6, 0.5, 4, 120, 0, 0.5 },  // "FREE - Sparkle Guard"
    { 0.6, 0.3, 4.5, -30, 0.72, 7, 160, 0, 0.5 },  // "FREE - Ring Hunter"
};

// A withdrawn preset belongs to the older banks, so its release maps with the older law.
template <size_t Row>
void applyWithdrawn (DSP::FxRack& rack, int slot)
{
    const DSP::LegacyMappingScope legacyLaw (true);
    applyLegacyUnitSettings (rack, slot, withdrawnSettings[Row]);
}
}  // namespace

std::span<const PresetAlias> presetAliases()
{
    static const std::array<PresetAlias, 7> rows { {
        { "PRO - Reverb Ring Side", "BUS", "BUS - Reverb Ring Side", nullptr },
        { "PRO - Synth Left Right", "SYNTH", "SYNTH - Left Right", nullptr },
        { "PRO - Kick Low Cut", "DRUMS", "DRUMS - Kick Low Cut", nullptr },
        { "PRO - Vocal Centre Mid", "VOICE", "VOCAL - Centre Mid", nullptr },
        { "PRO - Needle", "SYNTH", "SYNTH - Needle", nullptr },
        { "FREE - Sparkle Guard", "BUS", nullptr, applyWithdrawn<0> },
        { "FREE - Ring Hunter", "DRUMS", nullptr, applyWithdrawn<1> },
    } };
    return rows;
}

juce::String currentPresetName (const juce::String& storedName)
{
    const auto utf8 = storedName.toStdString();
    for (const auto& row : presetAliases())
        if (samePresetName (row.oldName, utf8.c_str()))
            return row.newName != nullptr ? juce::String::fromUTF8 (row.newName) : juce::String();
    return storedName;
}
}  // namespace Wembrix::Hushwarden

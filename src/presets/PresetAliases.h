// Factory presets that were renamed or withdrawn: the old names with their successors, and the
// renditions of the withdrawn ones. Read by the factory install and the state reader, any thread.
#pragma once

#include "presets/PresetApply.h"

#include <juce_core/juce_core.h>

#include <span>

namespace Wembrix::Hushwarden
{
// A row has either a new name or a rendition of its own, never both.
struct PresetAlias
{
    const char* oldName;
    const char* category;  // the folder the old file lived in
    const char* newName;  // null for a withdrawn preset
    PresetApplyFn apply;  // null for a renamed preset
};

// The seven rows in their fixed order, built once on first use (thread-safe).
std::span<const PresetAlias> presetAliases();

// The name a stored current-preset name stands for now: the new name of the first row whose old
// name matches exactly, empty for a withdrawn preset, else the name unchanged.
juce::String currentPresetName (const juce::String& storedName);
}  // namespace Wembrix::Hushwarden

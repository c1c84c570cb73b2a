// The current factory bank: 100 rows of named presets with their categories, notes and
// renditions. Row 0 is "FRESH START", which every new processor applies to slot 0.
#pragma once

#include "presets/PresetApply.h"

#include <span>

namespace Wembrix::Hushwarden
{
inline constexpr const char* freshStartName = "FRESH START";

// The bank's 100 rows, built once on first use (thread-safe) and read-only afterwards. Callers
// find a preset by walking the rows and comparing names exactly.
std::span<const FactoryPreset> factoryBank();

// The row of that exact name, or null.
const FactoryPreset* factoryPresetNamed (const char* name);
}  // namespace Wembrix::Hushwarden

// The factory bank as the processor uses it: rows of named presets with their apply routines.
#pragma once

#include <span>

namespace Wembrix::DSP { class FxRack; }

namespace Wembrix::Hushwarden
{
// Sets a slot's settings to a preset's values; the slot already holds the HUSHWARDEN kind.
using PresetApplyFn = void (*) (DSP::FxRack& rack, int slotIndex);

struct FactoryPreset
{
    const char* name;
    const char* category;
    const char* description;
    PresetApplyFn apply;
};

// The current factory bank, built once on first use (thread-safe).
std::span<const FactoryPreset> factoryBank();
} // namespace Wembrix::Hushwarden

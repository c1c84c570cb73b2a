// The processor state as text: written in the multi-line layout, and read from outside (host
// projects, preset files, undo snapshots) through the JSON gate.
#pragma once

#include "shell/OutsideJson.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace Wembrix::DSP
{
// Largest state text accepted, in bytes; a full rack with A/B alternates is well below it.
constexpr size_t maxStateBytes = Standalone::JsonLimits {}.maxBytes;

// Parses state bytes (UTF-8 with or without a byte-order mark, or UTF-16 with one); nothing when
// the gate refuses them.
std::optional<juce::var> parseStateText (const void* data, size_t size);

// The state text: JSON in the multi-line layout, CR LF line ends.
juce::String stateToText (const juce::var& state);
}  // namespace Wembrix::DSP

// The one place where state text from outside (host projects, preset files, undo snapshots) is
// turned into a JSON value: size and nesting are checked before JUCE's recursive parser sees it.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Wembrix::DSP
{
// Largest state text accepted, in bytes; a full rack with A/B alternates is well below it.
constexpr size_t maxStateBytes = 4 * 1024 * 1024;
// Deepest nesting of arrays and objects accepted; the state's own layout needs six.
constexpr int maxStateDepth = 32;

// Parses state bytes (UTF-8 with or without a byte-order mark, or UTF-16 with one); nothing when
// the data is empty, too large, nested too deeply or not valid JSON.
std::optional<juce::var> parseStateText (const void* data, size_t size);

// The state text: JSON in the multi-line layout, CR LF line ends.
juce::String stateToText (const juce::var& state);
}  // namespace Wembrix::DSP

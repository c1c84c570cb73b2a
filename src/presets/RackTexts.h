// The texts racks are compared by: a rendition's rack value, the canonical rack text (one full
// write, read and write cycle), and the factory stamp that marks a file the installer wrote.
// Each text comes from a fresh rack of its own; the processor's rack is never touched.
#pragma once

#include "presets/PresetApply.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace Wembrix::Hushwarden
{
// The rack value of a fresh rack whose slot 0 got the HUSHWARDEN kind and then the rendition.
juce::var renderedRackValue (PresetApplyFn apply);

// The JSON text (multi-line, at most 15 decimals) of a rack value.
juce::String rackValueText (const juce::var& rackValue);

// The comparison form of a rack value: a fresh rack with a HUSHWARDEN slot 0 reads the value and
// writes it again; the text of that.
juce::String canonicalRackText (const juce::var& rackValue);

// The comparison form of a rendition: canonicalRackText of its rendered value.
juce::String factoryPresetRackText (PresetApplyFn apply);

// The comparison form of a bank version's rendition of a name; nothing when that version has no
// rendition of the name.
std::optional<juce::String> versionRenditionText (const char* name, int version);

// "s1:" and the text's 64-bit hash (h = h x 101 + code point) in lower-case hexadecimal.
juce::String factoryStamp (const juce::String& canonicalText);

// The process-wide rendered text (rackValueText of renderedRackValue) of a factory preset by
// name, made on first use and kept; message thread.
const juce::String& factoryRenditionText (const FactoryPreset& row);
}  // namespace Wembrix::Hushwarden

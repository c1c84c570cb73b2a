// The one gate for JSON text from outside the program (host state, preset files, the notes file,
// server answers): a strict check within limits, then JUCE's parser. Text that fails is refused
// with a reason, and the caller changes nothing.
#pragma once

#include "shell/StrictJsonCheck.h"

#include <juce_core/juce_core.h>

namespace Wembrix::Standalone
{
struct OutsideJson
{
    juce::var value;  // the document (an object or an array) when accepted, else void
    JsonRefusal refusal = JsonRefusal::none;
    size_t offset = 0;  // where the refused text went wrong, in bytes of the given data

    bool accepted() const noexcept { return refusal == JsonRefusal::none; }
    // One short lower-case sentence for logs; empty when accepted.
    juce::String reason() const;
};

// Bytes as stored or received: UTF-8 with or without a byte-order mark, or UTF-16 with one.
OutsideJson parseOutsideJson (const void* data, size_t size, const JsonLimits& limits = {});
// Text already decoded (a leading byte-order mark is skipped).
OutsideJson parseOutsideJson (const juce::String& text, const JsonLimits& limits = {});
}  // namespace Wembrix::Standalone

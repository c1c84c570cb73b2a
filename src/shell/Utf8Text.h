// Outside bytes as text. JUCE keeps malformed UTF-8 as it is, and its string walks then read past
// the end of such text; the services turn outside bytes into text only through here.
#pragma once

#include "shell/Utf8Sequence.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

namespace Wembrix::Standalone
{
// The bytes as text, a leading byte-order mark dropped; empty when they are not valid UTF-8.
inline juce::String utf8Text (const void* data, size_t size)
{
    const auto* p = static_cast<const char*> (data);
    if (size >= 3 && (uint8_t) p[0] == 0xef && (uint8_t) p[1] == 0xbb && (uint8_t) p[2] == 0xbf)
    {
        p += 3;
        size -= 3;
    }
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max()
        || ! isWellFormedUtf8 (p, size))
        return {};
    return juce::String::fromUTF8 (p, (int) size);
}
}  // namespace Wembrix::Standalone

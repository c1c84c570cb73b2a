// Outside bytes as text. JUCE keeps the bytes of malformed UTF-8 as they are, and its string
// walks then read past the end of such text; every outside text of the services is checked here
// first.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Wembrix::Standalone
{
// Well-formed UTF-8 without NUL bytes, overlong forms or surrogates.
inline bool isWellFormedUtf8 (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    size_t i = 0;
    while (i < size)
    {
        const uint8_t lead = p[i];
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // The lead byte gives the count of continuation bytes and the code point's first bits.
        const size_t extra = (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : 0;
        if (extra == 0)
            return false;
        uint32_t code = lead & (0x7fu >> (extra + 1));
        if (size - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3fu);
        }
        constexpr uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (code < smallest[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

// The bytes as text, a leading byte-order mark dropped; empty when they are not well-formed.
inline juce::String utf8Text (const void* data, size_t size)
{
    const auto* p = static_cast<const char*> (data);
    if (size >= 3 && (uint8_t) p[0] == 0xef && (uint8_t) p[1] == 0xbb && (uint8_t) p[2] == 0xbf)
    {
        p += 3;
        size -= 3;
    }
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max() || ! isWellFormedUtf8 (p, size))
        return {};
    return juce::String::fromUTF8 (p, (int) size);
}
}  // namespace Wembrix::Standalone

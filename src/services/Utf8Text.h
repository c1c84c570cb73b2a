// Outside bytes as text. JUCE keeps malformed UTF-8 as it is, and its string walks then read past
// the end of such text; the services turn outside bytes into text only through here. JUCE's own
// check lets overlong forms and surrogates through, which its copies then size wrongly, so the
// check here is the strict one of the UTF-8 standard.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

namespace Wembrix::Standalone
{
// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short.
inline bool isWellFormedUtf8 (const char* text, size_t size)
{
    const auto* p = reinterpret_cast<const uint8_t*> (text);
    size_t i = 0;
    while (i < size)
    {
        const uint8_t b = p[i];
        if (b < 0x80)
        {
            ++i;
            continue;
        }
        int more = 0;
        uint8_t low = 0x80, high = 0xbf;  // the range of the second byte
        if (b >= 0xc2 && b <= 0xdf)
            more = 1;
        else if (b >= 0xe0 && b <= 0xef)
        {
            more = 2;
            low = b == 0xe0 ? 0xa0 : 0x80;
            high = b == 0xed ? 0x9f : 0xbf;
        }
        else if (b >= 0xf0 && b <= 0xf4)
        {
            more = 3;
            low = b == 0xf0 ? 0x90 : 0x80;
            high = b == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;
        if (size - i <= (size_t) more)
            return false;
        if (p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k <= more; ++k)
            if (p[i + (size_t) k] < 0x80 || p[i + (size_t) k] > 0xbf)
                return false;
        i += (size_t) more + 1;
    }
    return true;
}

// The bytes as text, a leading byte-order mark dropped; empty when they are not valid UTF-8.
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

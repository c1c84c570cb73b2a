// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing past
// U+10FFFF. JUCE's own check lets overlong forms through, and its string walks then read past the
// end of such text, so every reader of outside bytes decides with these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Wembrix::Standalone
{
// The length of the well-formed character at p (1 to 4 bytes) and its code point; 0 when the bytes
// at p start no well-formed character before end.
inline int utf8SequenceLength (const uint8_t* p, const uint8_t* end, uint32_t& code)
{
    if (p >= end)
        return 0;
    const uint8_t c = *p;
    if (c < 0x80)
    {
        code = c;
        return 1;
    }
    int n;
    uint32_t least;
    if (c >= 0xc2 && c <= 0xdf)
        n = 2, code = c & 0x1fu, least = 0x80;
    else if (c >= 0xe0 && c <= 0xef)
        n = 3, code = c & 0x0fu, least = 0x800;
    else if (c >= 0xf0 && c <= 0xf4)
        n = 4, code = c & 0x07u, least = 0x10000;
    else
        return 0;
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i)
    {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3fu);
    }
    if (code < least || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
        return 0;
    return n;
}

inline bool isWellFormedUtf8 (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    const auto* end = p + size;
    uint32_t code;
    while (p < end)
    {
        const int n = utf8SequenceLength (p, end, code);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}
}  // namespace Wembrix::Standalone

// Switch file text: a bounded read, a decoder that never trusts the bytes, and the token split.
#include "services/SwitchText.h"

#include "platform/LocalFileRead.h"
#include "shell/Utf8Sequence.h"

#include <algorithm>
#include <vector>

namespace Wembrix::Hushwarden
{
namespace
{
// C0 controls below 0x20, DEL at 0x7f, and the C1 range 0x80 to 0x9f.
bool isControl (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// Tab, CR and LF survive decoding so that trim and switchTokens can still treat them as
// separators.
bool keepsInSwitchText (juce::juce_wchar c) { return ! isControl (c) || c == '\t' || c == '\r' || c == '\n'; }

// The UTF-16 surrogate range: a unit here never stands for a character by itself.
bool isSurrogate (uint32_t c) { return c >= 0xd800 && c <= 0xdfff; }

// Appends the code points of strict UTF-8; a byte that starts no valid sequence is skipped.
void decodeUtf8 (const uint8_t* p, size_t n, std::vector<juce::juce_wchar>& out)
{
    const auto* end = p + n;
    while (p < end)
    {
        uint32_t c;
        // A non-positive length means no valid sequence starts here; the loop then steps one byte,
        // so it always advances and picks up again at the next byte.
        const int length = Standalone::utf8SequenceLength (p, end, c);
        if (length > 0)
            out.push_back ((juce::juce_wchar) c);
        p += length > 0 ? length : 1;
    }
}

// Appends the code points of UTF-16 in the given byte order; lone surrogates are skipped.
void decodeUtf16 (const uint8_t* p, size_t n, bool bigEndian, std::vector<juce::juce_wchar>& out)
{
    // Big-endian puts the first byte high: bytes 0x00 0x41 give 0x0041 big-endian and 0x4100
    // little-endian.
    auto unit = [p, bigEndian] (size_t i) -> uint32_t
    { return bigEndian ? (uint32_t) ((p[i] << 8) | p[i + 1]) : (uint32_t) ((p[i + 1] << 8) | p[i]); };
    // i + 1 < n stops before an odd last byte, which is dropped.
    for (size_t i = 0; i + 1 < n; i += 2)
    {
        const uint32_t u = unit (i);
        if (! isSurrogate (u))
            out.push_back ((juce::juce_wchar) u);
        else if (u < 0xdc00 && i + 3 < n && unit (i + 2) >= 0xdc00 && unit (i + 2) <= 0xdfff)
        {
            // A high unit followed by a low one forms one code point: 0xd83d then 0xde00 gives
            // 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
            out.push_back ((juce::juce_wchar) (0x10000 + ((u - 0xd800) << 10) + (unit (i + 2) - 0xdc00)));
            // The extra step skips the low unit just consumed; a low unit met on its own, or a
            // high unit with no low after it, is skipped.
            i += 2;
        }
    }
}

juce::String stringOf (std::vector<juce::juce_wchar>& codePoints)
{
    // Appends the terminating zero that CharPointer_UTF32 reads up to, so the caller's vector is
    // changed.
    codePoints.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
}
}  // namespace

juce::String switchTextFromBytes (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    // A null pointer reads as empty whatever size is given, and a larger size is cut to
    // switchFileByteLimit.
    const size_t n = p == nullptr ? 0 : std::min (size, switchFileByteLimit);

    std::vector<juce::juce_wchar> decoded;
    // Each code point takes at least one byte, so n entries always suffice.
    decoded.reserve (n);
    // FE FF selects big-endian UTF-16 and FF FE little-endian, EF BB BF is a UTF-8 mark that is
    // skipped, and anything else, including UTF-16 without a mark, is read as UTF-8.
    if (n >= 2 && ((p[0] == 0xfe && p[1] == 0xff) || (p[0] == 0xff && p[1] == 0xfe)))
        decodeUtf16 (p + 2, n - 2, p[0] == 0xfe, decoded);
    else if (n >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf)
        decodeUtf8 (p + 3, n - 3, decoded);
    else
        decodeUtf8 (p, n, decoded);

    // Filtering after decoding drops control characters from either encoding the same way.
    decoded.erase (std::remove_if (decoded.begin(), decoded.end(), [] (auto c) { return ! keepsInSwitchText (c); }),
                   decoded.end());
    return stringOf (decoded).trim();
}

SwitchFileText readSwitchFile (const juce::File& file)
{
    // A longer file is read only as far as the limit.
    const auto read = Platform::readLocalFile (file, switchFileByteLimit);
    // A tooLarge status still yields the bytes read so far; any other failure gives readable false
    // with empty text.
    if (! read.ok() && read.status != Platform::LocalRead::tooLarge)
        return {};
    return { true, switchTextFromBytes (read.bytes.getData(), read.bytes.getSize()) };
}

juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String kept;
    // The input's UTF-8 size is an upper bound, since characters are only ever removed.
    kept.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); ! isControl (c))
            kept += c;
    return kept;
}

juce::StringArray switchTokens (const juce::String& text)
{
    juce::StringArray tokens;
    // No quote characters are given, so quotes never group: "onset, rebuild;;ceiling" splits into
    // onset, rebuild, an empty token and ceiling.
    tokens.addTokens (text, " \t\r\n,;", {});
    // With false, only zero-length tokens are dropped, such as the empty one between ";;".
    tokens.removeEmptyStrings (false);
    return tokens;
}
}  // namespace Wembrix::Hushwarden

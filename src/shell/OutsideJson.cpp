// Decoding outside bytes to UTF-8, the strict check and the parse.
#include "shell/OutsideJson.h"

#include <string>

namespace Wembrix::Standalone
{
namespace
{
// Encodes one code point as one to four UTF-8 bytes, chosen by its size. For example, U+00E9 is
// below 0x800, so it becomes the two bytes 0xc3 and 0xa9: the top five bits go after the 110
// prefix and the low six bits after 10.
void appendUtf8 (std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += (char) c;
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

// UTF-16 after its byte-order mark, as UTF-8; false when a byte is left over or a surrogate is
// unpaired (JUCE's own conversion would keep the halves apart).
bool utf16ToUtf8 (const uint8_t* data, size_t size, bool bigEndian, std::string& out)
{
    // Each UTF-16 unit takes two bytes, so an odd count always leaves a byte over.
    if (size % 2 != 0)
        return false;
    out.reserve (size);
    auto unitAt = [&] (size_t i)
    { return bigEndian ? (uint32_t) ((data[i] << 8) | data[i + 1]) : (uint32_t) ((data[i + 1] << 8) | data[i]); };
    for (size_t i = 0; i < size; i += 2)
    {
        auto c = unitAt (i);
        // A low surrogate can only come straight after a high one. Reaching one here means it
        // stands alone.
        if (c >= 0xdc00 && c <= 0xdfff)
            return false;
        if (c >= 0xd800 && c <= 0xdbff)
        {
            // A high surrogate needs a whole second unit after it. Without one, the text is
            // refused.
            if (i + 4 > size)
                return false;
            const auto low = unitAt (i + 2);
            if (low < 0xdc00 || low > 0xdfff)
                return false;
            // Joins the pair into one code point. For example, 0xd83d followed by 0xde00 gives
            // 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            // Steps past the low unit that has just been used, on top of the loop's own step of
            // two bytes.
            i += 2;
        }
        appendUtf8 (out, c);
    }
    return true;
}

bool hasUtf8Mark (const uint8_t* d, size_t size) { return size >= 3 && d[0] == 0xef && d[1] == 0xbb && d[2] == 0xbf; }

OutsideJson refusedAt (JsonRefusal why, size_t offset) { return { {}, why, offset }; }

// UTF-8 text, with a byte-order mark at its start when one may be there.
OutsideJson parseUtf8 (const char* text, size_t size, const JsonLimits& limits, bool markAllowed)
{
    // The mark is skipped before the check, so the check never sees those three bytes.
    const size_t mark = markAllowed && hasUtf8Mark ((const uint8_t*) text, size) ? 3 : 0;
    const auto check = checkStrictJson (text + mark, size - mark, limits);
    // The check's offset counts from after the mark. Adding the mark back gives a position in the
    // caller's bytes.
    if (check.refusal != JsonRefusal::none)
        return refusedAt (check.refusal, check.offset + mark);

    juce::var value;
    // The parser can still refuse text that passed the strict check. It reports no position, so
    // the offset is 0.
    if (juce::JSON::parse (juce::String::fromUTF8 (text + mark, (int) (size - mark)), value).failed())
        return refusedAt (JsonRefusal::parserRefused, 0);
    return { value, JsonRefusal::none, 0 };
}
}  // namespace

juce::String OutsideJson::reason() const
{
    switch (refusal)
    {
        case JsonRefusal::none: return {};
        case JsonRefusal::empty: return "the text is empty";
        case JsonRefusal::tooLarge: return "the text is too large";
        case JsonRefusal::notUtf8: return "the text is not utf-8";
        case JsonRefusal::notStrictJson: return "the text is not strict json";
        case JsonRefusal::notContainer: return "the text is not a json object or array";
        case JsonRefusal::tooDeep: return "the text nests too deeply";
        case JsonRefusal::tooManyValues: return "the text holds too many values";
        case JsonRefusal::tooManyKeys: return "an object holds too many keys";
        case JsonRefusal::tooManyKeyNames: return "the text holds too many key names";
        case JsonRefusal::numberTooLong: return "a number has too many digits";
        case JsonRefusal::unpairedSurrogate: return "an escape holds an unpaired surrogate";
        case JsonRefusal::nulCharacter: return "an escape holds a NUL character";
        case JsonRefusal::parserRefused: return "the json parser refused the text";
    }
    // Reached only for a value outside the listed refusals.
    return "the text was refused";
}

OutsideJson parseOutsideJson (const void* data, size_t size, const JsonLimits& limits)
{
    // Null data and zero bytes are both refused as empty.
    if (data == nullptr || size == 0)
        return refusedAt (JsonRefusal::empty, 0);
    // For UTF-16 input, the limit is applied to the raw bytes before they are converted.
    if (size > limits.maxBytes)
        return refusedAt (JsonRefusal::tooLarge, 0);

    const auto* d = (const uint8_t*) data;
    const bool littleEndian = size >= 2 && d[0] == 0xff && d[1] == 0xfe;
    const bool bigEndian = size >= 2 && d[0] == 0xfe && d[1] == 0xff;
    // Data without a UTF-16 mark is read as UTF-8, and a UTF-8 mark is then allowed.
    if (! littleEndian && ! bigEndian)
        return parseUtf8 ((const char*) data, size, limits, true);

    std::string utf8;
    // The two mark bytes are skipped. A bad conversion is refused as not UTF-8, with no position.
    if (! utf16ToUtf8 (d + 2, size - 2, bigEndian, utf8))
        return refusedAt (JsonRefusal::notUtf8, 0);
    // The UTF-16 mark has already been removed, so no second mark is skipped.
    auto parsed = parseUtf8 (utf8.data(), utf8.size(), limits, false);
    parsed.offset = 0;  // positions in the converted text say nothing about the given bytes
    return parsed;
}

OutsideJson parseOutsideJson (const juce::String& text, const JsonLimits& limits)
{
    // The decoded string goes through the same path as raw UTF-8 bytes, so a mark at its start is
    // skipped.
    return parseUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits, true);
}
}  // namespace Wembrix::Standalone

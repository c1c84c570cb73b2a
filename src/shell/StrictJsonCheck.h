// A strict, non-recursive check of JSON text (RFC 8259, UTF-8) within limits on size, nesting,
// values and keys, so that JUCE's recursive and lenient parser only sees text it handles safely.
#pragma once

#include <cstddef>

namespace Wembrix::Standalone
{
// Limits well above any document this program writes or reads (a rack state with every slot an
// EQ with its alternate: 0.6 MB, 23,000 values, depth 8, 30 keys in its largest object and under
// 100 key names), and low enough that JUCE parses whatever stays within them in tens of
// milliseconds: it inserts object keys with a linear search and pools every key name.
struct JsonLimits
{
    size_t maxBytes = 4 * 1024 * 1024;  // the whole text, as UTF-8
    int maxDepth = 32;  // arrays and objects inside each other
    int maxValues = 1 << 17;  // values of every kind, arrays and objects included
    int maxKeysPerObject = 256;
    int maxKeyNames = 4096;  // different key names in the whole text
};

enum class JsonRefusal
{
    none,
    empty,
    tooLarge,
    notUtf8,
    notStrictJson,
    notContainer,  // the document is not an object or an array
    tooDeep,
    tooManyValues,
    tooManyKeys,  // in one object
    tooManyKeyNames,  // in the whole text
    numberTooLong,
    unpairedSurrogate,
    nulCharacter,  // the escape \u0000: JUCE's strings end at a zero, and its parser refuses it
    parserRefused,  // passed the check, but JUCE's parser would not take it (an empty key)
};

struct JsonCheck
{
    JsonRefusal refusal = JsonRefusal::none;
    size_t offset = 0;  // the byte at which the text was refused
};

// Checks UTF-8 text without a byte-order mark. Beyond RFC 8259 it accepts the escape \a, which
// JUCE's writer produces; it refuses \u0000 as a NUL character (JUCE's strings end at a zero),
// integer parts of more than 18 digits and exponents of more than 6 (JUCE reads them into
// fixed-size integers).
JsonCheck checkStrictJson (const char* text, size_t size, const JsonLimits& limits);
}  // namespace Wembrix::Standalone

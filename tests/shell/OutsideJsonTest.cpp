// The JSON gate for outside text: strict grammar, encodings, limits, and real documents parsing
// exactly as JUCE's parser alone parses them.
#include "shell/OutsideJson.h"

#include <gtest/gtest.h>

#include <string>

using namespace Wembrix::Standalone;
using R = JsonRefusal;

namespace
{
// Wraps the byte-pointer overload with default limits unless the test passes others.
OutsideJson gate (const std::string& bytes, const JsonLimits& limits = {})
{
    return parseOutsideJson (bytes.data(), bytes.size(), limits);
}

std::string repeated (const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

juce::File sourceFile (const juce::String& path) { return juce::File (HUSH_TEST_SOURCE_DIR).getChildFile (path); }

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    // An empty or unreadable file gives an empty string, which the gate refuses as empty.
    return block.isEmpty() ? std::string() : std::string ((const char*) block.getData(), block.getSize());
}

std::string utf16 (const std::u16string& text, bool bigEndian)
{
    // The byte-order mark comes first: FF FE marks little-endian, FE FF big-endian.
    std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (auto unit : text)
    {
        // Each 16-bit unit is split into two bytes. For example, '{' (0x007B) becomes 7B 00
        // little-endian or 00 7B big-endian. Surrogate pairs are already two units in a u16string.
        const char hi = (char) (unit >> 8), lo = (char) (unit & 0xff);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}
}  // namespace

TEST (OutsideJson, StrictGrammar)
{
    struct Case
    {
        std::string text;
        JsonRefusal refusal;
    };
    // R::none means accepted. Some grammatical documents still fail on other grounds: a NUL
    // escape, an unpaired surrogate, an overlong number, or an empty key that JUCE's parser
    // refuses.
    const Case cases[] = {
        { R"({"a": 1})", R::none },
        { " [1, -0, 0.5, -2.5e-3, 1E+2, true, false, null, \"\", {}, []] \r\n", R::none },
        { R"({"a": "q\" b\\ s\/ \b\f\n\r\t \u00e9 \uD83D\uDE00 \a"})", R::none },  // \a: JUCE's writer
        { "{\"a\": \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}", R::none },
        { R"({"a": 1e400, "b": -1e400})", R::none },
        { R"({"a": 123456789012345678})", R::none },
        { "", R::empty },
        { " \r\n\t", R::empty },
        { R"("text")", R::notContainer },
        { "5", R::notContainer },
        { R"({'a': 1})", R::notStrictJson },
        { R"({"a": 'x'})", R::notStrictJson },
        { R"(['"'])", R::notStrictJson },
        { R"({"a": 1,})", R::notStrictJson },
        { "[1,]", R::notStrictJson },
        { "[1 2]", R::notStrictJson },
        { R"({"a" 1})", R::notStrictJson },
        { R"({"a": 1])", R::notStrictJson },
        { R"({"a": 1} x)", R::notStrictJson },
        { "{}{}", R::notStrictJson },
        { R"({"a": 1)", R::notStrictJson },
        { R"({"a": "open)", R::notStrictJson },
        { "[01]", R::notStrictJson },
        { "[- 1]", R::notStrictJson },
        { "[+1]", R::notStrictJson },
        { "[.5]", R::notStrictJson },
        { "[1.]", R::notStrictJson },
        { "[1e]", R::notStrictJson },
        { "[NaN]", R::notStrictJson },
        { "[Infinity]", R::notStrictJson },
        { "[tru]", R::notStrictJson },
        { "[nul]", R::notStrictJson },
        { "/* c */ {}", R::notStrictJson },
        { "{\"a\": \"tab\there\"}", R::notStrictJson },
        { R"({"a": "\x41"})", R::notStrictJson },
        { R"({"a": "\u12"})", R::notStrictJson },
        { R"({"a": "\u0000"})", R::nulCharacter },
        { R"({"a\u0000": 1})", R::nulCharacter },
        { "\xc2\xa0{}", R::notStrictJson },  // no-break space is not JSON white space
        { R"({"a": "\ud800"})", R::unpairedSurrogate },
        { R"({"a": "\udc00"})", R::unpairedSurrogate },
        { R"({"a": "\ud800\u0041"})", R::unpairedSurrogate },
        { R"({"a": "\ud800\ud800"})", R::unpairedSurrogate },
        { R"({"a": "\uDBFF)", R::unpairedSurrogate },
        { "[1234567890123456789]", R::numberTooLong },
        { "[-1234567890123456789.5]", R::numberTooLong },
        { "[1e1234567]", R::numberTooLong },
        { "[1e000000400]", R::none },  // leading zeros of an exponent are harmless
        { R"({"": 1})", R::parserRefused },
    };
    for (const auto& c : cases)
    {
        const auto result = gate (c.text);
        EXPECT_EQ (result.refusal, c.refusal) << c.text;
        // A result is accepted exactly when its value is non-void, and its reason text is empty
        // only for R::none.
        EXPECT_EQ (result.accepted(), ! result.value.isVoid()) << c.text;
        EXPECT_EQ (result.reason().isEmpty(), c.refusal == R::none) << c.text;
    }

    // The gate refuses a NUL, valid JSON as it is, because JUCE's parser takes it for the text's end.
    juce::var parsed;
    EXPECT_TRUE (juce::JSON::parse (R"({"a": "x\u0000"})", parsed).failed());

    // Escapes and numbers arrive as JUCE reads them.
    const auto v = gate (R"({"s": "\u00e9\/", "n": [1e400, -0.25, 7]})").value;
    EXPECT_EQ (v["s"].toString(), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9/")));
    // 1e400 overflows to infinity instead of being refused.
    EXPECT_TRUE (std::isinf ((double) v["n"][0]));
    EXPECT_EQ ((double) v["n"][1], -0.25);
    // An integer literal stays an int rather than becoming a double.
    EXPECT_TRUE (v["n"][2].isInt());
    // In {"a": [1, 2 x]} the stray x is at zero-based byte 12, so the offset points at the first
    // byte the grammar rejects.
    EXPECT_EQ (gate (R"({"a": [1, 2 x]})").offset, 12u);
}

TEST (OutsideJson, Encodings)
{
    const std::string doc = R"({"name": "caf)"
                            "\xc3\xa9"
                            R"(", "n": [1, 2]})";
    const auto plain = gate (doc);
    ASSERT_TRUE (plain.accepted());
    // The reference is JUCE's serialisation of the plain UTF-8 parse, which every other encoding
    // must reproduce.
    const auto expected = juce::JSON::toString (plain.value);

    // One byte-order mark is allowed at the start of UTF-8; UTF-16 needs one.
    const std::u16string wide = u"{\"name\": \"caf\u00e9 \U0001F600\", \"n\": [1, 2]}";
    // The three inputs are UTF-8 with a mark, UTF-16 little-endian and UTF-16 big-endian. The wide
    // name carries an extra space and emoji, so only its "café" prefix is compared.
    for (const auto& bytes : { "\xef\xbb\xbf" + doc, utf16 (wide, false), utf16 (wide, true) })
    {
        const auto result = gate (bytes);
        ASSERT_TRUE (result.accepted()) << result.reason();
        EXPECT_EQ ((int) result.value["n"][1], 2);
        EXPECT_TRUE (
            result.value["name"].toString().startsWith (juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9"))));
    }
    EXPECT_EQ (juce::JSON::toString (gate ("\xef\xbb\xbf" + doc).value), expected);
    // The juce::String overload parses to the same document as the byte overload.
    EXPECT_EQ (juce::JSON::toString (parseOutsideJson (juce::String::fromUTF8 (doc.data(), (int) doc.size())).value),
               expected);

    struct Case
    {
        std::string bytes;
        JsonRefusal refusal;
    };
    const Case cases[] = {
        { "\xef\xbb\xbf\xef\xbb\xbf{}", R::notStrictJson },
        { " \xef\xbb\xbf{}", R::notStrictJson },
        { std::string ("{}\0", 3), R::notStrictJson },
        { std::string ("{\"a\": \"x\0y\"}", 12), R::notStrictJson },
        { std::string ("{\"a\": 1}\0{\"b\": ", 15), R::notStrictJson },
        { "{\"a\": \"\xc3\x28\"}", R::notUtf8 },  // broken sequence
        { "{\"a\": \"\xc0\xaf\"}", R::notUtf8 },  // overlong
        { "{\"a\": \"\xe0\x80\xaf\"}", R::notUtf8 },  // overlong
        { "{\"a\": \"\xed\xa0\x80\"}", R::notUtf8 },  // an encoded surrogate
        { "{\"a\": \"\xf4\x90\x80\x80\"}", R::notUtf8 },  // beyond U+10FFFF
        { "{\"a\": \"\xff\"}", R::notUtf8 },
        { "{\"a\": \"\xe2\x82", R::notUtf8 },  // cut short
        { "\xe9{}", R::notStrictJson },  // Latin-1 outside a string
        { utf16 (u"{}", false) + "x", R::notUtf8 },
        { utf16 (u"{\"a\": \"\xd800\"}", false), R::notUtf8 },
        { utf16 (std::u16string (u"{}\0", 3), true), R::notStrictJson },
        { "\xff\xfe", R::empty },
    };
    for (const auto& c : cases)
        EXPECT_EQ (gate (c.bytes).refusal, c.refusal)
            << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());
    // A null pointer counts as empty even with a nonzero length.
    EXPECT_EQ (parseOutsideJson (nullptr, 10).refusal, R::empty);
}

TEST (OutsideJson, Limits)
{
    // Each "{\"a\":[" opens two levels, so nested (32) is 16 pairs, or 32 levels.
    auto nested = [] (int depth) { return repeated ("{\"a\":[", depth / 2) + "1" + repeated ("]}", depth / 2); };
    EXPECT_TRUE (gate (nested (32)).accepted());
    EXPECT_EQ (gate (nested (34)).refusal, R::tooDeep);
    // Each pair is 6 bytes, so the 33rd level's "{" starts at byte 6 × 16 = 96, which is where the
    // refusal points.
    EXPECT_EQ (gate (nested (34)).offset, 6u * 16);

    auto object = [] (int keys, int firstName)
    {
        std::string out = "{";
        for (int i = 0; i < keys; ++i)
            out += std::string (i == 0 ? "\"" : ",\"") + std::to_string (firstName + i) + "\":0";
        return out + "}";
    };
    EXPECT_TRUE (gate (object (256, 0)).accepted());
    EXPECT_EQ (gate (object (257, 0)).refusal, R::tooManyKeys);
    // The same names again and again are fine; many different ones are not.
    EXPECT_TRUE (gate (std::string ("[") + repeated (object (256, 0) + ",", 100) + "{}]").accepted());
    std::string names = "[";
    for (int i = 0; i < 16; ++i)
        names += object (256, i * 256) + ",";
    // 16 objects × 256 keys give 4096 distinct names, which pass. One new name, 99999, then makes
    // 4097 and is refused.
    EXPECT_TRUE (gate (names + "{}]").accepted());
    EXPECT_EQ (gate (names + object (1, 99999) + "]").refusal, R::tooManyKeyNames);

    // One array plus maxValues − 1 zeros makes exactly maxValues values. Prefixing one more "0,"
    // makes maxValues + 1.
    const auto values = std::string ("[") + repeated ("0,", JsonLimits {}.maxValues - 2) + "0]";
    EXPECT_TRUE (gate (values).accepted());
    EXPECT_EQ (gate ("[0," + values.substr (1)).refusal, R::tooManyValues);

    // The brackets and quotes add 4 bytes, so the document is exactly maxBytes long. A single
    // trailing space, although only white space, exceeds the limit.
    const auto filled = "[\"" + std::string (JsonLimits {}.maxBytes - 4, 'x') + "\"]";
    EXPECT_TRUE (gate (filled).accepted());
    EXPECT_EQ (gate (filled + " ").refusal, R::tooLarge);
    EXPECT_EQ (parseOutsideJson (juce::String (filled + " ")).refusal, R::tooLarge);

    JsonLimits tight;
    tight.maxBytes = 10;
    tight.maxDepth = 2;
    EXPECT_EQ (gate ("[[[]]]", tight).refusal, R::tooDeep);
    // "[1, 2, 3, 4]" is 12 bytes, over the tight 10-byte limit.
    EXPECT_EQ (gate ("[1, 2, 3, 4]", tight).refusal, R::tooLarge);
}

// Every real document the tests and the fuzz corpus hold comes out of the gate exactly as out of
// JUCE's parser alone, which is how the state was read before the gate.
TEST (OutsideJson, RealDocumentsParseAsBefore)
{
    juce::Array<juce::File> files;
    for (const auto& entry :
         juce::RangedDirectoryIterator (sourceFile ("../fuzz/corpus/state"), false, "*.json", juce::File::findFiles))
        if (! entry.getFile().getFileName().startsWith ("regress-"))
            files.add (entry.getFile());
    files.add (sourceFile ("shell/fixtures/rack-golden.json"));
    // Requiring at least five files makes a missing or empty corpus fail rather than pass with
    // nothing checked.
    ASSERT_GE (files.size(), 5);

    for (const auto& file : files)
    {
        const auto bytes = bytesOf (file);
        const auto result = gate (bytes);
        ASSERT_TRUE (result.accepted()) << file.getFileName() << ": " << result.reason();
        const auto before = juce::JSON::parse (juce::String::createStringFromData (bytes.data(), (int) bytes.size()));
        // Both sides are compared as JUCE serialisations, so values must match in type and
        // content, not only as text.
        EXPECT_EQ (juce::JSON::toString (result.value), juce::JSON::toString (before)) << file.getFileName();
    }
}

// Outside text of the services: bytes as text only when they are UTF-8, and JSON only through the
// gate with the cap of its kind.
#include "services/ServerAnswers.h"
#include "shell/Utf8Text.h"

#include <gtest/gtest.h>

using namespace Wembrix::Standalone;

TEST (ServerAnswers, BytesAreTextOnlyWhenTheyAreUtf8)
{
    struct Case
    {
        std::string bytes;
        const char* text;  // null: refused
    };
    const Case cases[] = {
        { "{\"id\":41}", "{\"id\":41}" },
        { "\xef\xbb\xbf{}", "{}" },
        { "caf\xc3\xa9", "caf\xc3\xa9" },
        { "\xff", nullptr },
        { "ab\xc3", nullptr },  // cut short at the end
        { "\xe2\x80", nullptr },
        { "\x80", nullptr },
        { "{\xff\xff\xff\xff\"14\xff}", nullptr },
        { "so \xf0\x8c\x91\xb7", nullptr },  // overlong, which JUCE's own check lets through
        { "\xc0\xaf", nullptr },
        { "\xed\xa0\x80", nullptr },  // an encoded surrogate
        { "\xf4\x90\x80\x80", nullptr },  // past U+10FFFF
        { "", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto text = utf8Text (c.bytes.data(), c.bytes.size());
        if (c.text == nullptr)
            EXPECT_TRUE (text.isEmpty()) << c.bytes;
        else
            EXPECT_EQ (text, juce::String::fromUTF8 (c.text)) << c.bytes;
    }
}

TEST (ServerAnswers, JsonPassesTheGateWithinTheCap)
{
    const auto bytes = [] (const juce::String& t) { return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8()); };
    EXPECT_TRUE (parseServerJson ("{\"a\":[1,{\"b\":\"it's ] fine\"}]}"));
    EXPECT_FALSE (parseServerJson ("{\"x\": ['\"', " + juce::String::repeatedString ("[", 50000) + "]}"));
    EXPECT_FALSE (parseServerJson (juce::String::repeatedString ("[", 50000)));
    EXPECT_FALSE (parseServerJson ("{'ok':true}"));
    EXPECT_FALSE (parseServerJson ("{\"ok\":true} trailing"));
    EXPECT_FALSE (parseServerJson (""));
    const auto big = "{\"notes\":\"" + juce::String::repeatedString ("x", 70000) + "\"}";
    EXPECT_FALSE (parseServerJson (big));
    EXPECT_TRUE (parseServerJson (big, 80000));
    EXPECT_FALSE (isJsonObject (*parseServerJson ("[1]")));
    EXPECT_TRUE (isAcknowledged (bytes ("{\"ok\":true}")));
    EXPECT_FALSE (isAcknowledged (bytes ("[{\"ok\":true}]")));
    EXPECT_EQ (reportIdOf (bytes ("{\"id\":41}")), 41);
    EXPECT_EQ (reportIdOf (bytes ("{\"id\":\"41\"}")), 0);
}

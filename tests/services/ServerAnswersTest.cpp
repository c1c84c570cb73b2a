// Outside text of the services: UTF-8 checks and the limits before JSON parsing.
#include "services/ServerAnswers.h"
#include "services/Utf8Text.h"

#include <gtest/gtest.h>

using namespace Wembrix::Standalone;

TEST (ServerAnswers, OnlyWellFormedUtf8IsText)
{
    struct Case
    {
        std::string bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        { "{\"id\":41}", true },
        { "caf\xc3\xa9 \xe2\x80\x99 \xf0\x9f\x8e\xb5", true },
        { std::string ("a\0b", 3), false },
        { "\xff", false },
        { "\xc3", false },  // cut short at the end
        { "\xe2\x80", false },
        { "\xc0\xaf", false },  // overlong "/"
        { "\xed\xa0\x80", false },  // surrogate
        { "\xf4\x90\x80\x80", false },  // above U+10FFFF
        { "\x80", false },
        { "{\xff\xff\xff\xff\"14\xff}", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed) << c.bytes;
        EXPECT_EQ (utf8Text (c.bytes.data(), c.bytes.size()).isEmpty(), ! c.wellFormed) << c.bytes;
    }
    const std::string withMark = "\xef\xbb\xbf{}";
    EXPECT_EQ (utf8Text (withMark.data(), withMark.size()), "{}");
}

TEST (ServerAnswers, JsonIsParsedOnlyWithinItsLimits)
{
    EXPECT_TRUE (parseServerJson ("{\"a\":[1,{\"b\":\"it's ] fine\"}]}"));
    EXPECT_TRUE (parseServerJson (juce::String::repeatedString ("[", 16) + juce::String::repeatedString ("]", 16)));
    EXPECT_FALSE (parseServerJson (juce::String::repeatedString ("[", 17) + juce::String::repeatedString ("]", 17)));
    EXPECT_FALSE (parseServerJson ("{\"x\": ['\"', " + juce::String::repeatedString ("[", 50000) + "]}"));
    EXPECT_FALSE (parseServerJson ("{'ok':true}"));
    EXPECT_FALSE (parseServerJson (""));
    EXPECT_FALSE (parseServerJson ("{\"notes\":\"" + juce::String::repeatedString ("x", 70000) + "\"}"));
    EXPECT_TRUE (parseServerJson ("{\"notes\":\"" + juce::String::repeatedString ("x", 70000) + "\"}", 80000));
    EXPECT_FALSE (isJsonObject (*parseServerJson ("[1]")));
}

// Version texts and manifest entry rules.
#include "services/VersionRules.h"

#include <gtest/gtest.h>

using namespace Wembrix::Standalone;

// isNewerVersion(a, b) is true only when a is strictly newer than b. The cases show parts compared
// as numbers (10 beats 9), and a missing trailing part counting as zero (neither 1.1 nor 1.1.0 is
// newer). A version without a stage letter is newer than one with, a later letter is newer, and
// blanks around the text are ignored.
TEST (VersionRules, NewerVersionOrdersNumbersThenStages)
{
    struct Case
    {
        const char *a, *b;
        bool newer;
    };
    // 1..2 against 1.0.1 comes out newer, just as 1.0.2 would; x is not newer than 0.
    const Case cases[] = {
        { "1.0.10", "1.0.9", true },  { "1.0.9", "1.0.10", false },  { "1.1", "1.1.0", false },
        { "1.1.0", "1.1", false },    { "1.0.4", "1.0.4b", true },   { "1.0.4b", "1.0.4", false },
        { "1.0.4b", "1.0.4a", true }, { "1.0.4a", "1.0.4b", false }, { "1.0.3", "1.0.3", false },
        { "2", "1.99.99", true },     { " 1.0.4 ", "1.0.3", true },  { "1.0.3z", "1.0.3a", true },
        { "1..2", "1.0.1", true },    { "x", "0", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

// splitVersionStage splits off a single trailing lower-case letter as the stage; a one-character
// text or an upper-case letter gives no stage. versionWithStage appends the stage only when it is
// exactly one lower-case letter.
TEST (VersionRules, StageSplitAndStageMarker)
{
    EXPECT_EQ (splitVersionStage ("1.0.4b").number, "1.0.4");
    EXPECT_EQ (splitVersionStage ("1.0.4b").stage, "b");
    EXPECT_EQ (splitVersionStage ("1.0.4").stage, "");
    EXPECT_EQ (splitVersionStage ("b").stage, "");  // one character: no stage
    EXPECT_EQ (splitVersionStage ("1.0.B").stage, "");
    EXPECT_EQ (versionWithStage ("1.0.3", ""), "1.0.3");
    EXPECT_EQ (versionWithStage ("1.0.3", "c"), "1.0.3c");
    EXPECT_EQ (versionWithStage ("1.0.3", "cc"), "1.0.3");
    EXPECT_EQ (versionWithStage ("1.0.3", "C"), "1.0.3");
    // This build carries no stage letter for any unit.
    for (const auto* unit : { "HUSHWARDEN", "hushwarden", "boomrig", "eq", "unknown" })
        EXPECT_EQ (testStageFor (unit), "") << unit;
}

// A safe text is one or more digit groups joined by single dots, optionally ending in one
// lower-case letter. The bad cases include empty groups, blanks, signs, quotes, a leading v, a
// line break, a digit after the letter and non-ASCII characters.
TEST (VersionRules, OnlyPlainVersionTextsAreSafe)
{
    for (const auto* good : { "1", "1.0.3", "10.20.30", "1.0.4b", "0.0.0a" })
        EXPECT_TRUE (isSafeVersionText (good)) << good;
    const juce::String bad[] = { "",
                                 "1.",
                                 ".1",
                                 "1..2",
                                 "1.0.4B",
                                 "1.0.4ab",
                                 "1.0.4-b",
                                 " 1.0.4",
                                 "1.0.4 ",
                                 "1.0.4;",
                                 "1.0.4'",
                                 "1.0.4\"",
                                 "v1.0.4",
                                 "1.0.4/..",
                                 "1.0.4\n2",
                                 "1.0.4a1",
                                 "a",
                                 juce::String::fromUTF8 ("1.0.\xd9\xa3"),
                                 juce::String::fromUTF8 ("1.0.4\xe2\x80\x99") };
    for (const auto& text : bad)
        EXPECT_FALSE (isSafeVersionText (text)) << text;
}

// The arguments are the manifest address, version, package address, digest and current version.
// The package must use https on the manifest's host, with no other port, host letter case ignored
// and nothing before the host. The digest must be exactly 64 characters with no blank. Version and
// package must be present, and the version newer than the current one.
TEST (VersionRules, ManifestEntryRules)
{
    const juce::String manifest = "https://Updates.Example.com/updates/hushwarden-windows.json";
    const juce::String digest64 = juce::String::repeatedString ("ab", 32);
    struct Case
    {
        const char* what;
        juce::String version, package, digest;
        bool valid;
    };
    const Case cases[] = {
        { "all rules met", "1.0.4", "https://updates.example.com/p.exe", digest64, true },
        { "host differs only in case", "1.0.4", "HTTPS://UPDATES.EXAMPLE.COM/p.exe", digest64, true },
        { "other host", "1.0.4", "https://downloads.example.com/p.exe", digest64, false },
        { "credentials in front of the host", "1.0.4", "https://updates.example.com@evil.example/p.exe", digest64,
          false },
        { "other port", "1.0.4", "https://updates.example.com:8443/p.exe", digest64, false },
        { "plain http", "1.0.4", "http://updates.example.com/p.exe", digest64, false },
        { "63-digit digest", "1.0.4", "https://updates.example.com/p.exe", digest64.substring (1), false },
        { "digest with a blank", "1.0.4", "https://updates.example.com/p.exe", digest64 + " ", false },
        { "no package", "1.0.4", "", digest64, false },
        { "no version", "", "https://updates.example.com/p.exe", digest64, false },
        { "same version", "1.0.3", "https://updates.example.com/p.exe", digest64, false },
        { "older version", "1.0.2", "https://updates.example.com/p.exe", digest64, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isValidManifestEntry (manifest, c.version, c.package, c.digest, "1.0.3"), c.valid) << c.what;
    // The manifest's own address must use https too, and addresses with an empty host are refused
    // even when both agree.
    EXPECT_FALSE (isValidManifestEntry ("http://updates.example.com/m.json", "1.0.4",
                                        "https://updates.example.com/p.exe", digest64, "1.0.3"));
    EXPECT_FALSE (isValidManifestEntry ("https:///m.json", "1.0.4", "https:///p.exe", digest64, "1.0.3"));
}

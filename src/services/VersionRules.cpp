// Version comparison and manifest entry rules.
#include "services/VersionRules.h"

namespace Wembrix::Standalone
{
namespace
{
// A build for testing places one letter after a unit's "="; a release build carries none.
constexpr const char* stageMarker = "WEMBRIX-TEST-STAGE|hushwarden=|boomrig=|eq=|compressor=|";

// Accepts exactly one character, and only a lower-case ASCII letter; "A" or "ab" are rejected.
bool isStageLetter (const juce::String& s) { return s.length() == 1 && s[0] >= 'a' && s[0] <= 'z'; }

// Leading decimal digits as a number; 0 when there are none. Saturates instead of overflowing.
juce::int64 leadingNumber (const juce::String& part)
{
    // Reads digits up to the first non-digit: "10rc" gives 10, "rc" gives 0.
    juce::int64 value = 0;
    for (auto p = part.getCharPointer(); ! p.isEmpty() && juce::CharacterFunctions::isDigit (*p); ++p)
        value = std::min<juce::int64> (value * 10 + (*p - '0'), (juce::int64) 1 << 60);
    return value;
}

// 'a' ranks 1 and 'z' ranks 26 (the character code minus 96), while no stage ranks 1000, so a
// release outranks every test stage of the same number.
int stageRank (const juce::String& stage) { return stage.isEmpty() ? 1000 : (int) stage[0] - 96; }

// The text after the first "//" up to the next "/", in lower case.
juce::String hostOf (const juce::String& address)
{
    return address.fromFirstOccurrenceOf ("//", false, false).upToFirstOccurrenceOf ("/", false, false).toLowerCase();
}
}  // namespace

juce::String testStageFor (const juce::String& unitName)
{
    const juce::String marker (stageMarker);
    // The leading pipe and trailing "=" anchor the key to a whole entry, so a unit name cannot
    // match the tail or head of another unit's name in the marker.
    const auto key = "|" + unitName.toLowerCase() + "=";
    if (! marker.contains (key))
        return {};
    const auto stage = marker.fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("|", false, false);
    // The text up to the next pipe is the stage; anything other than nothing or one letter is
    // dropped as no stage.
    return stage.isEmpty() || isStageLetter (stage) ? stage : juce::String();
}

juce::String versionWithStage (const juce::String& version, const juce::String& stage)
{
    return stage.isEmpty() || isStageLetter (stage) ? version + stage : version;
}

VersionParts splitVersionStage (const juce::String& text)
{
    const auto t = text.trim();
    const int n = t.length();
    // A trailing lower-case letter counts as a stage only when a digit precedes it: "1.0.4b" gives
    // {"1.0.4","b"}, while "1.0.4" and "b" keep no stage.
    if (n > 1 && t[n - 1] >= 'a' && t[n - 1] <= 'z' && juce::CharacterFunctions::isDigit (t[n - 2]))
        return { t.dropLastCharacters (1), t.getLastCharacters (1) };
    return { t, {} };
}

bool compareVersions (const juce::String& a, const juce::String& b)
{
    juce::StringArray pa, pb;
    pa.addTokens (a.trim(), ".", "");
    pb.addTokens (b.trim(), ".", "");
    // A part missing from the shorter version counts as 0, so "1.1" equals "1.1.0" and the
    // function returns false for equal versions.
    for (int i = 0; i < std::max (pa.size(), pb.size()); ++i)
    {
        const auto x = i < pa.size() ? leadingNumber (pa[i]) : 0;
        const auto y = i < pb.size() ? leadingNumber (pb[i]) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

bool isNewerVersion (const juce::String& a, const juce::String& b)
{
    const auto va = splitVersionStage (a), vb = splitVersionStage (b);
    // The numbers decide first in both directions; only when neither is greater does the stage
    // decide, so "1.0.4" is newer than "1.0.4z" (1000 against 26).
    if (compareVersions (va.number, vb.number))
        return true;
    if (compareVersions (vb.number, va.number))
        return false;
    return stageRank (va.stage) > stageRank (vb.stage);
}

bool isHttpsUrl (const juce::String& text) { return text.startsWithIgnoreCase ("https://"); }

bool isSafeVersionText (const juce::String& version)
{
    auto p = version.getCharPointer();
    // Tracks whether the last character was a digit: a dot or a letter must follow one, and a
    // letter must also end the text. "1.2a" passes, while "1..2", "1.", ".1" and "" fail.
    bool digitBefore = false;
    for (;;)
    {
        if (p.isEmpty())
            return digitBefore;
        const auto c = p.getAndAdvance();
        if (c >= '0' && c <= '9')
            digitBefore = true;
        else if (c == '.' && digitBefore)
            digitBefore = false;
        else if (c >= 'a' && c <= 'z' && digitBefore)
            return p.isEmpty();
        else
            return false;
    }
}

bool isValidManifestEntry (const juce::String& manifestAddress, const juce::String& version,
                           const juce::String& packageAddress, const juce::String& digest,
                           const juce::String& currentVersion)
{
    // The digest is checked by length only; its characters are compared later against the
    // downloaded file.
    if (version.isEmpty() || packageAddress.isEmpty() || digest.length() != 64)
        return false;
    if (! isHttpsUrl (manifestAddress) || ! isHttpsUrl (packageAddress))
        return false;
    // Host comparison uses hostOf, so a different port or user part makes the two addresses
    // differ; the HTTPS prefix check above ignores case.
    const auto host = hostOf (manifestAddress);
    if (host.isEmpty() || host != hostOf (packageAddress))
        return false;
    return isNewerVersion (version, currentVersion);
}
}  // namespace Wembrix::Standalone

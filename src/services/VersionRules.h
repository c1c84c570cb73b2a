// Version texts and the update manifest's rules: stage letters, numeric comparison, the address
// and digest checks a manifest entry must pass before anything is downloaded.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Standalone
{
struct VersionParts
{
    juce::String number;  // "1.0.4"
    juce::String stage;  // "" or one letter "a".."z"
};

// The stage letter this build carries for a unit ("" in a release build).
juce::String testStageFor (const juce::String& unitName);

// The version followed by the stage when the stage is empty or one letter "a".."z"; else the version.
juce::String versionWithStage (const juce::String& version, const juce::String& stage);

VersionParts splitVersionStage (const juce::String& text);

// True when a is numerically greater than b, part by part ("1.0.10" > "1.0.9"; "1.1" == "1.1.0").
bool compareVersions (const juce::String& a, const juce::String& b);

// Numeric order first, then the stage: none ranks above "z", which ranks above "a".
bool isNewerVersion (const juce::String& a, const juce::String& b);

bool isHttpsUrl (const juce::String& text);

// Digits separated by single dots, optionally one lower-case letter: the only version text that
// may reach a file name, a command line or the user.
bool isSafeVersionText (const juce::String& version);

// The manifest entry rules: version, package address and a 64-character digest present, both
// addresses HTTPS on the same host, and the version newer than the running one.
bool isValidManifestEntry (const juce::String& manifestAddress, const juce::String& version,
                           const juce::String& packageAddress, const juce::String& digest,
                           const juce::String& currentVersion);
}  // namespace Wembrix::Standalone

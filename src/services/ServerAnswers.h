// The one place where the services' outside JSON (the service host's answers, crash report files)
// is turned into values: size and nesting are checked before JUCE's recursive parser sees it.
#pragma once

#include "services/ServiceHttp.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace Wembrix::Standalone
{
// Largest answer text read as JSON; the manifest and report answers are a few hundred bytes.
constexpr size_t maxAnswerBytes = 65536;

// The answer as a JSON value; nothing when it is empty, larger than the cap, nested more deeply
// than any real answer or not JSON.
std::optional<juce::var> parseServerJson (const juce::String& text, size_t capBytes = maxAnswerBytes);

// The update manifest from the server's answer; nothing (and the sentence for the user) when the
// answer is missing, refused, too large, empty or not a JSON object.
std::optional<juce::var> readManifestAnswer (const HttpResult& answer, juce::String& sentence);

// A JSON object (JUCE also counts arrays as objects).
inline bool isJsonObject (const juce::var& v) { return v.getDynamicObject() != nullptr; }

// A text property of an object; empty when missing or not a text.
juce::String textProperty (const juce::var& object, const juce::Identifier& key);

// True only for a JSON object whose "ok" is the boolean true.
bool isAcknowledged (const juce::String& answer);

// The positive integer "id" of a JSON object; 0 for anything else.
int reportIdOf (const juce::String& answer);
}  // namespace Wembrix::Standalone

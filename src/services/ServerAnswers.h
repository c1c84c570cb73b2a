// The services' readers of outside JSON (the service host's answers, crash report files): every
// text goes through the strict JSON gate, with the size cap of its kind, before it is used.
#pragma once

#include "services/ServiceHttp.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace Wembrix::Standalone
{
// The JSON value of outside bytes or text; nothing when the gate refuses it (empty, over the cap,
// not UTF-8, not strict JSON or beyond its limits).
std::optional<juce::var> parseServerJson (const void* data, size_t size, size_t capBytes = (size_t) maxAnswerBytes);
std::optional<juce::var> parseServerJson (const juce::String& text, size_t capBytes = (size_t) maxAnswerBytes);

// The update manifest from the server's answer; nothing (and the sentence for the user) when the
// answer is missing, refused, too large, empty or not a JSON object.
std::optional<juce::var> readManifestAnswer (const HttpResult& answer, juce::String& sentence);

// A JSON object (JUCE also counts arrays as objects).
inline bool isJsonObject (const juce::var& v) { return v.getDynamicObject() != nullptr; }

// A text property of an object; empty when missing or not a text.
juce::String textProperty (const juce::var& object, const juce::Identifier& key);

// True only for a JSON object whose "ok" is the boolean true.
bool isAcknowledged (const juce::MemoryBlock& answer);

// The positive integer "id" of a JSON object; 0 for anything else.
int reportIdOf (const juce::MemoryBlock& answer);
}  // namespace Wembrix::Standalone

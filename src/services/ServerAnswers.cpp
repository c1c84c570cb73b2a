// Server answer parsing.
#include "services/ServerAnswers.h"

#include "shell/OutsideJson.h"

#include <cmath>

namespace Wembrix::Standalone
{
namespace
{
JsonLimits limitsFor (size_t capBytes)
{
    // Only the byte cap differs from the default limits.
    JsonLimits limits;
    limits.maxBytes = capBytes;
    return limits;
}

std::optional<juce::var> acceptedValue (const OutsideJson& parsed)
{
    // A value is handed out only when the gate accepted the text; whatever value a refused parse
    // holds is dropped.
    return parsed.accepted() ? std::optional<juce::var> (parsed.value) : std::nullopt;
}

// The answer as a JSON object, or nothing.
std::optional<juce::var> answerObject (const juce::MemoryBlock& answer)
{
    // Uses the default cap of maxAnswerBytes; by isJsonObject's test, an array also passes.
    auto parsed = parseServerJson (answer.getData(), answer.getSize());
    return parsed && isJsonObject (*parsed) ? parsed : std::nullopt;
}
}  // namespace

std::optional<juce::var> parseServerJson (const void* data, size_t size, size_t capBytes)
{
    return acceptedValue (parseOutsideJson (data, size, limitsFor (capBytes)));
}

std::optional<juce::var> parseServerJson (const juce::String& text, size_t capBytes)
{
    return acceptedValue (parseOutsideJson (text, limitsFor (capBytes)));
}

std::optional<juce::var> readManifestAnswer (const HttpResult& answer, juce::String& sentence)
{
    constexpr const char* noAnswer = "no answer from the update server";
    constexpr const char* notJson = "the update manifest was not JSON";
    // The first failing check sets the sentence: no connection or a timeout, then a status outside
    // 200..299 (for example "the update server answered 404"), then a body cut at the cap
    // (reported as not JSON), then an empty body. On success, sentence is left untouched.
    if (! answer.ok || answer.timedOut)
        sentence = noAnswer;
    else if (! isSuccessStatus (answer.status))
        sentence = "the update server answered " + juce::String (answer.status);
    else if (answer.tooLarge)
        sentence = notJson;
    else if (answer.body.isEmpty())
        sentence = noAnswer;
    else if (auto manifest = answerObject (answer.body))
        return manifest;
    else
        sentence = notJson;
    return std::nullopt;
}

juce::String textProperty (const juce::var& object, const juce::Identifier& key)
{
    const auto& v = object[key];
    // A missing key gives a void var, so it also yields the empty text.
    return v.isString() ? v.toString() : juce::String();
}

bool isAcknowledged (const juce::MemoryBlock& answer)
{
    const auto parsed = answerObject (answer);
    // "ok" must be a real boolean; a 1 or the text "true" does not count.
    return parsed && (*parsed)["ok"].isBool() && (bool) (*parsed)["ok"];
}

int reportIdOf (const juce::MemoryBlock& answer)
{
    const auto parsed = answerObject (answer);
    if (! parsed)
        return 0;
    const auto& id = (*parsed)["id"];
    double value = 0.0;
    // Only integers and whole doubles are taken, then held to 1..2147483647. For example, 42.0
    // gives 42, while 42.5, 0, -3, 3e9 or a text give 0.
    if (id.isInt() || id.isInt64())
        value = (double) (juce::int64) id;
    else if (id.isDouble() && std::floor ((double) id) == (double) id)
        value = (double) id;
    return value >= 1.0 && value <= 2147483647.0 ? (int) value : 0;
}
}  // namespace Wembrix::Standalone

// Server answer parsing.
#include "services/ServerAnswers.h"

#include "services/Utf8Text.h"

#include <cmath>

namespace Wembrix::Standalone
{
namespace
{
// No answer of the service host nests more than a few levels.
constexpr int maxAnswerDepth = 16;

// Whether the text's nesting stays within the limit. JUCE's parser also takes single-quoted
// strings, which no JSON answer holds; a quote of that kind outside a string refuses the text, so
// that no string can hide brackets from the count.
bool nestsWithin (const juce::String& text, int limit)
{
    int depth = 0;
    bool inString = false, escaped = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '\'')
            return false;
        else if ((c == '[' || c == '{') && ++depth > limit)
            return false;
        else if (c == ']' || c == '}')
            depth = std::max (0, depth - 1);
    }
    return true;
}
}  // namespace

std::optional<juce::var> parseServerJson (const juce::String& text, size_t capBytes)
{
    const auto bytes = text.getNumBytesAsUTF8();
    if (bytes == 0 || bytes > capBytes || ! nestsWithin (text, maxAnswerDepth))
        return std::nullopt;
    juce::var parsed;
    if (juce::JSON::parse (text, parsed).failed())
        return std::nullopt;
    return parsed;
}

std::optional<juce::var> readManifestAnswer (const HttpResult& answer, juce::String& sentence)
{
    constexpr const char* noAnswer = "no answer from the update server";
    constexpr const char* notJson = "the update manifest was not JSON";
    if (! answer.ok || answer.timedOut)
        sentence = noAnswer;
    else if (! isSuccessStatus (answer.status))
        sentence = "the update server answered " + juce::String (answer.status);
    else if (answer.tooLarge)
        sentence = notJson;
    else if (answer.body.isEmpty())
        sentence = noAnswer;
    else if (! isWellFormedUtf8 (answer.body.getData(), answer.body.getSize()))
        sentence = notJson;
    else if (const auto text = answer.bodyText(); text.isEmpty())
        sentence = noAnswer;
    else if (auto parsed = parseServerJson (text); parsed && isJsonObject (*parsed))
        return parsed;
    else
        sentence = notJson;
    return std::nullopt;
}

juce::String textProperty (const juce::var& object, const juce::Identifier& key)
{
    const auto& v = object[key];
    return v.isString() ? v.toString() : juce::String();
}

bool isAcknowledged (const juce::String& answer)
{
    const auto parsed = parseServerJson (answer);
    if (! parsed || ! isJsonObject (*parsed))
        return false;
    const auto& ok = (*parsed)["ok"];
    return ok.isBool() && (bool) ok;
}

int reportIdOf (const juce::String& answer)
{
    const auto parsed = parseServerJson (answer);
    if (! parsed || ! isJsonObject (*parsed))
        return 0;
    const auto& id = (*parsed)["id"];
    double value = 0.0;
    if (id.isInt() || id.isInt64())
        value = (double) (juce::int64) id;
    else if (id.isDouble() && std::floor ((double) id) == (double) id)
        value = (double) id;
    return value >= 1.0 && value <= 2147483647.0 ? (int) value : 0;
}
}  // namespace Wembrix::Standalone

// Crash report summaries.
#include "services/CrashSummary.h"

#include "services/ServerAnswers.h"

#include <cmath>

namespace Wembrix::Standalone
{
namespace
{
// The most frames listed from either format; lines beyond the 25th matching frame are ignored.
constexpr int maxFrames = 25;
// A crash report file is at most 4 MiB; its JSON is read with that cap.
constexpr size_t maxReportBytes = 4 * 1024 * 1024;

// The value as text: JSON reports carry some fields as numbers.
juce::String textOf (const juce::var& v)
{
    // Only scalars give text: numbers become their text (12 becomes "12"), while objects, arrays
    // and missing values give an empty string.
    return v.isVoid() || v.isUndefined() || v.isObject() || v.isArray() ? juce::String() : v.toString();
}

// An image index as a number; -1 when missing or not a whole number in range.
int imageIndexOf (const juce::var& v)
{
    if (! (v.isInt() || v.isInt64() || v.isDouble()))
        return -1;
    const double d = (double) v;
    // 3.0 gives 3, while 2.5, -1 or 1e9 give -1; the upper bound keeps the cast to int in range.
    return d >= 0.0 && d < 1.0e9 && d == std::floor (d) ? (int) d : -1;
}

bool isBlank (juce::juce_wchar c) { return juce::CharacterFunctions::isWhitespace (c); }

// The module name stands as a whole word in the line, followed by white space and an address.
bool isFrameLine (const juce::String& line, const juce::String& moduleName)
{
    // Every occurrence is tried, because the first one may sit inside a longer word while a later
    // one stands alone.
    for (int from = line.indexOf (moduleName); from >= 0; from = line.indexOf (from + 1, moduleName))
    {
        const int end = from + moduleName.length();
        // With module "Foo", "xFoo 0x1" fails here, "Foo.so 0x1" fails the next check because '.'
        // follows, and "3  Foo  0x1000" is accepted.
        if (from > 0 && ! isBlank (line[from - 1]))
            continue;
        // A module name at the very end of the line has no address after it, so that occurrence is
        // rejected.
        if (end >= line.length() || ! isBlank (line[end]))
            continue;
        if (line.substring (end).trimStart().startsWith ("0x"))
            return true;
    }
    return false;
}
}  // namespace

CrashSummary summariseCrashText (const juce::String& text, const juce::String& moduleName)
{
    CrashSummary summary;
    // Quick rejection: with no module name, or no mention of it anywhere, the result is an empty
    // summary with valid false.
    if (moduleName.isEmpty() || ! text.contains (moduleName))
        return summary;

    int frameCount = 0;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // The text after the first colon; only the header-field branches below use it.
        const auto after = line.fromFirstOccurrenceOf (":", false, false);
        if (line.startsWith ("OS Version:"))
            summary.os = after.trim();
        else if (line.startsWith ("Process:"))
            summary.host = after.upToFirstOccurrenceOf ("[", false, false).trim();
        else if (line.startsWith ("Exception Type:"))
            summary.exception = after.trim();
        else if (line.startsWith ("Code Type:"))
            summary.arch = after.trim();

        // The frame test runs on every line, independently of the header branches, so a header
        // line can also count as a frame if it matches.
        if (frameCount < maxFrames && isFrameLine (line, moduleName))
        {
            summary.frames << line.trim() << "\n";
            ++frameCount;
        }
    }
    // The summary is valid only when at least one line names the module followed by an address.
    summary.valid = frameCount > 0;
    return summary;
}

CrashSummary summariseIpsReport (const juce::String& text, const juce::String& moduleName)
{
    // The header is the first line; text with no line feed at all gives an empty, invalid summary.
    const int lineEnd = text.indexOfChar ('\n');
    if (lineEnd < 0)
        return {};
    const auto header = parseServerJson (text.substring (0, lineEnd), maxReportBytes);
    const auto body = parseServerJson (text.substring (lineEnd + 1), maxReportBytes);
    // When the body does not parse, the whole text, header line included, goes to the plain-text
    // reader.
    if (! body)
        return summariseCrashText (text, moduleName);

    CrashSummary summary;
    // The header's os_version is preferred; the body's osVersion.train is used only when the
    // header is missing or gives empty text.
    if (header)
        summary.os = textOf ((*header)["os_version"]);
    if (summary.os.isEmpty())
        summary.os = textOf ((*body)["osVersion"]["train"]);
    summary.host = textOf ((*body)["procName"]);
    summary.arch = textOf ((*body)["cpuType"]);
    const auto& exception = (*body)["exception"];
    summary.exception = textOf (exception["type"]);
    // With type "EXC_BAD_ACCESS" and signal "SIGSEGV" the result is "EXC_BAD_ACCESS (SIGSEGV)";
    // without a signal the type stands alone.
    if (const auto signal = textOf (exception["signal"]); signal.isNotEmpty())
        summary.exception << " (" << signal << ")";

    const auto& images = (*body)["usedImages"];
    const auto& threads = (*body)["threads"];
    if (! threads.isArray())
        return summary;
    for (const auto& thread : *threads.getArray())
    {
        // Only a thread whose "triggered" is the boolean true is used; a string or number there
        // does not count.
        if (! (thread["triggered"].isBool() && (bool) thread["triggered"]))
            continue;
        const auto& frames = thread["frames"];
        if (frames.isArray())
        {
            const int count = std::min (frames.size(), maxFrames);
            for (int j = 0; j < count; ++j)
            {
                const auto& frame = frames[j];
                const auto index = imageIndexOf (frame["imageIndex"]);
                juce::String image;
                if (images.isArray() && index >= 0 && index < images.size())
                    image = textOf (images[(int) index]["name"]);
                auto location = textOf (frame["symbol"]);
                // A frame without a symbol is shown by its offset in the image, for example
                // "+1234".
                if (location.isEmpty())
                    location = "+" + textOf (frame["imageOffset"]);
                // Each frame line is its position, the image name and the location, separated by
                // two spaces; the image is empty when its index is missing or out of range.
                summary.frames << juce::String (j) << "  " << image << "  " << location << "\n";
                // The summary becomes valid when the image name of any listed frame equals the
                // module name exactly.
                summary.valid = summary.valid || image == moduleName;
            }
        }
        // The loop stops after the first triggered thread, even when that thread has no frame
        // array.
        break;
    }
    return summary;
}
}  // namespace Wembrix::Standalone

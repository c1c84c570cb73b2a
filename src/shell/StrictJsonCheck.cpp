// The strict JSON check: one pass over the bytes with an explicit stack of open containers.
#include "shell/StrictJsonCheck.h"

#include "shell/Utf8Sequence.h"

#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Wembrix::Standalone
{
namespace
{
using Byte = unsigned char;

constexpr int maxIntegerDigits = 18;  // JUCE sums them in a signed 64-bit integer
constexpr int maxExponentDigits = 6;  // and the exponent in an int

bool isSpace (Byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit (Byte c) { return c >= '0' && c <= '9'; }

int hexValue (Byte c)
{
    if (isDigit (c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Walks the bytes once with p as the cursor; refused keeps the first refusal so the bool helpers
// below can report it through result().
class Scanner
{
public:
    Scanner (const char* text, size_t size, const JsonLimits& l)
        : start ((const Byte*) text), p (start), end (start + size), limits (l)
    {
    }

    JsonCheck run()
    {
        if ((size_t) (end - start) > limits.maxBytes)
            return refuse (JsonRefusal::tooLarge);

        // What the grammar allows at the current place; nothing means the top-level container has
        // closed and only white space may follow.
        enum class Next
        {
            value,
            valueOrClose,
            key,
            keyOrClose,
            colon,
            commaOrClose,
            nothing
        };
        // One open container: whether it is an object, and how many keys it has had so far.
        struct Open
        {
            bool object;
            int keys;
        };
        std::vector<Open> open;
        // Views into the input bytes, so names compare in their raw escaped form, and a name
        // repeated in any object counts once.
        std::unordered_set<std::string_view> names;
        int values = 0;
        auto next = Next::value;

        auto close = [&]
        {
            ++p;
            open.pop_back();
            next = open.empty() ? Next::nothing : Next::commaOrClose;
        };

        for (;;)
        {
            while (p < end && isSpace (*p))
                ++p;
            if (p == end)
                break;
            const Byte c = *p;
            switch (next)
            {
                // Right after '[' an array may close at once; otherwise a value is required, so a
                // trailing comma as in [1,] fails in scalar.
                case Next::valueOrClose:
                    if (c == ']')
                    {
                        close();
                        break;
                    }
                    [[fallthrough]];
                case Next::value:
                    // Containers count as values too, and each is counted before it is read.
                    if (++values > limits.maxValues)
                        return refuse (JsonRefusal::tooManyValues);
                    if (c == '{' || c == '[')
                    {
                        // open holds the containers around this one, so at most maxDepth may nest.
                        if ((int) open.size() >= limits.maxDepth)
                            return refuse (JsonRefusal::tooDeep);
                        open.push_back ({ c == '{', 0 });
                        ++p;
                        next = c == '{' ? Next::keyOrClose : Next::valueOrClose;
                        break;
                    }
                    // A top-level value must be a container; a byte that would start a scalar is
                    // reported as notContainer. The c != 0 test is needed because strchr also
                    // matches the string's terminating zero.
                    if (open.empty())
                        return refuse (c != 0 && std::strchr ("\"-0123456789tfn", c) != nullptr
                                           ? JsonRefusal::notContainer
                                           : JsonRefusal::notStrictJson);
                    // The helpers have already recorded why and where through fail.
                    if (! scalar())
                        return result();
                    next = Next::commaOrClose;
                    break;
                case Next::keyOrClose:
                    if (c == '}')
                    {
                        close();
                        break;
                    }
                    [[fallthrough]];
                case Next::key:
                {
                    if (c != '"')
                        return refuse (JsonRefusal::notStrictJson);
                    // Counted before the key is read, so a repeated key still counts against this
                    // object's limit.
                    if (++open.back().keys > limits.maxKeysPerObject)
                        return refuse (JsonRefusal::tooManyKeys);
                    const auto* name = p + 1;
                    if (! string())
                        return result();
                    // p is now past the closing quote, so the name runs from the byte after the
                    // opening quote to the byte before p.
                    names.emplace ((const char*) name, (size_t) (p - 1 - name));
                    // Only a name not seen before grows the set.
                    if ((int) names.size() > limits.maxKeyNames)
                        return refuse (JsonRefusal::tooManyKeyNames);
                    next = Next::colon;
                    break;
                }
                case Next::colon:
                    if (c != ':')
                        return refuse (JsonRefusal::notStrictJson);
                    ++p;
                    next = Next::value;
                    break;
                case Next::commaOrClose:
                    if (c == ',')
                    {
                        ++p;
                        // After a comma a close is not allowed: an object needs another key, an
                        // array another value.
                        next = open.back().object ? Next::key : Next::value;
                    }
                    else if (c == (open.back().object ? '}' : ']'))
                        close();
                    else
                        return refuse (JsonRefusal::notStrictJson);
                    break;
                case Next::nothing: return refuse (JsonRefusal::notStrictJson);  // text after the document
            }
        }

        // Reaching the end is success only once the outer container has closed; white space alone
        // is empty, and text cut short, such as {"a":1, is refused at its end.
        if (next == Next::nothing)
            return {};
        return refuse (values == 0 ? JsonRefusal::empty : JsonRefusal::notStrictJson);
    }

private:
    const Byte* const start;
    const Byte* p;
    const Byte* const end;
    const JsonLimits& limits;
    JsonCheck refused;

    // The offset is the cursor's place when refused, counted from the start of the text.
    JsonCheck refuse (JsonRefusal why)
    {
        refused = { why, (size_t) (p - start) };
        return refused;
    }
    JsonCheck result() const { return refused; }
    bool fail (JsonRefusal why)
    {
        refuse (why);
        return false;
    }

    bool scalar()
    {
        switch (*p)
        {
            case '"': return string();
            case 't': return word ("true");
            case 'f': return word ("false");
            case 'n': return word ("null");
            // A number may start with a digit or a minus sign; any other byte cannot begin a
            // value.
            default: return isDigit (*p) || *p == '-' ? number() : fail (JsonRefusal::notStrictJson);
        }
    }

    bool word (const char* w)
    {
        const auto n = std::strlen (w);
        if ((size_t) (end - p) < n || std::memcmp (p, w, n) != 0)
            return fail (JsonRefusal::notStrictJson);
        p += n;
        return true;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool number()
    {
        if (*p == '-')
            ++p;
        if (p == end || ! isDigit (*p))
            return fail (JsonRefusal::notStrictJson);
        // A leading zero ends the integer part, so in 01 the 1 is left over and later refused
        // where a comma or close was expected.
        if (*p == '0')
            ++p;
        else if (digits() > maxIntegerDigits)
            return fail (JsonRefusal::numberTooLong);
        if (p < end && *p == '.')
        {
            ++p;
            if (digits() == 0)
                return fail (JsonRefusal::notStrictJson);
        }
        if (p < end && (*p == 'e' || *p == 'E'))
        {
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || ! isDigit (*p))
                return fail (JsonRefusal::notStrictJson);
            // Leading zeros in the exponent are skipped before counting, so 1e0000001 has one
            // exponent digit.
            while (p < end && *p == '0')
                ++p;
            if (digits() > maxExponentDigits)
                return fail (JsonRefusal::numberTooLong);
        }
        return true;
    }

    int digits()
    {
        const auto* first = p;
        while (p < end && isDigit (*p))
            ++p;
        return (int) (p - first);
    }

    // From the opening quote to just past the closing one.
    bool string()
    {
        ++p;
        for (;;)
        {
            if (p == end)
                return fail (JsonRefusal::notStrictJson);
            const Byte c = *p;
            if (c == '"')
            {
                ++p;
                return true;
            }
            if (c < 0x20)
                return fail (JsonRefusal::notStrictJson);  // control characters, zero bytes among them
            if (c == '\\')
            {
                if (! escape())
                    return false;
            }
            else if (c >= 0x80)
            {
                if (! utf8Sequence())
                    return false;
            }
            else
                ++p;
        }
    }

    bool escape()
    {
        // Needs the backslash and the byte after it.
        if (end - p < 2)
            return fail (JsonRefusal::notStrictJson);
        switch (p[1])
        {
            case '"':
            case '\\':
            case '/':
            case 'a':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't': p += 2; return true;
            case 'u': break;
            default: return fail (JsonRefusal::notStrictJson);
        }

        const int unit = unicodeEscape (p);
        if (unit < 0)
            return fail (JsonRefusal::notStrictJson);
        if (unit == 0)
            return fail (JsonRefusal::nulCharacter);
        if (unit >= 0xdc00 && unit <= 0xdfff)
            return fail (JsonRefusal::unpairedSurrogate);
        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            const int low = unicodeEscape (p + 6);
            if (low < 0xdc00 || low > 0xdfff)
                return fail (JsonRefusal::unpairedSurrogate);
            p += 6;
        }
        p += 6;
        return true;
    }

    // The code unit of a \uXXXX escape at e; -1 when there is none.
    int unicodeEscape (const Byte* e) const
    {
        if (end - e < 6 || e[0] != '\\' || e[1] != 'u')
            return -1;
        int unit = 0;
        for (int i = 2; i < 6; ++i)
        {
            const int h = hexValue (e[i]);
            if (h < 0)
                return -1;
            unit = unit * 16 + h;
        }
        return unit;
    }

    // One well-formed multi-byte UTF-8 character.
    bool utf8Sequence()
    {
        uint32_t code;
        const int n = utf8SequenceLength (p, end, code);
        // Bytes that the sequence helper does not take as one character of two or more bytes are
        // refused as not UTF-8.
        if (n < 2)
            return fail (JsonRefusal::notUtf8);
        p += n;
        return true;
    }
};
}  // namespace

JsonCheck checkStrictJson (const char* text, size_t size, const JsonLimits& limits)
{
    // Null text is refused as empty at offset 0, whatever size says.
    if (text == nullptr)
        return { JsonRefusal::empty, 0 };
    return Scanner (text, size, limits).run();
}
}  // namespace Wembrix::Standalone

// Locale-free number text.
#include "services/PlainNumbers.h"

#include <charconv>

namespace Wembrix::Hushwarden
{
std::string fixedText (double value, int decimals)
{
    char buffer[400];  // the widest double in fixed notation with a few decimals
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string (buffer, result.ptr) : std::string ("0");
}
}  // namespace Wembrix::Hushwarden

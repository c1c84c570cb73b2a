// Numbers for diagnostic files, written the same whatever C locale the host has set: a point for
// the decimals, never a comma.
#pragma once

#include <string>

namespace Wembrix::Hushwarden
{
// value with exactly `decimals` digits after the point, as printf's "%.Nf" in the C locale.
std::string fixedText (double value, int decimals);
}  // namespace Wembrix::Hushwarden

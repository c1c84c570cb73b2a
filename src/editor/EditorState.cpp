// View state helpers.
#include "editor/EditorState.h"

namespace Wembrix::Hushwarden
{
// Row and slope values start at rowUnset, while knob values keep the default -1; both mark a value
// not yet shown.
StripShown::StripShown()
{
    for (auto& v : row)
        v.shown = rowUnset;
    for (auto& v : slope)
        v.shown = rowUnset;
}

// A start of 0 or more marks a running glide, in any of the three groups.
bool StripShown::anyGlide() const
{
    for (const auto& v : knob)
        if (v.start >= 0.0)
            return true;
    for (const auto& v : row)
        if (v.start >= 0.0)
            return true;
    for (const auto& v : slope)
        if (v.start >= 0.0)
            return true;
    return false;
}
}  // namespace Wembrix::Hushwarden

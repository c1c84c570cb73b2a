// The width-to-SHARPNESS mapping, in single precision throughout.
#include "presets/DetailWidth.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
float widthToDetail (float width)
{
    const float a = std::clamp (width, 0.01f, 0.9f);
    if (a >= 0.237f)
        return std::clamp ((0.9f - a) / 0.78f, 0.0f, 0.85f);
    // Below the narrowest engine width the scale is logarithmic, reaching 1 at 0.01.
    const float below = 0.85f + 0.14999998f * std::log (a / 0.237f) / std::log (0.042194095f);
    return std::clamp (below, 0.85f, 1.0f);
}
} // namespace Wembrix::DSP

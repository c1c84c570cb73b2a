// Number conversions of JSON values from outside input that never overflow: integers are clamped
// to the 32-bit range, and NaN or infinities fall back.
#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace Wembrix::DSP
{
inline int jsonInt (const juce::var& v, int fallback)
{
    if (v.isInt() || v.isBool())
        return (int) v;
    if (v.isInt64() || v.isDouble() || v.isString())
    {
        const double d = v.isString() ? v.toString().getDoubleValue() : (double) v;
        if (! std::isfinite (d))
            return fallback;
        return (int) std::clamp (std::trunc (d), -2147483648.0, 2147483647.0);
    }
    return fallback;
}

inline int jsonIntProperty (const juce::var& object, const juce::Identifier& key, int fallback)
{
    auto* o = object.getDynamicObject();
    return o != nullptr && o->hasProperty (key) ? jsonInt (o->getProperty (key), fallback) : fallback;
}
} // namespace Wembrix::DSP

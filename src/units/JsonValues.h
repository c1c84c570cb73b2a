// Conversions of JSON values from outside input: integers that never overflow (clamped to the
// 32-bit range, NaN or infinities fall back) and names matched to their index.
#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <initializer_list>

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
// Index of the first name equal to the text ignoring case; 0 when none is.
inline int indexIgnoringCase (const juce::String& text, std::initializer_list<const char*> names)
{
    int i = 0;
    for (const auto* name : names)
    {
        if (text.equalsIgnoreCase (name))
            return i;
        ++i;
    }
    return 0;
}
}  // namespace Wembrix::DSP

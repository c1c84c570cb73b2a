// Conversions of JSON values from outside input: integers that never overflow (clamped to the
// 32-bit range, NaN falls back), floats that stay finite and names matched to their index; and the
// other way, floats as numbers a JSON text can hold.
#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace Wembrix::DSP
{
inline int jsonInt (const juce::var& v, int fallback)
{
    if (v.isInt() || v.isBool())
        return (int) v;
    if (v.isInt64() || v.isDouble() || v.isString())
    {
        const double d = v.isString() ? v.toString().getDoubleValue() : (double) v;
        if (std::isnan (d))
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

// A number narrowed to float. Beyond the float range (1e400 reads as infinite) it saturates, so
// that a clamp gives its range's end; NaN gives the fallback.
inline float jsonFloat (const juce::var& v, float fallback)
{
    const double d = (double) v;
    constexpr double largest = std::numeric_limits<float>::max();
    return std::isnan (d) ? fallback : (float) std::clamp (d, -largest, largest);
}

// A number property narrowed to float as above; the fallback when missing.
inline float jsonFloatProperty (const juce::var& object, const juce::Identifier& key, float fallback)
{
    auto* o = object.getDynamicObject();
    return o != nullptr && o->hasProperty (key) ? jsonFloat (o->getProperty (key), fallback) : fallback;
}

// A number property narrowed to float; the fallback when missing, not finite or beyond the range
// (EQ bands keep their default for such a value).
inline float jsonFiniteFloatProperty (const juce::var& object, const juce::Identifier& key, float fallback)
{
    auto* o = object.getDynamicObject();
    if (o == nullptr || ! o->hasProperty (key))
        return fallback;
    const double d = (double) o->getProperty (key);
    return std::isfinite (d) && std::abs (d) <= std::numeric_limits<float>::max() ? (float) d : fallback;
}

// A float as a JSON number: widened to double, NaN and infinities written as 0 (JSON has none).
inline double jsonNumber (float v) { return std::isfinite (v) ? (double) v : 0.0; }

// Index of the first name equal to the text ignoring case; 0 when none is.
inline int indexIgnoringCase (const juce::String& text, std::span<const char* const> names)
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

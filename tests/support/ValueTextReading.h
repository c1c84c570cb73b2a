// Reads a value text back into its number in the base unit of its law, with the step of its last
// digit, so that texts written in different words and units (1000ms, 1.00 S) compare as values.
#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace Wembrix::Testing
{
struct ShownValue
{
    bool valid = false;  // false for a word ("NEVER", "OFF", "LINKED")
    double value = 0.0;  // in Hz, ms, dB, percent or octaves
    double step = 1.0;  // one unit of the last digit shown, in the same unit
};

inline ShownValue readValueText (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    const auto number = t.initialSectionContainingOnly ("+-0123456789.");
    if (number.isEmpty() || ! number.containsAnyOf ("0123456789"))
        return {};
    const auto unit = t.substring (number.length()).trim();
    double scale = 1.0;
    if (unit == "khz" || unit == "k")
        scale = 1000.0;
    else if (unit == "s")
        scale = 1000.0;
    const int point = number.indexOfChar ('.');
    const int digits = point < 0 ? 0 : number.length() - point - 1;
    return { true, number.getDoubleValue() * scale, std::pow (10.0, -digits) * scale };
}
}  // namespace Wembrix::Testing

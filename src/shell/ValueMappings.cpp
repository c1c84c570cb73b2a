// Value mappings, texts and curves shared by parameters, presets, state, editor and picture.
#include "shell/ValueMappings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Limits a value to lo..hi; NaN becomes lo, so no NaN leaves a mapping.
float limit (float x, float lo, float hi) { return x >= lo ? (x <= hi ? x : hi) : lo; }
double limit (double x, double lo, double hi) { return x >= lo ? (x <= hi ? x : hi) : lo; }
float clamp01 (float x) { return limit (x, 0.0f, 1.0f); }

// Natural log of 8, the factor per half knob of the lower release law: 60 ms sits at 0.5 and 480
// ms at 1.
constexpr double ln8 = 2.0794415416798357;
constexpr double releaseKnee = 0.16970562748477142;  // 0.06 sqrt 8: 169.7 ms at 0.75

// Writes a plus before n once n reaches plusFrom; with plusFrom 1, zero stays unsigned: 0 gives
// "0", 5 gives "+5".
juce::String signedInt (int n, int plusFrom) { return (n >= plusFrom ? "+" : "") + juce::String (n); }

// The words a macro text is written in: the host's short ones, or the editor's upper-case ones
// set off by a blank. The numbers are the same; the editor also turns to seconds from 999.5 ms,
// where the host still writes 1000ms.
struct MacroWords
{
    const char* percent;
    const char* decibels;
    const char* milliseconds;
    const char* seconds;
    const char* even;
    float secondsFromMs;
};
constexpr MacroWords hostWords { "%", "dB", "ms", "s", "even", 1000.0f };
constexpr MacroWords editorWords { " %", " DB", " MS", " S", "EVEN", 999.5f };

juce::String timeText (float ms, const MacroWords& words)
{
    if (ms >= words.secondsFromMs)
        return fixedText (ms / 1000.0f, 2) + words.seconds;
    // Below 10 ms one decimal is kept ("2.0ms"); from 10 ms the value rounds to whole
    // milliseconds, halves to even, so 12.5 gives "12ms".
    if (ms < 10.0f)
        return fixedText (ms, 1) + words.milliseconds;
    return juce::String (nearestEven (ms)) + words.milliseconds;
}

// A macro's value in the given words: one law for the host's texts and the editor's.
juce::String macroValueText (int macro, float value, const MacroWords& words)
{
    const float d = clamp01 (value);
    switch (macro)
    {
        case 6: return juce::String (nearestEven (-normalizedToCeilingDb (value))) + words.decibels;
        case 7:
            // An exactly unit focus reads as the even word; otherwise the distance from the middle
            // shows as a signed percent, d 0.75 giving +50 and 0.2 giving -60.
            if (focusFromNormalized (value) == 1.0f)
                return words.even;
            return signedInt (nearestEven ((d - 0.5f) * 200.0f), 1) + words.percent;
        case 8: return timeText (attackSecondsFromNormalized (d) * 1000.0f, words);
        case 9: return timeText (releaseTimeFromNormalized (value) * 1000.0f, words);
        default: return juce::String (macroPercent (macro, value)) + words.percent;
    }
}

const char* stereoModeWord (float value)
{
    // Three choices over 0..1: LINK below 1/2.99, then SPLIT, and MID-SIDE from 2/2.99 (about
    // 0.669); NaN limits to -1 and reads LINK, and values past 1 stay on MID-SIDE.
    const int i = (int) limit (value * 2.99f, -1.0f, 3.0f);
    return i <= 0 ? "LINK" : (i == 1 ? "SPLIT" : "MID-SIDE");
}

// HARD from 1/1.99 (about 0.5025) up: 0.5 gives 0.995, which truncates to 0 and reads SOFT.
bool hardMode (float value) { return (int) limit (value * 1.99f, -1.0f, 2.0f) > 0; }

double readNumberKeeping (const juce::String& text, const char* allowed)
{
    return text.retainCharacters (allowed).getDoubleValue();
}

// One flag per thread, so a legacy preset load on one thread leaves the mapping of every other
// thread as it was.
thread_local uint8_t legacyFlag = 0;
}  // namespace

int nearestEven (double x)
{
    if (! std::isfinite (x))
        return 0;
    // The limit keeps the floor within int range for the cast below; infinities and NaN have
    // already returned 0.
    x = limit (x, -2147483000.0, 2147483000.0);
    const double lower = std::floor (x);
    const double diff = x - lower;
    auto n = (int) lower;
    // Rounds up past the half, and on an exact half only from an odd floor: 2.5 gives 2, 3.5 gives
    // 4, and -0.5 (floor -1, odd) gives 0.
    if (diff > 0.5 || (diff == 0.5 && (n % 2) != 0))
        ++n;
    return n;
}

juce::String fixedText (double x, int digits)
{
    if (! std::isfinite (x))
        x = 0.0;
    char buffer[64];
    // std::to_chars ignores the locale, so the decimal point is always '.'; non-finite input was
    // turned into 0 above.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), x, std::chars_format::fixed, digits);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

int wholePercent (float x) { return nearestEven (x * 100.0f); }

float workBandHzToNormalized (float hz)
{
    // Logarithmic over 40 Hz..16 kHz, a factor of 400: 800 Hz, twenty times 40, sits at 0.5.
    return clamp01 (std::log (limit (hz, 40.0f, 16000.0f) / 40.0f) / std::log (400.0f));
}

float workBandAmountToNormalized (float dB)
{
    // Linear in dB from -24 (0) to the largest amount (1); 0 dB sits near 0.351.
    return clamp01 ((limit (dB, -24.0f, workBandMaxAmountDb) + 24.0f) / (workBandMaxAmountDb + 24.0f));
}

float workBandWidthToNormalized (float octaves)
{
    // Logarithmic over 0.1..3 octaves, a factor of 30: about 0.548 octaves sits at 0.5.
    return clamp01 (std::log (limit (octaves, 0.1f, 3.0f) / 0.1f) / std::log (30.0f));
}

float workBandHzFromNormalized (float v) { return 40.0f * std::pow (400.0f, clamp01 (v)); }
float workBandAmountFromNormalized (float v) { return (workBandMaxAmountDb + 24.0f) * clamp01 (v) - 24.0f; }
float workBandWidthFromNormalized (float v) { return 0.1f * std::pow (30.0f, clamp01 (v)); }

float amountDbToWeight (float dB)
{
    // -23.95 dB and lower, and NaN, give weight -1, the band that never acts; amountText shows the
    // same cut-off as NEVER.
    if (! (dB > -23.95f))
        return -1.0f;
    if (dB >= 0.0f)
        return limit ((std::exp2 (std::min (dB, workBandMaxAmountDb) / 12.0f) - 1.0f) / 1.5f, 0.0f, 8.0f);
    // Cuts map to 2^(dB/12) - 1 without the scale, so -12 dB gives -0.5.
    return limit (std::exp2 (dB / 12.0f) - 1.0f, -1.0f, 0.0f);
}

float weightToAmountDb (float weight)
{
    // Inverse of amountDbToWeight: weight 8 gives 12 log2 13, the largest amount, and larger
    // weights are held there.
    if (weight >= 0.0f)
        return 12.0f * std::log2 (std::min (weight, 8.0f) * 1.5f + 1.0f);
    // Weights of -1 and below, and NaN, come back as the floor of -24 dB.
    if (! (weight > -1.0f))
        return -24.0f;
    return std::max (12.0f * std::log2 (weight + 1.0f), -24.0f);
}

float attackMsToNormalized (double ms)
{
    if (std::isnan (ms))
        ms = 0.0;
    // 2 ms sits at 0.5, with a factor of 25 per half knob: 0.08 ms maps to 0 and 50 ms to 1. The
    // 1e-9 floor keeps the log finite for zero or negative times, which then limit to 0.
    const double v = 0.5 + 0.5 * std::log (std::max (ms * 0.001 / 0.002, 1e-9)) / std::log (25.0);
    return (float) limit (v, 0.0, 1.0);
}

float releaseMsToNormalized (double ms)
{
    if (std::isnan (ms))
        ms = 0.0;
    const double s = ms * 0.001;
    double v;
    // The lower law reaches 0.75 exactly at the knee; past it a second law covers the top quarter,
    // unless the legacy flag keeps the lower law, which ends at 480 ms.
    if (ms <= 1000.0 * releaseKnee || legacyMappingFlag() != 0)
    {
        v = 0.5 + 0.5 * std::log (std::max (s / 0.06, 1e-9)) / ln8;
    }
    else
    {
        // The upper law solves ln(s / knee) = a2 u + f u^2 for u = v - 0.75: a2 equals the lower
        // law's slope at the knee, and f makes u 0.25 (v 1) land on 2 s.
        const double a2 = 2.0 * ln8;
        const double f = 16.0 * (std::log (2.0 / releaseKnee) - a2 / 4.0);
        const double g = std::log (s / releaseKnee);
        // Positive root of that quadratic; above the knee g is positive, so the max only guards
        // the square root.
        v = 0.75 + (std::sqrt (std::max (0.0, a2 * a2 + 4.0 * f * g)) - a2) / (2.0 * f);
    }
    return (float) limit (v, 0.0, 1.0);
}

// Only macro 2 is shown turned, as 1 - x limited to 0..1; other macros pass through unchanged.
float displayValue (int macro, float value) { return macro == 2 ? 1.0f - clamp01 (value) : value; }
float invertedUnitRange (float value) { return 1.0f - clamp01 (value); }

juce::String stereoModeName (const char* modeWord)
{
    // A missing word reads as the linked mode; only LINK and SPLIT are renamed, and any other word
    // passes through.
    if (modeWord == nullptr)
        return "LINKED";
    const juce::String word (modeWord);
    if (word == "LINK")
        return "LINKED";
    if (word == "SPLIT")
        return "LEFT-RIGHT";
    return word;
}

juce::String hushwardenMacroText (int macro, float value)
{
    if (macro == 4)
        return stereoModeName (stereoModeWord (value));
    if (macro == 10)
        return hardMode (value) ? "HARD" : "SOFT";
    return unitValueText (macro, value);
}

juce::String macroTimeText (float ms) { return timeText (ms, hostWords); }

int macroPercent (int macro, float value) { return wholePercent (displayValue (macro, clamp01 (value))); }

juce::String unitValueText (int macro, float value) { return macroValueText (macro, value, hostWords); }

juce::String trimText (float dB) { return (dB >= 0.0f ? "+" : "") + fixedText (dB, 1) + " dB"; }

juce::String tiltPercentText (float tilt)
{
    const int n = wholePercent (tilt);
    // Zero percent reads OFF and other values carry a sign: 0.25 gives "+25 %", -0.4 gives "-40
    // %".
    return n == 0 ? juce::String ("OFF") : signedInt (n, 1) + " %";
}

juce::String eqScaleText (float v)
{
    // Two slopes meet at 0.5 (100%), the lower one twice as steep: 0 shows -100%, 0.25 shows 0%
    // and 1 shows 200%. Values past 1 stay at 200% and negatives at -100%.
    if (v < 0.0f)
        return "-100%";
    const float x = std::min (v, 1.0f);
    const float g = (x - 0.5f) * (v >= 0.5f ? 2.0f : 4.0f);
    return juce::String (nearestEven ((g + 1.0f) * 100.0f)) + "%";
}

juce::String frequencyText (float hz)
{
    if (hz >= 1000.0f)
        return fixedText (hz / 1000.0f, 2) + " kHz";
    return juce::String (nearestEven (hz)) + " Hz";
}

juce::String amountText (float dB)
{
    if (! (dB > -23.95f))
        return "NEVER";
    return (dB >= 0.0f ? "+" : "") + fixedText (dB, 1) + " dB";
}

juce::String workBandFrequencyText (float v) { return frequencyText (workBandHzFromNormalized (v)); }
juce::String workBandAmountText (float v) { return amountText (workBandAmountFromNormalized (v)); }
juce::String octavesText (float octaves) { return fixedText (octaves, 2) + " oct"; }
juce::String workBandWidthText (float v) { return octavesText (workBandWidthFromNormalized (v)); }

float workBandFrequencyFromText (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    double hz = readNumberKeeping (lower, "0123456789.");
    // Any k, as in "2.5 kHz", multiplies by 1000. Minus signs are not kept, and text without
    // digits reads 0, which the limit raises to 40 Hz.
    if (lower.containsChar ('k'))
        hz *= 1000.0;
    return workBandHzToNormalized ((float) limit (hz, 40.0, 16000.0));
}

float workBandAmountFromText (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    // "never" anywhere in the text reads as the -24 dB floor, which maps to 0.
    const double dB = lower.contains ("never") ? -24.0 : readNumberKeeping (lower, "0123456789.-+");
    return workBandAmountToNormalized ((float) limit (dB, -24.0, (double) workBandMaxAmountDb));
}

float workBandWidthFromText (const juce::String& text)
{
    // Only digits and the point are kept, so text without a number reads 0 and is raised to 0.1
    // octaves.
    const double w = readNumberKeeping (text.trim(), "0123456789.");
    return workBandWidthToNormalized ((float) limit (w, 0.1, 3.0));
}

juce::String controlValueText (int macro, float x)
{
    if (macro > 10)
        return fixedText (x, 2);
    if (macro == 4)
        return stereoModeName (stereoModeWord (x));
    if (macro == 10)
        return hardMode (x) ? "HARD" : "SOFT";
    return macroValueText (macro, x, editorWords);
}

float ease (uint8_t kind, double x)
{
    // Input is limited to 0..1 first, NaN to 0. Kind 1 is a cubic ease-out, 2 a smoothstep, 3 a
    // straight rise to 1 at 0.15 followed by a squared fall to 0 at 1, 4 a straight fall; any
    // other kind returns a itself.
    const double a = limit (x, 0.0, 1.0);
    switch (kind)
    {
        case 1: return (float) (1.0 - (1.0 - a) * (1.0 - a) * (1.0 - a));
        case 2: return (float) (a * a * (3.0 - 2.0 * a));
        case 3:
            if (a >= 1.0)
                return 0.0f;
            if (a < 0.15)
                return (float) (a / 0.15);
            return (float) (((1.0 - a) / 0.85) * ((1.0 - a) / 0.85));
        case 4: return (float) (1.0 - a);
        default: return (float) a;
    }
}

float gainToDecibels (float gain, float floorDb)
{
    // Zero, negative and NaN gains give floorDb, as do gains quieter than it; 0.5 gives about
    // -6.02 dB.
    return gain > 0.0f ? std::max (20.0f * std::log10 (gain), floorDb) : floorDb;
}

uint8_t& legacyMappingFlag() { return legacyFlag; }

// The current flag is saved first, so nested scopes, and a scope built with false, restore
// whatever was there before.
LegacyMappingScope::LegacyMappingScope (bool raise) : previous (legacyFlag)
{
    if (raise)
        legacyFlag = 1;
}

LegacyMappingScope::~LegacyMappingScope() { legacyFlag = previous; }
}  // namespace Wembrix::DSP

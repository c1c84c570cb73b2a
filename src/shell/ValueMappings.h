// Mappings between normalised control values (0..1) and physical quantities, the texts built from
// them for the host and the editor, and three small shared curves. Pure functions, any thread.
#pragma once

#include "engine/SharedCurves.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Wembrix::DSP
{
// The largest work-band amount: 12 log2 13 dB (weight 8).
constexpr float workBandMaxAmountDb = 44.40527f;

float workBandHzToNormalized (float hz);
float workBandAmountToNormalized (float dB);
float workBandWidthToNormalized (float octaves);
float workBandHzFromNormalized (float v);
float workBandAmountFromNormalized (float v);
float workBandWidthFromNormalized (float v);

float amountDbToWeight (float dB);
float weightToAmountDb (float weight);

float attackMsToNormalized (double ms);
float releaseMsToNormalized (double ms);
float displayValue (int macro, float value);
float invertedUnitRange (float value);

// A value in whole percent as every text shows it: nearest(x 100) in single precision, halves to
// even.
int wholePercent (float x);
// A macro in whole percent as its texts show it (SENSITIVITY turned: 1 - x): the host's number
// and the editor's bare knob number.
int macroPercent (int macro, float value);

juce::String hushwardenMacroText (int macro, float value);
// The host's and the editor's texts of a macro share one law per macro and differ only in their
// words ("65%", "2.0ms", "even" against "65 %", "2.0 MS", "EVEN").
juce::String unitValueText (int macro, float value);
juce::String macroTimeText (float ms);
juce::String stereoModeName (const char* modeWord);
juce::String trimText (float dB);
juce::String tiltPercentText (float tilt);
juce::String eqScaleText (float v);
juce::String frequencyText (float hz);
juce::String amountText (float dB);
juce::String workBandFrequencyText (float v);
juce::String workBandAmountText (float v);
// Octaves with two decimals: "1.60 oct".
juce::String octavesText (float octaves);
juce::String workBandWidthText (float v);
float workBandFrequencyFromText (const juce::String& text);
float workBandAmountFromText (const juce::String& text);
float workBandWidthFromText (const juce::String& text);
juce::String controlValueText (int macro, float value);

float ease (uint8_t kind, double x);
float gainToDecibels (float gain, float floorDb);

// Integer nearest to x, halves to the even neighbour.
int nearestEven (double x);
// Decimal text of x with exactly n digits after the point.
juce::String fixedText (double x, int digits);

// Raised while a preset of an older bank version is applied: release times then map with the
// lower law only.
uint8_t& legacyMappingFlag();

// Scope guard that raises the legacy mapping flag and restores it on every way out.
class LegacyMappingScope
{
public:
    explicit LegacyMappingScope (bool raise);
    ~LegacyMappingScope();
    LegacyMappingScope (const LegacyMappingScope&) = delete;
    LegacyMappingScope& operator= (const LegacyMappingScope&) = delete;

private:
    uint8_t previous;
};
}  // namespace Wembrix::DSP

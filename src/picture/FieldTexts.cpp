// The field's readout and status texts.
#include "picture/FieldTexts.h"

namespace Wembrix::UI
{
juce::String cutFrequencyText (float hz, bool beyondLastBin)
{
    if (beyondLastBin)
        return "> 16K";
    // The test uses the unrounded value, so 999.6 Hz still takes the whole-Hz branch and shows
    // "1000", while 15500 Hz shows "15.50K".
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + "K";
    return juce::String (juce::roundToInt (hz));
}

juce::String cutReadoutText (float deepestCutDb, const juce::String& frequencyText)
{
    auto text = "CUT " + juce::String (deepestCutDb, 1) + " DB";
    // A cut of 0.49 dB prints as "CUT 0.5 DB" but gets no frequency, because the threshold is
    // checked before rounding.
    if (deepestCutDb >= 0.5f)
        text << "  " << frequencyText;
    return text;
}

juce::String statusLineText (bool bypassed, bool deltaOn, float mix, bool audioArrived, bool spectrumSeen)
{
    if (bypassed)
        return "BYPASSED / DRY";
    if (deltaOn)
        return "DELTA / REMOVED AUDIO";
    // The negated test also counts a NaN or negative mix as dry.
    if (! (mix > 0.0f))
        return "DRY / MIX 0 %";
    if (audioArrived)
        return spectrumSeen ? juce::String() : juce::String ("NO INPUT");
    return "WAITING FOR AUDIO";
}
}  // namespace Wembrix::UI

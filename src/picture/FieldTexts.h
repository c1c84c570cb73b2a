// The texts the picture field leaves for the picture's captions: the cut readout and the status
// line, in upper case (NEEDLE shows them lower-cased).
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::UI
{
// The readout's frequency: "> 16K" beyond the picture's last bin; from 1 kHz the kHz with two
// decimals and "K" (1.25K); below, whole Hz (440).
juce::String cutFrequencyText (float hz, bool beyondLastBin);

// "CUT " + the cut with one decimal + " DB", and from 0.5 dB (unrounded) two blanks and the
// frequency text.
juce::String cutReadoutText (float deepestCutDb, const juce::String& frequencyText);

// The first rule that holds: bypassed "BYPASSED / DRY", delta "DELTA / REMOVED AUDIO", mix at 0
// "DRY / MIX 0 %", audio with a visible spectrum nothing, audio "NO INPUT", else "WAITING FOR AUDIO".
juce::String statusLineText (bool bypassed, bool deltaOn, float mix, bool audioArrived, bool spectrumSeen);
}  // namespace Wembrix::UI

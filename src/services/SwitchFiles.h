// The hidden switch files in the user's home folder, read once when a processor starts: the
// services subsystem's entry point as the processor sees it. Each reader returns the state line it
// logged, or an empty text when its file is absent (or slot 0 has no resonance engine).
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;

juce::File switchHome();

// ".wembrix-hush-onset", "-rebuild", "-ceiling" and "-banktargets": the listening switches.
juce::String readListeningSwitches (HushwardenProcessor& processor, const juce::File& home = switchHome());
// ".wembrix-hush-bands": the process-wide band law.
juce::String readBandLawSwitch (HushwardenProcessor& processor, const juce::File& home);
// ".wembrix-hush-gesture": the processor's gesture mode.
juce::String readGestureSwitch (HushwardenProcessor& processor, const juce::File& home);
// ".wembrix-hush-hostwrites": the processor's host-write mode.
juce::String readHostWritesSwitch (HushwardenProcessor& processor, const juce::File& home);
// ".wembrix-hush-unmask": engine switch 24 and the sidechain mode.
juce::String readUnmaskSwitch (HushwardenProcessor& processor, const juce::File& home);
// ".wembrix-hush-research": names of research switches to turn on.
juce::String readResearchSwitches (HushwardenProcessor& processor, const juce::File& home);

// Records a switch chosen by a file so that a later law change keeps it: updates the processor's
// override for that index, or appends one.
void setInstanceFlag (HushwardenProcessor& processor, int index, bool on);
}  // namespace Wembrix::Hushwarden

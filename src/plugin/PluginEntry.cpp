// The module's one entry: JUCE's VST3 wrapper calls it to create the processor.
#include "shell/HushwardenProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new Wembrix::Hushwarden::HushwardenProcessor(); }

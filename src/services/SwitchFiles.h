// The hidden switch files in the user's home folder, read once when a processor starts: the
// services subsystem's entry point as the processor sees it.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;

void readListeningSwitches (HushwardenProcessor& processor);
void readBandLawSwitch (HushwardenProcessor& processor, const juce::File& home);
void readGestureSwitch (HushwardenProcessor& processor, const juce::File& home);
void readHostWritesSwitch (HushwardenProcessor& processor, const juce::File& home);
void readUnmaskSwitch (HushwardenProcessor& processor, const juce::File& home);
void readResearchSwitches (HushwardenProcessor& processor, const juce::File& home);
}  // namespace Wembrix::Hushwarden

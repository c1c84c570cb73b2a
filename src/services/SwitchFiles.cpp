// Hidden switch file readers. Absent files change nothing.
#include "services/SwitchFiles.h"

namespace Wembrix::Hushwarden
{
void readListeningSwitches (HushwardenProcessor&) {}
void readBandLawSwitch (HushwardenProcessor&, const juce::File&) {}
void readGestureSwitch (HushwardenProcessor&, const juce::File&) {}
void readHostWritesSwitch (HushwardenProcessor&, const juce::File&) {}
void readUnmaskSwitch (HushwardenProcessor&, const juce::File&) {}
void readResearchSwitches (HushwardenProcessor&, const juce::File&) {}
}  // namespace Wembrix::Hushwarden

// Editor construction and painting.
#include "editor/HushwardenEditor.h"

#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
HushwardenEditor::HushwardenEditor (HushwardenProcessor& p) : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (1200, 786);
}

HushwardenEditor::~HushwardenEditor() = default;

void HushwardenEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }
}  // namespace Wembrix::Hushwarden

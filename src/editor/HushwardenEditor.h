// The product's editor window: the editor subsystem's entry point as the processor sees it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;

class HushwardenEditor : public juce::AudioProcessorEditor
{
public:
    explicit HushwardenEditor (HushwardenProcessor& processor);
    ~HushwardenEditor() override;

    void paint (juce::Graphics& g) override;

private:
    HushwardenProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HushwardenEditor)
};
}  // namespace Wembrix::Hushwarden

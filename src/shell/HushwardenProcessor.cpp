// HUSHWARDEN processor construction and its own small operations.
#include "shell/HushwardenProcessor.h"

#include "shell/ProcessorLayers.h"

namespace Wembrix::Hushwarden
{
HushwardenProcessor::HushwardenProcessor() : FxUnitProcessor (Type::HUSHWARDEN, true)
{
    // The startup preset goes in first. Law 2 is set after it, and then the switch-file hook, if
    // the layer provides one, reads into the processor with both already in place.
    applyStartupPreset();
    setLaw (2);
    // Each layer hook may be null; a missing hook simply skips its step.
    if (auto* read = Standalone::processorLayers().readSwitchFiles)
        read (*this);
}

HushwardenProcessor::~HushwardenProcessor() = default;

void HushwardenProcessor::applyStartupPreset()
{
    if (auto* apply = Standalone::processorLayers().applyStartPreset)
        apply (rack, 0);
    // Runs even when no preset hook is set, so the host is always told the current state after
    // startup.
    pushStateToHost();
}

juce::AudioProcessorEditor* HushwardenProcessor::createEditor()
{
    auto* create = Standalone::processorLayers().createEditor;
    // With no editor hook, no editor is created.
    return create != nullptr ? create (*this) : nullptr;
}

void HushwardenProcessor::setPresetName (const juce::String& name)
{
    {
        const juce::ScopedLock guard (presetLock);
        presetName = name;
    }
    // The counter moves after the lock is released, and it moves on every call, even one with the
    // same name. This lets a reader spot a new name without taking presetLock.
    presetChangeCount.fetch_add (1);
}

juce::String HushwardenProcessor::getPresetName() const
{
    const juce::ScopedLock guard (presetLock);
    return presetName;
}

juce::String HushwardenProcessor::presetDisplayName() const
{
    const auto name = getPresetName();
    const auto* startName = Standalone::processorLayers().startPresetName;
    // An empty name shows as the start name only until a state has loaded. After that, an empty
    // name is shown as empty.
    return name.isEmpty() && ! stateLoaded && startName != nullptr ? juce::String (startName) : name;
}

const juce::String HushwardenProcessor::getProgramName (int index)
{
    const auto name = presetDisplayName();
    // An empty display name falls back to the base class's program name.
    return name.isNotEmpty() ? name : FxUnitProcessor::getProgramName (index);
}

bool HushwardenProcessor::isBypassed() const
{
    // A normalised value of 0.5 or more counts as bypassed; with no parameter, the processor is
    // never bypassed.
    return bypassParam != nullptr
        && static_cast<const juce::AudioProcessorParameter*> (bypassParam)->getValue() >= 0.5f;
}
}  // namespace Wembrix::Hushwarden

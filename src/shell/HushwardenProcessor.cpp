// HUSHWARDEN processor construction and its own small operations.
#include "shell/HushwardenProcessor.h"

#include "editor/HushwardenEditor.h"
#include "presets/FactoryBank.h"
#include "presets/PresetApply.h"
#include "services/SwitchFiles.h"

namespace Wembrix::Hushwarden
{
HushwardenProcessor::HushwardenProcessor() : FxUnitProcessor (Type::HUSHWARDEN, true)
{
    applyStartupPreset();
    setLaw (2);

    // Later readers may change what earlier ones set, so the order is fixed.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    readListeningSwitches (*this);
    readBandLawSwitch (*this, home);
    readGestureSwitch (*this, home);
    readHostWritesSwitch (*this, home);
    readUnmaskSwitch (*this, home);
    readResearchSwitches (*this, home);
}

HushwardenProcessor::~HushwardenProcessor() = default;

void HushwardenProcessor::applyStartupPreset()
{
    applyFreshStart (rack, 0);
    pushStateToHost();
}

juce::AudioProcessorEditor* HushwardenProcessor::createEditor() { return new HushwardenEditor (*this); }

void HushwardenProcessor::setPresetName (const juce::String& name)
{
    {
        const juce::ScopedLock guard (presetLock);
        presetName = name;
    }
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
    return name.isEmpty() && ! stateLoaded ? juce::String (freshStartName) : name;
}

const juce::String HushwardenProcessor::getProgramName (int index)
{
    const auto name = presetDisplayName();
    return name.isNotEmpty() ? name : FxUnitProcessor::getProgramName (index);
}

bool HushwardenProcessor::isBypassed() const
{
    return bypassParam != nullptr
        && static_cast<const juce::AudioProcessorParameter*> (bypassParam)->getValue() >= 0.5f;
}
}  // namespace Wembrix::Hushwarden

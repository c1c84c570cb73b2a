// Rendition values, canonical rack texts and factory stamps.
#include "presets/RackTexts.h"

#include "presets/BankVersions.h"
#include "shell/FxRack.h"
#include "shell/RackState.h"
#include "shell/StateText.h"

#include <map>
#include <memory>

namespace Wembrix::Hushwarden
{
namespace
{
// Racks are large (every slot carries its buffers), so they live on the heap.
std::unique_ptr<DSP::FxRack> freshHushwardenRack()
{
    auto rack = std::make_unique<DSP::FxRack>();
    DSP::setSlotKind (*rack, 0, DSP::FxRack::HUSHWARDEN);
    return rack;
}
}  // namespace

juce::var renderedRackValue (PresetApplyFn apply)
{
    auto rack = freshHushwardenRack();
    // A null rendition leaves the fresh rack as it is, which gives the default rack value.
    if (apply != nullptr)
        apply (*rack, 0);
    return DSP::writeRackJson (*rack);
}

juce::String rackValueText (const juce::var& rackValue) { return DSP::stateToText (rackValue); }

juce::String canonicalRackText (const juce::var& rackValue)
{
    auto rack = freshHushwardenRack();
    // Reading the value and writing it again normalises it, so two values that read into the same
    // rack give the same text.
    DSP::readRackState (*rack, rackValue);
    return rackValueText (DSP::writeRackJson (*rack));
}

juce::String factoryPresetRackText (PresetApplyFn apply) { return canonicalRackText (renderedRackValue (apply)); }

std::optional<juce::String> versionRenditionText (const char* name, int version)
{
    auto rack = freshHushwardenRack();
    if (! applyBankVersionPreset (name, version, *rack, 0))
        return std::nullopt;
    // The rack is written and then canonicalised, the same path factoryPresetRackText takes, so
    // the two texts can be compared.
    return canonicalRackText (DSP::writeRackJson (*rack));
}

juce::String factoryStamp (const juce::String& canonicalText)
{
    // Only the hash goes into the stamp, so equal canonical texts always give equal stamps.
    return "s1:" + juce::String::toHexString (canonicalText.hashCode64());
}

const juce::String& factoryRenditionText (const FactoryPreset& row)
{
    // The map is keyed by name only, so a later row with the same name gets the first row's text.
    // Map nodes never move, so the returned references stay valid.
    static std::map<juce::String, juce::String> texts;
    const auto name = juce::String::fromUTF8 (row.name);
    auto found = texts.find (name);
    if (found == texts.end())
        found = texts.emplace (name, rackValueText (renderedRackValue (row.apply))).first;
    return found->second;
}
}  // namespace Wembrix::Hushwarden

// The presets' part of every new processor: the fresh start it begins with and the current names
// of old presets in a stored state. Installed as the program starts; the build links this file
// into every program that links the presets (the linker is told to keep hushwardenPresetsLayer).
#include "presets/FactoryBank.h"
#include "presets/PresetAliases.h"
#include "shell/ProcessorLayers.h"

extern "C" void hushwardenPresetsLayer() {}

namespace
{
const bool presetsLayerInstalled = []
{
    auto& layers = Wembrix::Standalone::processorLayers();
    layers.applyStartPreset = Wembrix::Hushwarden::applyFreshStart;
    layers.startPresetName = Wembrix::Hushwarden::freshStartName;
    layers.currentPresetName = Wembrix::Hushwarden::currentPresetName;
    return true;
}();
}  // namespace

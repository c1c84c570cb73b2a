// The editor a processor opens. Installed as the program starts; the build links this file into
// every program that links the editor (the linker is told to keep hushwardenEditorLayer).
#include "editor/HushwardenEditor.h"
#include "shell/ProcessorLayers.h"

extern "C" void hushwardenEditorLayer() {}

namespace
{
const bool editorLayerInstalled = []
{
    Wembrix::Standalone::processorLayers().createEditor =
        [] (Wembrix::Hushwarden::HushwardenProcessor& processor) -> juce::AudioProcessorEditor*
    { return new Wembrix::Hushwarden::HushwardenEditor (processor); };
    return true;
}();
}  // namespace

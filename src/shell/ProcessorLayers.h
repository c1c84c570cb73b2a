// What a processor asks of the libraries built on top of the shell: its start preset and the
// current names of old presets (presets), its update service and switch files (services), and its
// editor (editor). The shell names none of them, so it links without them: each of those libraries
// fills in its own entries as the program starts (see the *Layer.cpp file in its folder, which
// every program that links the library carries), and an entry left empty is skipped.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Wembrix::DSP
{
class FxRack;
}

namespace Wembrix::Hushwarden
{
class HushwardenProcessor;
}

namespace Wembrix::Standalone
{
class UnitUpdate;

struct ProcessorLayers
{
    // presets: the fresh start a new HUSHWARDEN processor's slot begins with.
    void (*applyStartPreset) (DSP::FxRack& rack, int slot) = nullptr;
    // presets: its name, which the processor shows until a preset or a state is loaded.
    const char* startPresetName = nullptr;
    // presets: the name a stored current-preset name stands for now.
    juce::String (*currentPresetName) (const juce::String& storedName) = nullptr;
    // services: a new process-wide update service for the unit kind, its thread running and the
    // unit's crash reports sent where the user agreed to it.
    std::shared_ptr<UnitUpdate> (*startUpdateService) (int kind, const char* versionText) = nullptr;
    // services: the switch files a new HUSHWARDEN processor reads from the home folder, in their
    // fixed order.
    void (*readSwitchFiles) (Hushwarden::HushwardenProcessor& processor) = nullptr;
    // editor: the processor's editor.
    juce::AudioProcessorEditor* (*createEditor) (Hushwarden::HushwardenProcessor& processor) = nullptr;
};

// The program's one set, filled in before main runs and only read after.
ProcessorLayers& processorLayers() noexcept;
}  // namespace Wembrix::Standalone

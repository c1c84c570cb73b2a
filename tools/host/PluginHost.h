// Loading a .vst3 bundle through JUCE's VST3 hosting, as a DAW does, and rendering audio through
// it offline. Shared by the command-line host and the integration tests.
#pragma once

#include "platform/FileReplacement.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

namespace Wembrix::Tools
{
// The file JUCE's VST3 hosting takes for a bundle on this system (on Windows the DLL inside it).
juce::File moduleFileOf (const juce::File& bundle);

// Loads the first effect class of a VST3 bundle; on failure returns null and sets error.
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error);

// The VST3 parameter id that JUCE's wrapper derives from a text parameter id.
juce::String vst3ParameterId (const juce::String& textId);

// The VST3 component behind a loaded plug-in (not owned), or null when it is no VST3.
Steinberg::Vst::IComponent* vst3Component (juce::AudioPluginInstance& plugin);

// The names of the programs a VST3 plug-in publishes in its first program list, read through its
// unit info as a DAW or a validator reads them (JUCE's own hosting lists only programs that have a
// program-change parameter).
juce::StringArray vst3ProgramNames (juce::AudioPluginInstance& plugin);

// Identity, buses, latency, tail, programs and parameters of a loaded plug-in, as lines of text.
juce::StringArray describePlugin (juce::AudioPluginInstance& plugin);

// A plug-in's own state (what its processor writes) as JUCE's VST3 hosting stores it.
juce::MemoryBlock hostStateFromComponentState (const juce::MemoryBlock& componentState);

// What our own plug-in says of the state texts it was handed: how many came, and why the last one
// was refused (empty when it was applied); nothing for a plug-in that cannot say.
struct StateVerdict
{
    int loads = 0;
    juce::String refusal;
};
std::optional<StateVerdict> stateVerdict (juce::AudioPluginInstance& plugin);

// Hands a state to the plug-in: a state JUCE's VST3 hosting keeps as it is, any other bytes as the
// plug-in's own state. An error text when the plug-in was not handed it or refused it.
juce::String handOverState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes);

// Reads a state file (a regular file, at most largestStateFile bytes, never waiting on a FIFO);
// an error text when it cannot.
inline constexpr size_t largestStateFile = (size_t) 64 * 1024 * 1024;
juce::String readStateFile (const juce::File& file, juce::MemoryBlock& state);

struct RenderOptions
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    const juce::AudioBuffer<float>* sidechain = nullptr;  // null: sidechain bus disabled
    std::optional<juce::MemoryBlock> state;  // loaded before preparing (handOverState); refused,
        // it stops the render with the plug-in's reason
    juce::StringPairArray parameters;  // VST3 id or name -> normalised value
};

struct RenderResult
{
    juce::AudioBuffer<float> output;
    int latencySamples = 0;
    juce::String error;
};

// Runs input (1 or 2 channels) through the plug-in block by block; the output has the input's
// length and channel count.
RenderResult render (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                     const RenderOptions& options);

// Plays input through the plug-in once and then on in a loop, block after block on a thread of its
// own as a DAW's audio thread does, while whileRunning runs on the calling (message) thread; the
// blocks follow each other as fast as the plug-in takes them. An error text when it cannot start.
juce::String playWhile (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                        const RenderOptions& options, const std::function<void()>& whileRunning);

// A few seconds of music-like material with strong narrow resonances, stereo.
juce::AudioBuffer<float> demoSignal (double sampleRate, double seconds);

// Draws the plug-in's editor off screen at width pixels (0: the size it has stored) after frames
// display frames, through the plug-in's private snapshot interface. An invalid image and the
// reason in error when the plug-in offers no such picture.
juce::Image snapshotEditor (juce::AudioPluginInstance& plugin, int width, int frames, juce::String& error);

// "cannot write FILE: CAUSE", for an output whose writing failed.
juce::String cannotWrite (const Platform::FileReplacement& file);

// Writes an image as PNG.
bool writePng (const juce::File& file, const juce::Image& image, juce::String& error);

bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error);
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error);

float peakOf (const juce::AudioBuffer<float>& buffer);
float rmsOf (const juce::AudioBuffer<float>& buffer);
}  // namespace Wembrix::Tools

// The host's window mode: the plug-in's editor in a real top-level window, run by the host's
// message loop while audio plays through the plug-in in real time, and the state saved on close.
#pragma once

#include "PluginHost.h"

namespace Wembrix::Tools
{
struct WindowOptions
{
    bool loop = false;  // play the input over and over, instead of once and then silence
    juce::File record;  // when set, what came out is written here as WAV
    juce::File saveState;  // when set, the plug-in's state is written here after the window closed
};

// Shows the editor until the window is closed or the process gets SIGINT or SIGTERM, then saves
// the state. Returns the process's exit code; messages go to the standard streams.
int runWindow (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, const RenderOptions& options,
               const WindowOptions& windowOptions);
}  // namespace Wembrix::Tools

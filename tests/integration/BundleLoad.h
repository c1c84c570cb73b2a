// The built bundle loaded as a host loads it, and the plug-in's own state read back out of the
// state JUCE's VST3 hosting keeps.
#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

namespace Wembrix::Testing
{
inline std::unique_ptr<juce::AudioPluginInstance> loadBundle()
{
    juce::String error;
    auto plugin = Tools::loadVst3 (juce::File (HUSH_VST3_BUNDLE), 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

inline juce::String componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock component;
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr
        || ! component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()))
        return {};
    return component.toString();
}
}  // namespace Wembrix::Testing

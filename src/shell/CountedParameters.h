// Host parameters that count every change of their value, so the audio thread's pull can tell
// at a glance that nothing moved since its last look.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <utility>

namespace Wembrix::Standalone
{
// Every way to a new value (the host's automation, setValueNotifyingHost, plain setValue) goes
// through setValue, which calls valueChanged after the value is stored: the release add makes a
// reader that sees the new count see the new value too. No lock, no allocation: it runs on the
// host's audio thread as well.
template <typename Base, typename Value>
class Counted : public Base
{
public:
    template <typename... Args>
    explicit Counted (std::atomic<uint32_t>& changeCount, Args&&... args)
        : Base (std::forward<Args> (args)...), changes (changeCount)
    {
    }

protected:
    void valueChanged (Value) override { changes.fetch_add (1, std::memory_order_release); }

private:
    std::atomic<uint32_t>& changes;
};

using CountedFloatParameter = Counted<juce::AudioParameterFloat, float>;
using CountedBoolParameter = Counted<juce::AudioParameterBool, bool>;
using CountedChoiceParameter = Counted<juce::AudioParameterChoice, int>;
}  // namespace Wembrix::Standalone

// Test access to a processor's parameters by text id, and a listener that records the host's
// view of parameter writes and change gestures in order.
#pragma once

#include "shell/HushwardenProcessor.h"

#include <vector>

namespace Wembrix::Testing
{
// Exposes the processor's hand-over records to tests.
struct ProbedProcessor : Hushwarden::HushwardenProcessor
{
    using FxUnitProcessor::bandGrips;
    using FxUnitProcessor::bandHandover;
    using FxUnitProcessor::parameterCache;
};

inline juce::RangedAudioParameter* parameter (juce::AudioProcessor& p, const juce::String& id)
{
    for (auto* candidate : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate);
            ranged != nullptr && ranged->getParameterID() == id)
            return ranged;
    return nullptr;
}

inline float plainValue (juce::AudioProcessor& p, const juce::String& id)
{
    auto* ranged = parameter (p, id);
    return ranged->convertFrom0to1 (ranged->getValue());
}

struct HostEvent
{
    juce::String id;
    enum Kind
    {
        value,
        begin,
        end
    } kind;
    float normalised = 0.0f;
};

class HostRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~HostRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    std::vector<HostEvent> events;

    std::vector<juce::String> valueIds() const
    {
        std::vector<juce::String> ids;
        for (const auto& e : events)
            if (e.kind == HostEvent::value)
                ids.push_back (e.id);
        return ids;
    }

    int count (const juce::String& id, HostEvent::Kind kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += (e.id == id && e.kind == kind) ? 1 : 0;
        return n;
    }

private:
    juce::String idOf (int index) const
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        return ranged != nullptr ? ranged->getParameterID() : juce::String (index);
    }

    void parameterValueChanged (int index, float v) override
    {
        events.push_back ({ idOf (index), HostEvent::value, v });
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ({ idOf (index), starting ? HostEvent::begin : HostEvent::end, 0.0f });
    }

    juce::AudioProcessor& processor;
};
}  // namespace Wembrix::Testing

// Test access to a processor's parameters by text id, a listener that records the host's view
// of parameter writes and change gestures in order, and a runner that feeds it host blocks.
#pragma once

#include "shell/FindParameter.h"
#include "shell/HushwardenProcessor.h"

#include <algorithm>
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

// The processor's state as it writes it for the host.
inline juce::MemoryBlock stateBytesOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline juce::RangedAudioParameter* parameter (juce::AudioProcessor& p, const juce::String& id)
{
    return Wembrix::Hushwarden::findParameter (p, id);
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

// Runs input (1 or 2 channels) through the processor in host blocks of the given size, with the
// main bus stereo and the sidechain silent; returns the main output.
inline juce::AudioBuffer<float> runBlocks (juce::AudioProcessor& p, const juce::AudioBuffer<float>& input, int block)
{
    const int n = input.getNumSamples();
    juce::AudioBuffer<float> out (2, n);
    juce::AudioBuffer<float> work (4, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < n; start += block)
    {
        const int len = std::min (block, n - start);
        work.setSize (4, len, false, false, true);
        work.clear();
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, input, std::min (ch, input.getNumChannels() - 1), start, len);
        p.processBlock (work, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, work, ch, 0, len);
    }
    return out;
}

inline void setParameter (juce::AudioProcessor& p, const char* id, float normalised)
{
    parameter (p, id)->setValueNotifyingHost (normalised);
}
}  // namespace Wembrix::Testing

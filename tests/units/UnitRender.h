// Renders generated signals through the real processor with one unit kind in slot 0, set up the
// way a host does it: a processor built for the kind, a loaded state, prepareToPlay, a play head
// with a tempo and host blocks of a fixed size. Shared by the unit kinds' suites.
#pragma once

#include "shell/FxUnitProcessor.h"
#include "support/TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>
#include <vector>

namespace Wembrix::Testing
{
struct UnitSetup
{
    int kind = DSP::FxRack::UTILITY;
    std::vector<std::pair<int, float>> macros;  // (index, value) over the kind's defaults
    bool sync = false;
    bool bypass = false;
    float outputGainDb = 0.0f;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tempoBpm = 120.0;
    bool mono = false;
    std::vector<std::pair<juce::String, juce::var>> keys;  // further keys of the slot's state object

    UnitSetup with (int macro, float value) const
    {
        auto copy = *this;
        copy.macros.emplace_back (macro, value);
        return copy;
    }
};

// The state text that puts the setup's kind in slot 0: its macros (choice macros also by name, as
// the state writer stores them), sync, bypass and output gain.
juce::String unitStateText (const UnitSetup& setup);

class UnitRender
{
public:
    explicit UnitRender (const UnitSetup& setup);
    ~UnitRender();

    // Loads the setup's state into the running processor (the slot keeps its running state, as a
    // preset change does); rate, block size, layout and tempo stay.
    void load (const UnitSetup& setup);

    // Renders the input (one or two channels) in host blocks; returns the main output with as
    // many channels as the main bus. Counts the allocations made inside processBlock.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input);

    Standalone::FxUnitProcessor& processor() { return *unit; }
    DSP::RackSlot& slot() { return unit->getRack().slots[0]; }
    int latency() const { return unit->getLatencySamples(); }
    std::size_t allocations() const { return allocationCount; }

private:
    struct Tempo : juce::AudioPlayHead
    {
        double bpm = 120.0;
        juce::Optional<PositionInfo> getPosition() const override;
    };

    UnitSetup setup;
    Tempo tempo;
    std::unique_ptr<Standalone::FxUnitProcessor> unit;
    juce::AudioBuffer<float> work;
    std::size_t allocationCount = 0;
};

// Generated signals, stereo unless said otherwise.
juce::AudioBuffer<float> noiseSignal (int samples, float level = 0.5f, int seed = 1);
juce::AudioBuffer<float> sweepSignal (int samples, double sampleRate, float level = 0.5f, double fromHz = 20.0,
                                      double toHz = 20000.0);
juce::AudioBuffer<float> sineSignal (int samples, double sampleRate, double hz, float level = 0.5f);
juce::AudioBuffer<float> constantSignal (int samples, float left, float right);
juce::AudioBuffer<float> impulseSignal (int samples, int at, float left = 1.0f, float right = 1.0f);

// RMS of one channel over [from, to).
double rmsOf (const juce::AudioBuffer<float>& b, int channel, int from, int to);
// Mean power per bin in dB of one channel between loHz and hiHz, over Hann frames of 4096 (per
// bin, so that bands of different widths compare as levels of a spectrum).
double bandPowerDb (const juce::AudioBuffer<float>& b, int channel, double sampleRate, double loHz, double hiHz);
// Amplitude of the component at hz over [from, to) of one channel (a least-squares sine fit).
double toneAmplitude (const juce::AudioBuffer<float>& b, int channel, int from, int to, double hz, double sampleRate);
}  // namespace Wembrix::Testing

// The HUSHWARDEN processor: the rack shell for the resonance unit plus the product's own members
// (preset name, band solo, output fade, engine law and switch overrides).
#pragma once

#include "engine/BandListen.h"
#include "shell/FxUnitProcessor.h"
#include "shell/OutputFade.h"

#include <vector>

namespace Wembrix::Hushwarden
{
struct SwitchOverride
{
    int32_t index = 0;  // into the engine's switches, 0..36
    bool on = false;
};

class HushwardenProcessor : public Standalone::FxUnitProcessor
{
public:
    HushwardenProcessor();
    ~HushwardenProcessor() override;

    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParam; }
    void prepareToPlay (double sampleRate, int blockSize) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using FxUnitProcessor::processBlock;
    juce::AudioProcessorEditor* createEditor() override;

    void setStateInformation (const void* data, int sizeInBytes) override;
    void writeProductState (juce::DynamicObject& root) override;
    void readProductState (const juce::var& state) override;
    void keepBypassOnInternalLoad (juce::var& state) override;
    // The internal load of preset files and undo snapshots: keeps the editor's view values, the
    // user's bypass and the resolution, and reports the load to the host as parameter changes.
    void restoreStateKeepingUi (const void* data, int sizeInBytes);

    void setResolution (bool high);
    // The same change for the editor: never waits for the audio thread. It asks for the fade-out
    // and returns; a message-thread timer re-prepares the engine once the output is silent (or
    // the host has stopped calling) and no block is running.
    void requestResolution (bool high);
    void setLaw (int law);
    void setPresetName (const juce::String& name);
    juce::String getPresetName() const;
    // The preset name as the user sees it: "FRESH START" until a preset or a state was loaded.
    juce::String presetDisplayName() const;
    // The single program is named after the current preset, else after the product.
    const juce::String getProgramName (int index) override;
    bool isBypassed() const;

    int getLaw() const noexcept { return law.load(); }
    bool isLawOffered() const noexcept { return lawOffered.load() != 0; }

    juce::CriticalSection presetLock;
    juce::String presetName;
    std::atomic<int32_t> presetChangeCount { 0 };
    bool stateLoaded = false;
    std::atomic<int32_t> bandListenMask { 0 };
    DSP::BandListen bandListen;
    double renderSampleRate = 0.0;
    int32_t renderBlockSize = 0;
    bool internalLoad = false;
    bool bypassKept = false;
    OutputFade outputFade;
    std::atomic<int32_t> law { 2 };
    std::atomic<int32_t> lawOffered { 0 };
    std::vector<SwitchOverride> switchOverrides;

private:
    // Carries out, on the message thread and without waiting, a resolution change asked for on
    // the audio thread (where re-preparing would allocate) or by the editor.
    class DeferredResolution : private juce::Timer
    {
    public:
        explicit DeferredResolution (HushwardenProcessor& p) : owner (p) { startTimerHz (20); }
        ~DeferredResolution() override { stopTimer(); }
        // Ticks every 5 ms while a change is under way, else 20 times a second.
        void setBusy (bool busy) { busy ? startTimer (5) : startTimerHz (20); }

        std::atomic<int> pending { -1 };  // -1 none, else the requested HIGH flag
        // Message thread: the change under way.
        int target = -1;
        bool fading = false, resumePending = false;
        double fadeStart = 0.0, lastActivity = 0.0;
        int lastCount = 0;
        bool audioRan = false;

    private:
        void timerCallback() override;
        HushwardenProcessor& owner;
    };

    DeferredResolution deferredResolution { *this };

    // One step of a deferred resolution change; returns at once whatever the audio thread does.
    void stepResolutionChange();
    // Ends the suspension of a change when no block holds the processing lock.
    bool resumeWithoutWaiting();
    // Slot 0's engine when a resolution change to `high` has something to do, else null.
    DSP::HushwardenEngine* engineToSwitch (bool high) const;
    // Sets the flag alone while nothing is prepared yet (the next prepare picks it up).
    bool setResolutionUnprepared (DSP::HushwardenEngine& engine, bool high) const;
    // How long the audio may stay silent before a fade counts the host as stopped.
    double fadeIdleLimitMs() const;
    // The re-prepare at the new resolution, with processing suspended; fades in if audio ran.
    void rebuildAtResolution (DSP::HushwardenEngine& engine, bool high, bool fadeIn);

    void applyStartupPreset();
    bool onAudioThread() const;
    // Band solo after the rack and the meter: narrows the solo mask to present bands and plays
    // only what the soloed bands cover.
    void applyBandSolo (juce::AudioBuffer<float>& buffer, int channels, int numSamples);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HushwardenProcessor)
};
}  // namespace Wembrix::Hushwarden

// The general shell of the effect rack: one unit kind hosted in slot 0 of its own FxRack, with
// the host parameters, buses, latency and state that a VST3 host talks to.
#pragma once

#include "shell/EqBandParameters.h"
#include "shell/FxRack.h"
#include "shell/HostParameterCache.h"
#include "shell/InstanceRegistry.h"
#include "shell/LoudnessMeter.h"
#include "shell/WorkBandHandover.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

namespace Wembrix::Standalone
{
class UnitUpdate;

class FxUnitProcessor : public juce::AudioProcessor, private juce::Timer
{
public:
    using Type = DSP::FxRack::Type;

    FxUnitProcessor (int kind, bool withSidechain);
    ~FxUnitProcessor() override;

    static BusesProperties makeBusesProperties (int kind, bool withSidechain);

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The wrapper publishes even a single program to VST3 hosts, which expect it to have a name.
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // What became of the state texts handed to setStateInformation: how many came, and why the
    // last one was refused (empty when it was applied). The VST3 wrapper tells a host nothing of it.
    struct StateVerdict
    {
        int loads = 0;
        juce::String refusal;
    };
    StateVerdict lastStateVerdict() const;

    // The product's own state keys; nothing for the general shell.
    virtual void writeProductState (juce::DynamicObject&) {}
    virtual void readProductState (const juce::var&) {}
    virtual void keepBypassOnInternalLoad (juce::var&) {}

    // Parameter pull (host to slot 0) and push (slot 0 to host).
    void pullHostParameters (int numSamples, bool withBands);
    // The pull before the state is written, on a thread beside the audio thread: it leaves alone
    // what the audio thread's pull owns.
    void pullHostParametersForState();
    void cacheHostParameters();
    void pushStateToHost();
    void setBypass (bool on);
    void setDelta (bool on);

    // The text of a user preset file: the state document without the first slot's bypass.
    juce::String presetFileText();
    // The A/B action on slot 0 (message thread): host values pulled into the slot, then the slot
    // copied to its alternate (copy) or exchanged with it, pushed to the host inside change
    // gestures, and the host told that non-parameter state changed.
    void abCompare (bool copy);

    // Work bands: editor-facing operations (message thread) and the audio thread's side.
    void editWorkBand (int band, const DSP::WorkBand& rec);
    void gripBand (int band, bool begin);
    void setWorkBandMode (int band, int mode);
    void pushWorkBandToHost (int band, bool force);
    void publishPendingBands();
    DSP::WorkBandParams readWorkBandParameters (int band) const;
    void pullWorkBandParameters();
    void pushWorkBandsToHost();
    void pushWorkBandValues (int band, const DSP::WorkBand& rec);
    // hostChanged: a host parameter changed since the last pull, so every band reads its values.
    void applyWorkBandParameters (int numSamples, bool hostChanged);
    // What the editor's frame tick asks of a band: grips holding it, and an edit not yet written
    // to the host.
    int bandGripCount (int band) const
    {
        return band >= 0 && band < DSP::workBandCount ? bandGrips[(size_t) band].count : 0;
    }
    bool bandHostWritePending (int band) const
    {
        return band >= 0 && band < DSP::workBandCount && bandGrips[(size_t) band].pending;
    }
    bool hostsHushwardenKind() const noexcept { return isHushwardenKind; }

    GestureMode gestureMode = GestureMode::LANES;
    HostWriteMode hostWriteMode = HostWriteMode::RUN;
    // When an editor last ticked (high-resolution ms); written by the editor's frame tick.
    std::atomic<double> uiHeartbeatMs { -1e12 };
    HostWriteStats hostWriteStats;

    // EQ kind: the band parameters and the instance registry.
    DSP::EqBandParams slotParameterSnapshot (int band) const;
    void pushEqBandToHost (int band, const DSP::CorvaneEQ::Band& value);
    void applyEqBandsToHost (const InstanceRegistry::BandRequest& request);
    void publishBands();
    void publishSpectrum();
    // The registry timer's work, callable without a running message loop.
    void publishToRegistry();
    int getRegistryId() const noexcept { return registryId; }
    bool isPublishingToRegistry() const { return isTimerRunning(); }

    int getKind() const noexcept { return kind; }
    UnitUpdate* getUpdateService() const noexcept { return update.get(); }
    DSP::FxRack& getRack() noexcept { return rack; }
    const DSP::FxRack& getRack() const noexcept { return rack; }

    // Editor view values of the state's "ui" object ("w", "h", "sv", "sp", "sz", "nt", "mt", "pk",
    // "hd"): the editor's last size and seven values this program keeps and writes back.
    std::atomic<int32_t> uiWidth { 0 }, uiHeight { 0 };
    std::atomic<int32_t> uiSv { -1 }, uiSp { -1 }, uiSz { -1 }, uiNt { -1 }, uiMt { -1 }, uiPk { -1 }, uiHd { -1 };
    std::array<std::atomic<int32_t>*, 9> viewValues() noexcept
    {
        return { &uiWidth, &uiHeight, &uiSv, &uiSp, &uiSz, &uiNt, &uiMt, &uiPk, &uiHd };
    }
    bool hostPushGesture = false;

protected:
    DSP::FxRack rack;

public:
    UI::LoudnessMeter meter;

protected:
    std::shared_ptr<UnitUpdate> update;
    const int kind;
    int reportedLatency = -1;
    bool isEqKind = false;
    bool isHushwardenKind = false;
    int registryId = 0;
    std::array<float, InstanceRegistry::pointCount> spectrumBands {};
    bool spectrumWindowReady = false;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> fftWork[3];
    HostParameterCache parameterCache;
    // Counts every change of a host parameter's value, on any thread. While it stands, every host
    // value equals what the audio thread's last pull took, so that pull reads none of them.
    std::atomic<uint32_t> hostParameterChanges { 0 };
    uint32_t seenHostParameterChanges = ~0u;  // audio thread; unlike any count, so the first pull reads all
    std::array<WorkBandHandover, DSP::workBandCount> bandHandover;
    std::array<BandGrip, DSP::workBandCount> bandGrips;
    int32_t lastBlockSamples = 0;
    mutable juce::CriticalSection verdictLock;
    StateVerdict stateVerdict;

    // Non-owning pointers to the host parameters this processor created; null where the kind has
    // no such parameter.
    std::array<juce::RangedAudioParameter*, 12> macroParams {};
    std::array<std::array<juce::RangedAudioParameter*, 6>, 8> workBandParams {};
    juce::RangedAudioParameter* trimParam = nullptr;
    juce::AudioParameterBool* bypassParam = nullptr;
    juce::AudioParameterBool* deltaParam = nullptr;
    juce::AudioParameterBool* syncParam = nullptr;
    std::array<juce::RangedAudioParameter*, 6> tiltParams {};
    juce::AudioParameterBool* tiltOnParam = nullptr;
    juce::RangedAudioParameter* eqScaleParam = nullptr;
    std::array<std::array<juce::RangedAudioParameter*, DSP::eqBandLaneCount>, DSP::CorvaneEQ::bandCount>
        eqBandParams {};
    // The band values the editing side last took into slot 0 (the audio side's are in the cache).
    std::array<DSP::EqBandParams, DSP::CorvaneEQ::bandCount> eqBandsTaken {};

    std::atomic<bool> hostBypass { false };
    std::atomic<bool> bypassRequest { false };

    // Writes one parameter from a plain value: with hostPushGesture as a gesture-wrapped host
    // write (skipped below 1e-7 normalised), otherwise as a plain assignment that notifies the
    // host only when the value is not approximately equal.
    void pushParameterValue (juce::RangedAudioParameter* parameter, float plainValue);
    void setParameterFromState (juce::RangedAudioParameter* parameter, int index);

private:
    void timerCallback() override;
    void registerEqInstance();
    void addEqBandParameters();
    void detectEqBandChanges();
    void takeEqBandChanges();
    void pushEqBandsToHost();
    void writeEqBandToHost (int band, const DSP::CorvaneEQ::Band& value, bool withGestures);
    void acquireUpdateShare();
    void createHostParameters();
    void addWorkBandParameters();
    void addWorkBandFloatParameter (int band, const char* suffix, const char* caption, float defaultValue,
                                    juce::String (*toText) (float), float (*fromText) (const juce::String&));
    juce::RangedAudioParameter* addFloatParameter (const juce::String& id, const juce::String& name,
                                                   juce::NormalisableRange<float> range, float defaultValue,
                                                   std::function<juce::String (float, int)> toText);
    juce::AudioParameterBool* addBoolParameter (const juce::String& id, const juce::String& name, bool defaultValue);
    void reportLatencyIfChanged();
    void pullPlainParameters();
    void pullEqScale();
    void publishBandParameters (int band);
    void endBandGrip (int band);
    void writeBandLane (int band, int lane, float normalised, bool lazyLaneGestures);
    std::array<float, DSP::workBandLaneCount> laneValuesOf (const DSP::WorkBand& rec) const;

    friend class BandHostWriter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxUnitProcessor)
};
}  // namespace Wembrix::Standalone

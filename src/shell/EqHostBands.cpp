// The EQ kind's band host parameters: 24 bands of seventeen, their pull into slot 0 on the audio
// thread (into the audio thread's copy of the bands) and on the editing side (into the stored
// bands, before the state is written), and their push from slot 0.
#include "shell/EqSlotMacros.h"
#include "shell/FxUnitProcessor.h"
#include "units/EqValueLaws.h"

namespace Wembrix::Standalone
{
namespace
{
using namespace DSP;

juce::ParameterID versioned (const juce::String& id) { return { id, 1 }; }

struct LaneSpec
{
    const char* suffix;
    const char* caption;
};

// Identifiers follow the band's JSON keys; names the EQ macro captions.
constexpr LaneSpec laneSpecs[eqBandLaneCount] = {
    { "shape", "SHAPE" },   { "hz", "FREQ" },         { "db", "GAIN" },         { "q", "Q" },
    { "tgt", "TARGET" },    { "range", "RANGE" },     { "thr", "THRESH" },      { "ratio", "RATIO" },
    { "att", "ATTACK" },    { "rel", "RELEASE" },     { "byp", "BYPASS" },      { "scx", "SIDECHAIN" },
    { "adp", "ADAPTIVE" },  { "msrc", "MOD SOURCE" }, { "mtgt", "MOD TARGET" }, { "mdep", "MOD DEPTH" },
    { "mph", "MOD PHASE" },
};

juce::StringArray typeNames()
{
    juce::StringArray names;
    for (int t = 0; t <= 18; ++t)
        names.add (eqTypeName (t));
    return names;
}

bool isChoiceLane (int lane)
{
    return lane == eqLaneType || lane == eqLaneTarget || lane == eqLaneModSource || lane == eqLaneModTarget;
}

bool isSwitchLane (int lane) { return lane == eqLaneBypass || lane == eqLaneSidechain || lane == eqLaneAdaptive; }

// A lane's plain value straight from the parameter's stored value: the pull reads 408 of them every
// block, and the conversions through the normalised form would cost more than the EQ itself.
float plainValueOf (int lane, const juce::RangedAudioParameter* p)
{
    if (isChoiceLane (lane))
        return (float) static_cast<const juce::AudioParameterChoice*> (p)->getIndex();
    if (isSwitchLane (lane))
        return static_cast<const juce::AudioParameterBool*> (p)->get() ? 1.0f : 0.0f;
    return static_cast<const juce::AudioParameterFloat*> (p)->get();
}
}  // namespace

void FxUnitProcessor::addEqBandParameters()
{
    static const juce::StringArray choices[] = { typeNames(),
                                                 { "STEREO", "MID", "SIDE", "LEFT", "RIGHT" },
                                                 { "OFF", "LFO 1", "LFO 2", "ENV" },
                                                 { "GAIN", "FREQ", "Q" } };
    const auto& slot = rack.slots[0];
    for (int band = 0; band < CorvaneEQ::bandCount; ++band)
    {
        const auto defaults = parametersFromBand (slot.eqBands[(size_t) band]);
        const auto number = juce::String (band + 1);
        for (int lane = 0; lane < eqBandLaneCount; ++lane)
        {
            const auto id = versioned ("eq" + number + laneSpecs[lane].suffix);
            const auto name = "B" + number + " " + laneSpecs[lane].caption;
            const float initial = defaults[(size_t) lane];
            std::unique_ptr<juce::RangedAudioParameter> parameter;
            if (isChoiceLane (lane))
            {
                const auto& list =
                    choices[lane == eqLaneType ? 0 : (lane == eqLaneTarget ? 1 : (lane == eqLaneModSource ? 2 : 3))];
                parameter = std::make_unique<juce::AudioParameterChoice> (id, name, list, (int) initial);
            }
            else if (isSwitchLane (lane))
                parameter = std::make_unique<juce::AudioParameterBool> (id, name, initial >= 0.5f);
            else
                parameter = std::make_unique<juce::AudioParameterFloat> (
                    id, name, juce::NormalisableRange<float> (lane == eqLaneModDepth ? -1.0f : 0.0f, 1.0f), initial);
            eqBandParams[(size_t) band][(size_t) lane] = parameter.get();
            addParameter (parameter.release());
        }
    }
}

EqBandParams FxUnitProcessor::slotParameterSnapshot (int band) const
{
    EqBandParams values {};
    if (band < 0 || band >= CorvaneEQ::bandCount)
        return values;
    for (size_t lane = 0; lane < values.size(); ++lane)
        if (const auto* p = eqBandParams[(size_t) band][lane])
            values[lane] = plainValueOf ((int) lane, p);
    return values;
}

void FxUnitProcessor::detectEqBandChanges()
{
    // Audio thread: changed bands go into the audio thread's copy only; the editing side takes them
    // into the stored bands before it writes the state (takeEqBandChanges).
    auto& slot = rack.slots[0];
    const int selected = eqBandFromNormalized (slot.macroTarget[0].load (std::memory_order_relaxed));
    for (int band = 0; band < CorvaneEQ::bandCount; ++band)
    {
        const auto& lanes = eqBandParams[(size_t) band];
        auto& cached = parameterCache.eqBands[(size_t) band];
        bool changed = false;
        for (size_t lane = 0; lane < lanes.size() && ! changed; ++lane)
            changed =
                lanes[lane] != nullptr && ! (plainValueOf ((int) lane, lanes[lane]) == cached.values[lane].load());
        if (! changed)
            continue;
        const auto values = slotParameterSnapshot (band);
        cached.store (values);
        const auto record = bandFromParameters (values);
        slot.eqBands.setFromAudio (band, record);
        if (band == selected)
            showEqBandInMacros (slot, record);
    }
}

void FxUnitProcessor::takeEqBandChanges()
{
    const int selected = selectedEqBand (rack, 0);
    for (int band = 0; band < CorvaneEQ::bandCount; ++band)
    {
        const auto values = slotParameterSnapshot (band);
        auto& taken = eqBandsTaken[(size_t) band];
        if (! eqBandParamsDiffer (values, taken))
            continue;
        taken = values;
        rack.slots[0].eqBands.set (band, bandFromParameters (values));
        if (band == selected)
            eqBandToParameters (rack, 0);
    }
}

void FxUnitProcessor::writeEqBandToHost (int band, const CorvaneEQ::Band& value, bool withGestures)
{
    if (band < 0 || band >= CorvaneEQ::bandCount || eqBandParams[(size_t) band][eqLaneFrequency] == nullptr)
        return;
    const bool gestures = hostPushGesture;
    hostPushGesture = withGestures;
    const auto values = parametersFromBand (value);
    // The audio thread's pull expects these values, so it does not take them back lossily.
    parameterCache.eqBands[(size_t) band].store (values);
    for (int lane = 0; lane < eqBandLaneCount; ++lane)
    {
        auto* p = eqBandParams[(size_t) band][(size_t) lane];
        const float v = values[(size_t) lane];
        if (isChoiceLane (lane))
            setParameterFromState (p, (int) v);
        else
            pushParameterValue (p, v);
    }
    hostPushGesture = gestures;
}

void FxUnitProcessor::pushEqBandToHost (int band, const CorvaneEQ::Band& value)
{
    writeEqBandToHost (band, value, false);
}

void FxUnitProcessor::pushEqBandsToHost()
{
    const auto& slot = rack.slots[0];
    for (int band = 0; band < CorvaneEQ::bandCount; ++band)
        writeEqBandToHost (band, slot.eqBands[(size_t) band], hostPushGesture);
    pushParameterValue (eqScaleParam, eqScaleToNormalized (slot.eqSettings.scale));
}
}  // namespace Wembrix::Standalone

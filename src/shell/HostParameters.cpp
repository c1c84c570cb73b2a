// Creation of the host parameters, in the fixed order hosts and saved automation rely on.
#include "shell/CountedParameters.h"
#include "shell/FxUnitProcessor.h"
#include "shell/UnitVocabulary.h"
#include "shell/ValueMappings.h"

namespace Wembrix::Standalone
{
namespace
{
using Type = DSP::FxRack::Type;

// Every id carries version hint 1.
juce::ParameterID versioned (const juce::String& id) { return { id, 1 }; }

// "p2" runs against its knob: the slot gets one minus the host's normalised position.
juce::NormalisableRange<float> invertedRange()
{
    // The same function serves both directions, so it has to be its own inverse. Snapping clamps
    // to 0..1, and a NaN falls to 0 because it fails value >= 0.
    return { 0.0f, 1.0f, [] (float, float, float normalised) { return DSP::invertedUnitRange (normalised); },
             [] (float, float, float value) { return DSP::invertedUnitRange (value); },
             [] (float, float, float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; } };
}

// Choice index 0 is OFF, so a band's stored shape s appears as index s + 1.
const juce::StringArray& workBandShapeChoices()
{
    static const juce::StringArray choices { "OFF", "BELL", "LOW CUT", "HIGH CUT", "LOW SHELF", "HIGH SHELF" };
    return choices;
}

// The index order is the stored band target 0..4, taken without offset.
const juce::StringArray& workBandTargetChoices()
{
    static const juce::StringArray choices { "STEREO", "MID", "SIDE", "LEFT", "RIGHT" };
    return choices;
}
}  // namespace

// Each parameter reports value changes through hostParameterChanges, the counter the audio pull
// compares. The processor takes ownership in addParameter, so the returned raw pointer lives as
// long as the processor.
juce::RangedAudioParameter* FxUnitProcessor::addFloatParameter (const juce::String& id, const juce::String& name,
                                                                juce::NormalisableRange<float> range,
                                                                float defaultValue,
                                                                std::function<juce::String (float, int)> toText)
{
    auto attributes = juce::AudioParameterFloatAttributes();
    if (toText)
        attributes = attributes.withStringFromValueFunction (std::move (toText));
    auto parameter =
        std::make_unique<CountedFloatParameter> (hostParameterChanges, versioned (id), name, range, defaultValue, attributes);
    auto* raw = parameter.get();
    // Ownership passes on release, so the unique_ptr never deletes what the processor now owns.
    addParameter (parameter.release());
    return raw;
}

juce::AudioParameterBool* FxUnitProcessor::addBoolParameter (const juce::String& id, const juce::String& name,
                                                             bool defaultValue)
{
    auto parameter = std::make_unique<CountedBoolParameter> (hostParameterChanges, versioned (id), name, defaultValue);
    auto* raw = parameter.get();
    addParameter (parameter.release());
    return raw;
}

// The creation order is: macros p0..p11 where wanted, work bands, EQ bands, EQ scale, trim,
// bypass, delta, sync, then the six tilts and their switch.
void FxUnitProcessor::createHostParameters()
{
    const auto& slot = rack.slots[0];

    for (int i = 0; i < DSP::macroCount; ++i)
    {
        const juce::String caption (DSP::knobCaptionFor (kind, i));
        // A caption of "-" marks an unused knob. HUSHWARDEN drops p6, and EQ keeps only p5 and p11
        // whatever their captions.
        bool wanted = caption != "-";
        if (kind == Type::HUSHWARDEN && i == 6)
            wanted = false;
        if (kind == Type::EQ)
            wanted = (i == 5 || i == 11);
        if (! wanted)
            continue;

        std::function<juce::String (float, int)> toText;
        if (kind == Type::HUSHWARDEN)
            toText = [i] (float v, int) { return DSP::hushwardenMacroText (i, v); };
        // Only HUSHWARDEN's p2 runs inverted; every other macro maps 0..1 straight.
        const auto range =
            (kind == Type::HUSHWARDEN && i == 2) ? invertedRange() : juce::NormalisableRange<float> (0.0f, 1.0f);
        // The default is slot 0's macro target, which setSlotKind in the constructor has just set
        // to the kind's default. Example: i = 3 gives the id "p3".
        macroParams[(size_t) i] =
            addFloatParameter ("p" + juce::String (i), caption, range, slot.macroTarget[(size_t) i].load(), toText);
    }

    if (kind == Type::HUSHWARDEN)
        addWorkBandParameters();

    if (kind == Type::EQ)
        addEqBandParameters();

    if (kind == Type::EQ)
        eqScaleParam = addFloatParameter ("eqscale", "AMOUNT", { 0.0f, 1.0f }, 0.5f,
                                          [] (float v, int) { return DSP::eqScaleText (v); });

    // Trim spans -24..24 dB and defaults to the slot's output gain, which setSlotKind has set to
    // 0.
    trimParam = addFloatParameter ("trim", "OUT", { -24.0f, 24.0f }, slot.outputGainDb,
                                   [] (float v, int) { return DSP::trimText (v); });
    bypassParam = addBoolParameter ("bypass", "BYPASS", false);
    deltaParam = addBoolParameter ("delta", "DELTA", false);

    // Only DELAY and GATE get a sync switch; for every other kind syncParam stays null.
    if (kind == Type::DELAY || kind == Type::GATE)
        syncParam = addBoolParameter ("sync", "SYNC", false);

    if (kind == Type::HUSHWARDEN)
    {
        static constexpr const char* ids[6] = { "dtilt", "atilt", "rtilt", "dtiltlo", "atiltlo", "rtiltlo" };
        static constexpr const char* names[6] = { "DETAIL TILT HI", "ATTACK TILT HI", "RELEASE TILT HI",
                                                  "DETAIL TILT LO", "ATTACK TILT LO", "RELEASE TILT LO" };
        for (size_t i = 0; i < 6; ++i)
        {
            // Entries 0..2 read the high tilts and 3..5 the low ones. Initial values are clamped
            // into the parameter's -1..1 range, so an out-of-range stored tilt cannot break the
            // default.
            const float initial = i < 3 ? slot.timeTiltHi[i].load() : slot.timeTiltLo[i - 3].load();
            tiltParams[i] = addFloatParameter (ids[i], names[i], { -1.0f, 1.0f }, juce::jlimit (-1.0f, 1.0f, initial),
                                               [] (float v, int) { return DSP::tiltPercentText (v); });
        }
        tiltOnParam = addBoolParameter ("tilton", "TILT ON", slot.tiltOn);
    }
}

// Ids and names number bands from 1: band 0's frequency is "wb1hz", named "B1 FREQ". These
// parameters also accept typed text, parsed by fromText, which the other float parameters do not.
void FxUnitProcessor::addWorkBandFloatParameter (int band, const char* suffix, const char* caption, float defaultValue,
                                                 juce::String (*toText) (float),
                                                 float (*fromText) (const juce::String&))
{
    const auto number = juce::String (band + 1);
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
                          .withValueFromStringFunction ([fromText] (const juce::String& t) { return fromText (t); });
    auto parameter = std::make_unique<CountedFloatParameter> (
        hostParameterChanges, versioned ("wb" + number + suffix), "B" + number + " " + caption, juce::NormalisableRange<float> (0.0f, 1.0f),
        defaultValue, attributes);
    // The suffix picks the lane: "hz" gives 1, "amt" gives 2 and any other suffix ("w") gives 3.
    // Lanes 0, 4 and 5 are the shape, target and bypass that addWorkBandParameters fills.
    const int lane = juce::String (suffix) == "hz" ? 1 : (juce::String (suffix) == "amt" ? 2 : 3);
    workBandParams[(size_t) band][(size_t) lane] = parameter.get();
    addParameter (parameter.release());
}

// Each band gets six parameters in lane order (shape, frequency, amount, width, target, bypass),
// each defaulting from slot 0's stored band.
void FxUnitProcessor::addWorkBandParameters()
{
    const auto& slot = rack.slots[0];
    for (int band = 0; band < DSP::workBandCount; ++band)
    {
        const auto b = (size_t) band;
        const auto number = juce::String (band + 1);
        const float hz = slot.bandHz[b];
        // Shape clamps to 0..4, so the choice index is at most 5. Weight clamps to -1..8 before it
        // is turned into an amount in dB.
        const int shape = juce::jlimit (0, 4, (int) slot.bandShape[b]);
        const float weight = juce::jlimit (-1.0f, 8.0f, (float) slot.bandWeight[b]);
        const float storedWidth = slot.bandWidth[b];
        // A non-positive stored width counts as unset and becomes 1.6; any other width clamps to
        // 0.05..4. Example: 0 gives 1.6 and 9 gives 4.
        const float width = storedWidth > 0.0f ? juce::jlimit (0.05f, 4.0f, storedWidth) : 1.6f;

        auto shapeParam =
            std::make_unique<CountedChoiceParameter> (hostParameterChanges, versioned ("wb" + number + "shape"), "B" + number + " SHAPE",
                                                          workBandShapeChoices(), hz > 0.0f ? shape + 1 : 0);
        workBandParams[b][0] = shapeParam.get();
        addParameter (shapeParam.release());

        // An unset frequency sets the knob's default to 1000 Hz.
        addWorkBandFloatParameter (band, "hz", "FREQ", DSP::workBandHzToNormalized (hz > 0.0f ? hz : 1000.0f),
                                   DSP::workBandFrequencyText, DSP::workBandFrequencyFromText);
        addWorkBandFloatParameter (band, "amt", "AMOUNT",
                                   DSP::workBandAmountToNormalized (DSP::weightToAmountDb (weight)),
                                   DSP::workBandAmountText, DSP::workBandAmountFromText);
        addWorkBandFloatParameter (band, "w", "WIDTH", DSP::workBandWidthToNormalized (width), DSP::workBandWidthText,
                                   DSP::workBandWidthFromText);

        auto targetParam = std::make_unique<CountedChoiceParameter> (
            hostParameterChanges, versioned ("wb" + number + "tgt"), "B" + number + " TARGET", workBandTargetChoices(),
            juce::jlimit (0, 4, (int) slot.bandTarget[b]));
        workBandParams[b][4] = targetParam.get();
        addParameter (targetParam.release());

        auto bypass = std::make_unique<CountedBoolParameter> (hostParameterChanges, versioned ("wb" + number + "byp"),
                                                                  "B" + number + " BYPASS", (bool) slot.bandBypass[b]);
        workBandParams[b][5] = bypass.get();
        addParameter (bypass.release());
    }
}
}  // namespace Wembrix::Standalone

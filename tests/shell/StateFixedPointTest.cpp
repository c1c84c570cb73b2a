// Save and load as a fixed point: random racks (every kind in every slot, A/B alternates filled)
// and random host values written, read into a new instance and written again give the same bytes.
#include "engine/HushwardenEngine.h"
#include "shell/EqSlotMacros.h"
#include "shell/RackState.h"
#include "shell/UnitVocabulary.h"
#include "shell/WorkBandAccess.h"
#include "support/ProcessorProbe.h"
#include "units/EqValueLaws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;
using Hushwarden::HushwardenProcessor;

namespace
{
// The kinds a rack can hold: the reader turns the retired numbers (8, 20 to 23) into current kinds.
const std::vector<int>& rackKinds()
{
    static const std::vector<int> kinds = []
    {
        std::vector<int> k;
        for (int kind = FxRack::EMPTY; kind <= FxRack::BOOMRIG; ++kind)
            if (kind != FxRack::TILT_EQ && (kind < FxRack::VARI_MU || kind > FxRack::ETHEREAL))
                k.push_back (kind);
        return k;
    }();
    return kinds;
}

// Values anywhere in each field's range, and now and then at its default.
struct Dice
{
    std::mt19937 engine;
    explicit Dice (unsigned seed) : engine (seed) {}
    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (engine); }
    float between (float lo, float hi) { return lo + (hi - lo) * unit(); }
    bool chance (float p) { return unit() < p; }
    int index (int n) { return (int) (engine() % (unsigned) n); }
    float orZero (float lo, float hi) { return chance (0.3f) ? 0.0f : between (lo, hi); }
};

DSP::CorvaneEQ::Band randomEqBand (Dice& d)
{
    DSP::CorvaneEQ::Band b;
    b.type = d.index (19);
    b.hz = DSP::frequencyFromNormalized (d.unit());
    b.gainDb = d.between (-30.0f, 30.0f);
    b.q = DSP::normalizedToEqQ (d.unit());
    b.ratio = d.between (1.0f, 20.0f);
    b.thresholdDb = d.between (-60.0f, 0.0f);
    b.attackMs = DSP::normalizedToEqAttack (d.unit());
    b.releaseMs = DSP::normalizedToEqRelease (d.unit());
    b.target = d.index (5);
    b.rangeDb = d.orZero (-24.0f, 24.0f);
    b.bypass = d.chance (0.3f) ? 1 : 0;
    b.slope = d.chance (0.5f) ? 0 : (int) DSP::normalizedToSlopeDb (d.unit());
    b.externalSidechain = d.chance (0.3f) ? 1 : 0;
    b.adaptive = d.chance (0.3f) ? 1 : 0;
    b.modSource = d.index (4);
    b.modTarget = d.index (3);
    b.modDepth = d.between (-1.0f, 1.0f);
    b.modPhase = d.orZero (0.0f, 1.0f);
    return b;
}

// An alternate as a capture leaves it: every field in its range.
DSP::UnitSnapshot randomAlternate (Dice& d)
{
    DSP::UnitSnapshot a;
    for (auto& m : a.macroTarget)
        m = d.unit();
    a.sync = d.chance (0.5f);
    a.outputGainDb = d.orZero (-24.0f, 24.0f);
    for (auto& band : a.eqBands)
        band = randomEqBand (d);
    a.eqScale = d.chance (0.3f) ? 1.0f : d.between (-1.0f, 2.0f);
    a.eqCharacter = d.index (5);
    a.eqColour = d.unit();
    a.eqAutoGain = d.chance (0.5f);
    for (size_t j = 0; j < 8; ++j)
    {
        a.bandHz[j] = d.chance (0.4f) ? 0.0f : d.between (20.0f, 20000.0f);
        a.bandWeight[j] = d.between (-1.0f, 8.0f);
        a.bandWidth[j] = d.between (0.05f, 4.0f);
        a.bandShape[j] = d.index (5);
        a.bandTarget[j] = d.index (5);
        a.bandBypass[j] = d.chance (0.3f);
    }
    a.duck = d.orZero (0.0f, 1.0f);
    a.tiltHi = d.orZero (-6.0f, 6.0f);
    a.tiltLo = d.chance (0.5f) ? a.tiltHi : d.between (-6.0f, 6.0f);
    for (size_t t = 0; t < 3; ++t)
    {
        a.timeTiltHi[t] = d.orZero (-1.0f, 1.0f);
        a.timeTiltLo[t] = d.chance (0.5f) ? a.timeTiltHi[t] : d.between (-1.0f, 1.0f);
    }
    for (auto& c : a.ceilings)
        c = d.orZero (0.0f, 1.0f);
    a.sidechainOn = d.chance (0.5f);
    a.tiltOn = d.chance (0.5f);
    a.altValid = true;
    return a;
}

// The HUSHWARDEN fields that are no host parameters.
void randomHushwardenExtras (Dice& d, FxRack& rack, int s)
{
    auto& slot = rack.slots[(size_t) s];
    slot.duck = d.orZero (0.0f, 1.0f);
    slot.tiltHi = d.orZero (-6.0f, 6.0f);
    slot.tiltLo = d.chance (0.5f) ? (float) slot.tiltHi : d.between (-6.0f, 6.0f);
    for (auto& c : slot.ceilings)
        c = d.orZero (0.0f, 1.0f);
    slot.sidechainOn = d.chance (0.5f);
}

// One slot of the given kind with every field it writes at random, edited as the program edits
// it: macros through setSlotParam (an EQ slot's go to its selected band), bands through their
// accessors.
void randomSlot (Dice& d, FxRack& rack, int s, int kind)
{
    DSP::setSlotKind (rack, s, kind);
    auto& slot = rack.slots[(size_t) s];
    if (kind == FxRack::EQ)
    {
        DSP::CorvaneEQ::BandSet bands;
        for (auto& band : bands)
            band = randomEqBand (d);
        slot.eqBands = bands;
        auto& eq = slot.eqSettings;
        eq.scale = d.chance (0.3f) ? 1.0f : d.between (-1.0f, 2.0f);
        eq.autoGain = d.chance (0.5f);
        eq.character = d.index (5);
        eq.colour = d.unit();
        eq.lfo1Rate = d.chance (0.3f) ? 1.0f : d.between (0.01f, 40.0f);
        eq.lfo2Rate = d.chance (0.3f) ? 0.25f : d.between (0.01f, 40.0f);
        eq.lfo1Shape = d.index (5);
        eq.lfo2Shape = d.index (5);
        eq.envAttack = d.chance (0.3f) ? 10.0f : d.between (0.5f, 500.0f);
        eq.envRelease = d.chance (0.3f) ? 200.0f : d.between (5.0f, 5000.0f);
    }
    // A band selected, its type chosen, then its other values in any order. (Macro 4 stands for
    // the Q or the slope by the type, and keeps its value when the type changes later, until the
    // band is shown again.)
    std::vector<int> macros (10);
    std::iota (macros.begin(), macros.end(), 2);
    std::shuffle (macros.begin(), macros.end(), d.engine);
    macros.insert (macros.begin(), { 0, 1 });
    for (const int m : macros)
        DSP::setSlotParam (rack, s, m, d.unit());
    slot.bypass = d.chance (0.3f);
    slot.sync = d.chance (0.5f);
    slot.outputGainDb = d.orZero (-24.0f, 24.0f);
    slot.eqSettings.lufsTarget = d.chance (0.5f) ? -14.0f : d.between (-40.0f, -3.0f);
    slot.eqSettings.loudnessMode = d.index (3);
    if (kind == FxRack::HUSHWARDEN)
    {
        randomHushwardenExtras (d, rack, s);
        for (size_t t = 0; t < 3; ++t)
        {
            slot.timeTiltHi[t] = d.orZero (-1.0f, 1.0f);
            slot.timeTiltLo[t] = d.chance (0.5f) ? (float) slot.timeTiltHi[t] : d.between (-1.0f, 1.0f);
        }
        slot.tiltOn = d.chance (0.5f);
        for (int j = 0; j < DSP::workBandCount; ++j)
        {
            DSP::WorkBand band;
            if (d.chance (0.6f))
                band = { d.between (20.0f, 20000.0f),
                         d.between (-1.0f, 8.0f),
                         d.between (0.05f, 4.0f),
                         d.index (5),
                         d.index (5),
                         (uint8_t) (d.chance (0.7f) ? 1 : 0) };
            DSP::setWorkBandFromRecord (rack, s, j, band);
        }
    }
    if (d.chance (0.7f))
    {
        slot.alt = randomAlternate (d);
        slot.abActive = d.chance (0.5f);
    }
}

// The first line in which two texts differ, with the lines before it that name where it lies;
// empty when they are equal.
juce::String firstDifference (const juce::String& a, const juce::String& b)
{
    if (a == b)
        return {};
    const auto x = juce::StringArray::fromLines (a), y = juce::StringArray::fromLines (b);
    int i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i])
        ++i;
    juce::String out;
    for (int k = std::max (0, i - 6); k < i; ++k)
        out << x[k].trim() << " ";
    return out << "| line " << i << ": " << x[i].trim() << " -> " << y[i].trim();
}

juce::String rackText (const FxRack& rack) { return juce::JSON::toString (DSP::writeRackJson (rack), false, 15); }

juce::MemoryBlock saved (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void runBlocks (juce::AudioProcessor& p, int count)
{
    juce::AudioBuffer<float> buffer (4, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
    }
}

// A new instance loads the state and saves it again; with audio, blocks run between the two, so
// the parameter pull sees the values the load handed to the host.
juce::MemoryBlock savedByANewInstance (const juce::MemoryBlock& state, bool withAudio = false)
{
    HushwardenProcessor next;
    if (withAudio)
        next.prepareToPlay (48000.0, 256);
    next.setStateInformation (state.getData(), (int) state.getSize());
    if (withAudio)
        runBlocks (next, 3);
    return saved (next);
}
}  // namespace

TEST (StateFixedPoint, EveryKindInEverySlotReadsBackToTheSameText)
{
    // Round r puts kind r + s (in the list) into slot s, so that over the first rounds every kind
    // meets every slot; later rounds mix the kinds at random.
    const auto& kinds = rackKinds();
    for (int round = 0; round < (int) kinds.size() + 4; ++round)
    {
        Dice d ((unsigned) round + 1);
        FxRack rack;
        for (int s = 0; s < DSP::rackSlotCount; ++s)
        {
            const int k = round < (int) kinds.size() ? (round + s) % (int) kinds.size() : d.index ((int) kinds.size());
            randomSlot (d, rack, s, kinds[(size_t) k]);
        }
        for (auto& lane : rack.lanes)
        {
            lane.enabled = d.chance (0.7f);
            lane.mode = d.index (2);
            lane.level = d.between (0.0f, 2.0f);
        }
        const auto first = rackText (rack);
        FxRack copy;
        DSP::readRackState (copy, juce::JSON::parse (first));
        EXPECT_EQ (firstDifference (first, rackText (copy)), juce::String()) << "round " << round;
    }
}

TEST (StateFixedPoint, RandomHostValuesAndRacksComeBackByteForByte)
{
    // As a host leaves it: every parameter at a random value and a block run, the plug-in's other
    // settings and the rest of the rack at random. Every other round the new instance plays.
    const auto& kinds = rackKinds();
    for (int round = 0; round < 12; ++round)
    {
        Dice d (100u + (unsigned) round);
        HushwardenProcessor p;
        p.prepareToPlay (48000.0, 256);
        for (auto* q : p.getParameters())
            q->setValueNotifyingHost (d.unit());
        runBlocks (p, 1);

        auto& rack = p.getRack();
        randomHushwardenExtras (d, rack, 0);
        rack.slots[0].alt = randomAlternate (d);
        rack.slots[0].abActive = d.chance (0.5f);
        for (int s = 1; s < DSP::rackSlotCount; ++s)
            randomSlot (d, rack, s, kinds[(size_t) ((round + s) % (int) kinds.size())]);
        p.setLaw (1 + d.index (2));
        p.setResolution (d.chance (0.5f));
        rack.slots[0].hushwarden->sidechainMode = d.index (2);

        const auto first = saved (p);
        EXPECT_EQ (firstDifference (first.toString(), savedByANewInstance (first, round % 2 == 1).toString()),
                   juce::String())
            << "round " << round;
    }
}

TEST (StateFixedPoint, AFirstSlotOfAnotherKindIsStableFromTheFirstSaveAfterItsLoad)
{
    // Slot 0 always hosts the processor's kind: a state whose first slot holds another kind is
    // taken over with that slot's macros, and from the first save on the text stays.
    for (const int kind : rackKinds())
    {
        if (kind == FxRack::HUSHWARDEN)
            continue;
        Dice d (200u + (unsigned) kind);
        HushwardenProcessor p;
        randomSlot (d, p.getRack(), 0, kind);
        const auto afterLoad = savedByANewInstance (saved (p));
        EXPECT_EQ (firstDifference (afterLoad.toString(), savedByANewInstance (afterLoad).toString()), juce::String())
            << "kind " << kind;
    }
}

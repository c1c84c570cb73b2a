// The A/B alternate: copy and exchange on a rack slot, the default alternate of a first exchange,
// the clamps on the way back, other unit kinds, and the processor's action with the host in step.
#include "presets/AbAlternate.h"
#include "presets/AlternateFields.h"
#include "presets/PresetTestSupport.h"
#include "shell/EqSlotMacros.h"
#include "shell/UnitVocabulary.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using namespace Wembrix::Testing;
using DSP::FxRack;
using DSP::WorkBand;

namespace
{
// Every live setting of a slot the alternate covers, raw.
std::vector<double> liveFields (const FxRack& rack, int index)
{
    const auto& s = rack.slots[(size_t) index];
    std::vector<double> v;
    for (const auto& m : s.macroTarget)
        v.push_back (m.load());
    v.insert (
        v.end(),
        { (double) s.sync, s.outputGainDb, s.duck, s.tiltHi, s.tiltLo, (double) s.tiltOn, (double) s.sidechainOn });
    for (size_t t = 0; t < 3; ++t)
        v.insert (v.end(), { s.timeTiltHi[t], s.timeTiltLo[t] });
    for (size_t b = 0; b < 8; ++b)
        v.insert (v.end(),
                  { s.bandHz[b], s.bandWeight[b], s.bandWidth[b], (double) s.bandShape[b], (double) s.bandTarget[b],
                    (double) s.bandBypass[b] });
    for (const auto& c : s.ceilings)
        v.push_back (c);
    for (const auto& band : s.eqBands)
        v.insert (v.end(), { (double) band.type, band.hz, band.gainDb, band.q });
    v.insert (
        v.end(),
        { s.eqSettings.scale, (double) s.eqSettings.character, s.eqSettings.colour, (double) s.eqSettings.autoGain });
    return v;
}

// A HUSHWARDEN slot with four bands (the others cleared, as every preset leaves them) and every
// other field away from its default.
void dressSlot (FxRack& rack, int index)
{
    auto& s = rack.slots[(size_t) index];
    for (int b = 0; b < 8; ++b)
        DSP::setWorkBand (rack, index, b, 0.0f, 0.0f);
    for (int i = 0; i < 12; ++i)
        DSP::setSlotParam (rack, index, i, 0.05f + 0.07f * (float) i);
    const WorkBand bands[4] = { { 120.0f, 1.5f, 0.8f, WorkBand::lowShelf, WorkBand::mid, 1 },
                                { 800.0f, -0.5f, 2.2f, WorkBand::bell, WorkBand::side, 0 },
                                { 3100.0f, 4.0f, 0.3f, WorkBand::bell, WorkBand::left, 1 },
                                { 12000.0f, 0.0f, 1.0f, WorkBand::highCut, WorkBand::stereo, 1 } };
    for (int b = 0; b < 4; ++b)
        DSP::setWorkBandFromRecord (rack, index, b, bands[b]);
    s.sync = true;
    s.outputGainDb = -3.5f;
    s.duck = 0.4f;
    s.tiltHi = 2.5f;
    s.tiltLo = -1.25f;
    s.tiltOn = true;
    s.sidechainOn = false;
    s.timeTiltHi[1] = 0.5f;
    s.timeTiltLo[2] = -0.75f;
    s.ceilings[3] = 0.6f;
    s.eqSettings.scale = 1.5f;
}

struct ChangeCounter : juce::AudioProcessorListener
{
    int nonParameterChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        nonParameterChanges += details.nonParameterStateChanged ? 1 : 0;
    }
};
}  // namespace

TEST (AbAlternate, FirstExchangeGivesTheKindsDefaultsAndTheSecondBringsEverythingBack)
{
    auto rack = hushwardenRack();
    dressSlot (*rack, 0);
    const auto before = liveFields (*rack, 0);
    auto& s = rack->slots[0];

    swapSlotWithAlt (*rack, 0);
    EXPECT_TRUE (s.abActive);
    EXPECT_TRUE (s.alt.altValid);
    const auto defaults = DSP::defaultUnitParameters (FxRack::HUSHWARDEN);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ (s.macroTarget[i].load(), defaults[i]) << i;
    for (size_t b = 0; b < 8; ++b)
        EXPECT_EQ (s.bandHz[b], 0.0f) << b;
    EXPECT_EQ (s.outputGainDb, 0.0f);
    EXPECT_FALSE (s.sync);
    EXPECT_EQ (s.duck, 0.0f);
    EXPECT_EQ (s.tiltHi, 0.0f);
    EXPECT_EQ (s.tiltLo, 0.0f);
    EXPECT_FALSE (s.tiltOn);
    EXPECT_TRUE (s.sidechainOn);
    EXPECT_EQ (s.timeTiltHi[1], 0.0f);
    EXPECT_EQ (s.ceilings[3], 0.0f);

    swapSlotWithAlt (*rack, 0);
    EXPECT_FALSE (s.abActive);
    EXPECT_EQ (liveFields (*rack, 0), before);
}

TEST (AbAlternate, ExchangeMovesEveryFieldBothWays)
{
    // Both sides hold every field away from its default, each side its own values: an exchange that
    // drops, crosses or shifts any field (one of the 24 ceilings, a low time tilt, a band's target)
    // shows here, on either side.
    auto rack = hushwardenRack();
    auto& s = rack->slots[0];
    const auto a = distinctSnapshot (0.0f), b = distinctSnapshot (0.5f);
    setLive (*rack, 0, a);
    s.alt = b;

    swapSlotWithAlt (*rack, 0);
    EXPECT_EQ (joined (snapshotDifferences (liveSnapshot (*rack, 0), b)), "");
    EXPECT_EQ (joined (snapshotDifferences (s.alt, a)), "");
    EXPECT_TRUE (s.abActive);
    swapSlotWithAlt (*rack, 0);
    EXPECT_EQ (joined (snapshotDifferences (liveSnapshot (*rack, 0), a)), "");
    EXPECT_EQ (joined (snapshotDifferences (s.alt, b)), "");
    EXPECT_FALSE (s.abActive);

    // Without an alternate, the first exchange resets every field to the kind's defaults (cleared
    // bands keep their width of 1.6) and keeps all of them in B.
    auto fresh = hushwardenRack();
    setLive (*fresh, 0, a);
    swapSlotWithAlt (*fresh, 0);
    DSP::UnitSnapshot defaults;
    defaults.macroTarget = DSP::defaultUnitParameters (FxRack::HUSHWARDEN);
    defaults.bandWidth.fill (1.6f);
    defaults.altValid = true;
    EXPECT_EQ (joined (snapshotDifferences (liveSnapshot (*fresh, 0), defaults)), "");
    EXPECT_EQ (joined (snapshotDifferences (fresh->slots[0].alt, a)), "");
}

TEST (AbAlternate, EveryFieldComesBackThroughTheProcessorState)
{
    // The plug-in's own slot, a second HUSHWARDEN slot and an EQ slot, each with an alternate whose
    // every field is away from its default: what the slot's kind writes of it comes back exactly
    // in a new instance, and so does the A/B flag.
    HushwardenProcessor p;
    auto& rack = p.getRack();
    DSP::setSlotKind (rack, 1, FxRack::HUSHWARDEN);
    DSP::setSlotKind (rack, 2, FxRack::EQ);
    const DSP::UnitSnapshot alternates[3] = { distinctSnapshot (0.0f), distinctSnapshot (0.5f),
                                              distinctSnapshot (0.25f) };
    const FieldGroup written[3] = { FieldGroup::hushwarden, FieldGroup::hushwarden, FieldGroup::eq };
    for (size_t s = 0; s < 3; ++s)
    {
        rack.slots[s].alt = alternates[s];
        rack.slots[s].abActive = s != 1;
    }
    const auto state = stateBytesOf (p);

    HushwardenProcessor loaded;
    loaded.setStateInformation (state.getData(), (int) state.getSize());
    for (size_t s = 0; s < 3; ++s)
    {
        const auto& slot = loaded.getRack().slots[s];
        EXPECT_EQ (joined (snapshotDifferences (slot.alt, alternates[s], written[s])), "") << "slot " << s;
        EXPECT_EQ (slot.abActive, s != 1) << "slot " << s;
    }
}

TEST (AbAlternate, CopyThenExchangeOnlyTogglesTheFlag)
{
    auto rack = hushwardenRack();
    dressSlot (*rack, 0);
    const auto before = liveFields (*rack, 0);
    copySlotToAlt (*rack, 0);
    EXPECT_FALSE (rack->slots[0].abActive);
    EXPECT_TRUE (rack->slots[0].alt.altValid);
    swapSlotWithAlt (*rack, 0);
    EXPECT_TRUE (rack->slots[0].abActive);
    EXPECT_EQ (liveFields (*rack, 0), before);
}

TEST (AbAlternate, StoredWidthsComeBackWithinTheirRange)
{
    struct Case
    {
        float stored, restored;
    } cases[] = { { 0.0f, 1.6f }, { -2.0f, 1.6f }, { 9.0f, 4.0f }, { 0.01f, 0.05f }, { 0.7f, 0.7f } };
    for (const auto& c : cases)
    {
        auto rack = hushwardenRack();
        DSP::setWorkBand (*rack, 0, 2, 500.0f, 1.0f);
        rack->slots[0].bandWidth[2] = c.stored;
        copySlotToAlt (*rack, 0);
        rack->slots[0].alt.bandWidth[2] = c.stored;  // as a state of another version may hold it
        swapSlotWithAlt (*rack, 0);
        EXPECT_FLOAT_EQ (rack->slots[0].bandWidth[2], c.restored) << c.stored;
    }
}

TEST (AbAlternate, OtherKindsKeepTheirBandsTiltDuckAndCeilings)
{
    for (const int kind : { (int) FxRack::DRIVE, (int) FxRack::EQ })
    {
        auto rack = std::make_unique<FxRack>();
        DSP::setSlotKind (*rack, 5, FxRack::HUSHWARDEN);
        dressSlot (*rack, 5);
        DSP::adoptSlotKind (*rack, rack->slots[5], kind);
        auto& s = rack->slots[5];
        const float duck = s.duck, tilt = s.tiltHi, ceiling = s.ceilings[3], hz = s.bandHz[0];
        const float macro2 = s.macroTarget[2].load();
        const auto eqBands = DSP::buildEqBandSet (*rack, 5);

        swapSlotWithAlt (*rack, 5);
        EXPECT_EQ (s.duck, duck) << kind;
        EXPECT_EQ (s.tiltHi, tilt) << kind;
        EXPECT_EQ (s.ceilings[3], ceiling) << kind;
        EXPECT_EQ (s.bandHz[0], hz) << kind;
        EXPECT_EQ (s.outputGainDb, 0.0f) << kind;
        EXPECT_EQ (s.alt.duck, duck) << kind;  // still kept in the alternate
        if (kind == FxRack::EQ)
            EXPECT_EQ (s.eqBands.all(), DSP::defaultEqBandLayout());
        else
            EXPECT_EQ (s.macroTarget[2].load(), DSP::defaultUnitParameters (kind)[2]);

        swapSlotWithAlt (*rack, 5);
        EXPECT_EQ (s.outputGainDb, -3.5f) << kind;
        EXPECT_EQ (s.eqBands.all(), eqBands) << kind;
        // An EQ slot's macros follow its selected band; other kinds get theirs back as they were.
        if (kind != FxRack::EQ)
        {
            EXPECT_EQ (s.macroTarget[2].load(), macro2);
        }
    }
}

TEST (AbAlternate, SlotsOutsideTheRackAreIgnored)
{
    auto rack = hushwardenRack();
    dressSlot (*rack, 0);
    const auto before = rackFingerprint (*rack);
    for (const int slot : { -1, -24, 24, 1000 })
    {
        copySlotToAlt (*rack, slot);
        swapSlotWithAlt (*rack, slot);
    }
    EXPECT_EQ (rackFingerprint (*rack), before);
}

TEST (AbCompare, HostFollowsInsideOneGesturePerParameterAndHearsOneStateChange)
{
    ProbedProcessor p;
    p.prepareToPlay (48000.0, 64);
    for (int b = 0; b < 4; ++b)
        p.editWorkBand (b, { 200.0f * (float) (b + 1), 1.0f, 0.9f, WorkBand::bell, WorkBand::stereo, 1 });
    // A host change the audio thread has not pulled yet is part of what goes to B.
    setParameter (p, "p0", 0.8f);

    ChangeCounter changes;
    p.addListener (&changes);
    HostRecorder host (p);
    p.abCompare (false);
    p.removeListener (&changes);

    auto& slot = p.getRack().slots[0];
    EXPECT_TRUE (slot.abActive);
    EXPECT_NEAR (slot.alt.macroTarget[0], parameter (p, "p0")->convertFrom0to1 (0.8f), 1e-6);
    EXPECT_NEAR (slot.alt.bandHz[3], 800.0f, 0.5f);
    const auto defaults = DSP::defaultUnitParameters (FxRack::HUSHWARDEN);
    EXPECT_NEAR (plainValue (p, "p0"), defaults[0], 1e-6);
    for (int b = 1; b <= 4; ++b)
        EXPECT_EQ (plainValue (p, "wb" + juce::String (b) + "shape"), 0.0f) << b;  // OFF

    EXPECT_EQ (changes.nonParameterChanges, 1);
    ASSERT_FALSE (host.valueIds().empty());
    std::map<juce::String, std::vector<HostEvent::Kind>> byId;
    for (const auto& e : host.events)
        byId[e.id].push_back (e.kind);
    for (const auto& [id, kinds] : byId)
        EXPECT_EQ (kinds, (std::vector<HostEvent::Kind> { HostEvent::begin, HostEvent::value, HostEvent::end })) << id;

    // Back to A: the four bands return, and the host shows them.
    p.abCompare (false);
    EXPECT_FALSE (slot.abActive);
    EXPECT_NEAR (slot.bandHz[3], 800.0f, 0.5f);
    EXPECT_NEAR (plainValue (p, "p0"), parameter (p, "p0")->convertFrom0to1 (0.8f), 1e-6);
    EXPECT_GT (plainValue (p, "wb4shape"), 0.0f);
}

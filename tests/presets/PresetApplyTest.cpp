// The routines renditions write through: settings, band records and FRESH START.
#include "presets/PresetApply.h"
#include "presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using DSP::FxRack;
using DSP::WorkBand;
using Testing::macro;
using Testing::storedBand;

// The expected weights fit two curves. At or below 0 dB the weight is 2^(dB/12) − 1, so −12 dB
// gives 0.5 − 1 = −0.5. Above 0 dB it is (2^(dB/12) − 1) / 1.5, so 6 dB gives (1.4142 − 1) / 1.5 ≈
// 0.2761, capped at 8 from about 44.41 dB. Amounts from −23.95 dB down snap to a full cut of −1,
// while −23.9 dB still follows the curve.
TEST (PresetBands, AmountsBecomeWeights)
{
    struct Case
    {
        double amountDb;
        float weight;
    };
    const Case cases[] = {
        { -23.95, -1.0f }, { -24.0, -1.0f },
        { -100.0, -1.0f }, { -23.9, (float) (std::pow (2.0, -23.9 / 12.0) - 1.0) },  // about -0.748
        { -12.0, -0.5f },  { 0.0, 0.0f },
        { 6.0, 0.2761f },  { 9.0, 0.4545f },
        { 12.0, 0.6667f }, { 15.8, 0.9939f },
        { 44.41, 8.0f },   { 50.0, 8.0f },
    };
    for (const auto& c : cases)
    {
        // Each case gets a fresh rack, so a band written by an earlier case cannot hide a wrong
        // write.
        auto rack = Testing::hushwardenRack();
        // The record reads frequency, amount in dB, width, shape and target, in that order.
        const PresetBand band { 1000.0, c.amountDb, 1.0, WorkBand::bell, WorkBand::stereo };
        // One record, passed as a span of one, lands in band 0 of slot 0.
        setPresetBands (*rack, 0, { &band, 1 });
        EXPECT_NEAR (rack->slots[0].bandWeight[0], c.weight, 1e-4) << c.amountDb << " dB";
    }
}

TEST (PresetBands, AtMostEightAreWrittenAndLaterBandsAreLeftAlone)
{
    // Nine records, one more than the bands checked below. Each frequency is its position times
    // 100 Hz, so a record written to the wrong band shows up.
    std::vector<PresetBand> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back ({ 100.0 * (i + 1), 6.0, 1.0, WorkBand::bell, WorkBand::mid });
    auto rack = Testing::hushwardenRack();
    setPresetBands (*rack, 0, nine);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (rack->slots[0].bandHz[(size_t) i], 100.0f * (float) (i + 1));

    // A shorter list keeps the bands after it as they were.
    const WorkBand kept { 3000.0f, 0.5f, 2.0f, WorkBand::highShelf, WorkBand::side, 0 };
    // Band 5 is written straight from a full record, switched off, before a two-record list is
    // applied.
    DSP::setWorkBandFromRecord (*rack, 0, 5, kept);
    setPresetBands (*rack, 0, std::span (nine).first (2));
    // This compares the whole record, so frequency, weight, width, shape, target and the off flag
    // must all survive.
    EXPECT_EQ (storedBand (*rack, 0, 5), kept);
}

// Width is held between 0.05 and 4.0. A shape of 7 becomes highShelf and −1 becomes bell; a target
// of −2 becomes stereo and 9 becomes right.
TEST (PresetBands, RecordsAreClampedAndEmptyRecordsClearTheirBand)
{
    struct Case
    {
        PresetBand in;
        WorkBand stored;
    };
    const Case cases[] = {
        // Out-of-range width, shape and target are limited; the band is switched on.
        { { 2000.0, 0.0, 0.01, 7, -2 }, { 2000.0f, 0.0f, 0.05f, WorkBand::highShelf, WorkBand::stereo, 1 } },
        { { 2000.0, 0.0, 9.0, -1, 9 }, { 2000.0f, 0.0f, 4.0f, WorkBand::bell, WorkBand::right, 1 } },
        // No frequency: the weight is kept, width, shape and target are the defaults, not the record's.
        { { 0.0, 6.0, 3.0, WorkBand::lowShelf, WorkBand::left }, { 0.0f, 0.2761f, 1.6f, 0, 0, 1 } },
        { { -50.0, -30.0, 0.3, WorkBand::highCut, WorkBand::side }, { 0.0f, -1.0f, 1.6f, 0, 0, 1 } },
    };
    for (const auto& c : cases)
    {
        auto rack = Testing::hushwardenRack();
        // Band 0 starts off and holds other values, so each case shows that every field is
        // overwritten and the band is switched on.
        DSP::setWorkBandFromRecord (*rack, 0, 0, { 500.0f, 1.0f, 0.7f, WorkBand::lowCut, WorkBand::mid, 0 });
        setPresetBands (*rack, 0, { &c.in, 1 });
        const auto band = storedBand (*rack, 0, 0);
        EXPECT_FLOAT_EQ (band.hz, c.stored.hz);
        EXPECT_NEAR (band.weight, c.stored.weight, 1e-4);
        EXPECT_FLOAT_EQ (band.width, c.stored.width);
        EXPECT_EQ (band.shape, c.stored.shape);
        EXPECT_EQ (band.target, c.stored.target);
        EXPECT_EQ (band.on, c.stored.on);
    }
}

TEST (PresetSettings, PhysicalValuesMapToMacros)
{
    struct Case
    {
        PresetSettings in;
        int macro;
        float expected;
    };
    // Each case changes one field of this base and reads one macro, so only the changed field
    // decides the expected value.
    const PresetSettings base { 0.5, 0.5, 9, -36, 0.5, 2, 60, 0, 0.5 };
    // The lambda copies the base and applies the change to the copy, leaving the base intact for
    // the next case.
    auto with = [base] (auto change)
    {
        auto s = base;
        change (s);
        return s;
    };
    // Stereo mode 1 sits at 3/6 and each step moves one sixth, yet 5 reads 5/6, so the mode is
    // limited at its top. Amount and detail are clamped to 0..1. Attack and release are not
    // linear: 2 ms of attack is already half, and 250 ms of release gives 0.817863.
    const Case cases[] = {
        { with ([] (auto& s) { s.stereoMode = 5; }), 4, 5.0f / 6.0f },
        { with ([] (auto& s) { s.stereoMode = -1; }), 4, 1.0f / 6.0f },
        { with ([] (auto& s) { s.stereoMode = 1; }), 4, 0.5f },
        { with ([] (auto& s) { s.sensitivityDb = 20; }), 2, 1.0f },
        { with ([] (auto& s) { s.sensitivityDb = 4.5; }), 2, 0.25f },
        { with ([] (auto& s) { s.maxCutDb = 0; }), 6, 0.0f },
        { with ([] (auto& s) { s.maxCutDb = -71; }), 6, 1.0f },
        { with ([] (auto& s) { s.maxCutDb = -15; }), 6, 0.2f },
        { with ([] (auto& s) { s.attackMs = 0; }), 8, 0.0f },
        { with ([] (auto& s) { s.attackMs = 2; }), 8, 0.5f },
        { with ([] (auto& s) { s.attackMs = 50; }), 8, 1.0f },
        { with ([] (auto& s) { s.releaseMs = 60; }), 9, 0.5f },
        { with ([] (auto& s) { s.releaseMs = 250; }), 9, 0.817863f },
        { with ([] (auto& s) { s.releaseMs = 2000; }), 9, 1.0f },
        { with ([] (auto& s) { s.amount = 1.7; }), 0, 1.0f },
        { with ([] (auto& s) { s.detail = -0.2; }), 1, 0.0f },
        { base, 3, 1.0f },
    };
    for (const auto& c : cases)
    {
        auto rack = Testing::hushwardenRack();
        // Macro 3 is set to 0.2 first, so the base case shows that applying the settings moves it
        // to 1.0.
        DSP::setSlotParam (*rack, 0, 3, 0.2f);
        applyUnitSettings (*rack, 0, c.in);
        EXPECT_NEAR (macro (*rack, 0, c.macro), c.expected, 1e-6) << "macro " << c.macro;
    }
}

// Macros 10 and 11 keep the values set before, while macros 0 and 7 take the first and fifth
// settings unchanged.
TEST (PresetSettings, ModeAndMacroElevenAreLeftAlone)
{
    auto rack = Testing::hushwardenRack();
    DSP::setSlotParam (*rack, 0, 10, 0.9f);
    DSP::setSlotParam (*rack, 0, 11, 0.1f);
    applyUnitSettings (*rack, 0, { 0.3, 0.4, 5, -12, 0.6, 3, 100, 2, 0.7 });
    EXPECT_FLOAT_EQ (macro (*rack, 0, 10), 0.9f);
    EXPECT_FLOAT_EQ (macro (*rack, 0, 11), 0.1f);
    EXPECT_FLOAT_EQ (macro (*rack, 0, 0), 0.3f);
    EXPECT_FLOAT_EQ (macro (*rack, 0, 7), 0.6f);
}

TEST (PresetApply, SlotsOutsideTheRackChangeNothing)
{
    auto rack = Testing::hushwardenRack();
    const auto before = Testing::rackFingerprint (*rack);
    const PresetBand band { 1000.0, 6.0, 1.0, WorkBand::bell, WorkBand::stereo };
    // Slot 24 already counts as outside, as do −1 and 1000; all three routines are tried with
    // each.
    for (int slot : { -1, 24, 1000 })
    {
        applyUnitSettings (*rack, slot, { 0.3, 0.4, 5, -12, 0.6, 3, 100, 2, 0.7 });
        setPresetBands (*rack, slot, { &band, 1 });
        applyFreshStart (*rack, slot);
    }
    EXPECT_EQ (Testing::rackFingerprint (*rack), before);
}

// A reverb slot has every macro, band, duck, tilt and ceiling pushed off its start value, so
// expectFreshStart sees each one reset.
TEST (FreshStart, TurnsAnyUsedSlotIntoTheStartingPreset)
{
    FxRack rack;
    DSP::setSlotKind (rack, 5, FxRack::REVERB);
    auto& s = rack.slots[5];
    for (int i = 0; i < 12; ++i)
        DSP::setSlotParam (rack, 5, i, 0.93f);
    for (int b = 0; b < 8; ++b)
        DSP::setWorkBandFromRecord (rack, 5, b,
                                    { 200.0f * (float) (b + 1), 2.0f, 0.3f, WorkBand::highShelf, WorkBand::right, 0 });
    s.duck = 0.8f;
    s.tiltHi = -4.0f;
    s.tiltLo = 5.0f;
    for (auto& c : s.ceilings)
        c = 0.6f;
    s.tiltOn = true;
    s.timeTiltHi[1] = 0.4f;
    s.outputGainDb = 7.0f;

    applyFreshStart (rack, 5);
    Testing::expectFreshStart (rack, 5);
    // Output gain is the kind's 0 dB; the tilt-on flag and the time tilts are not the preset's.
    EXPECT_EQ (s.outputGainDb, 0.0f);
    EXPECT_TRUE (s.tiltOn);
    EXPECT_FLOAT_EQ (s.timeTiltHi[1], 0.4f);

    // A second application changes nothing, so FRESH START can be applied to a slot that already
    // holds it.
    const auto once = Testing::rackFingerprint (rack);
    applyFreshStart (rack, 5);
    EXPECT_EQ (Testing::rackFingerprint (rack), once);
}

// Case and trailing spaces count, and a null name never matches, not even another null.
TEST (FreshStart, NamesCompareExactly)
{
    EXPECT_TRUE (samePresetName ("FRESH START", "FRESH START"));
    EXPECT_FALSE (samePresetName ("FRESH START", "fresh start"));
    EXPECT_FALSE (samePresetName ("FRESH START", "FRESH START "));
    EXPECT_FALSE (samePresetName ("FRESH START", nullptr));
    EXPECT_FALSE (samePresetName (nullptr, nullptr));
}

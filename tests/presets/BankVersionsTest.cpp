// The older bank versions, the legacy release law around them, and the preset aliases.
#include "presets/BankVersions.h"
#include "engine/DetailMapping.h"
#include "presets/FactoryBank.h"
#include "presets/PresetAliases.h"
#include "presets/PresetTestSupport.h"
#include "shell/UnitVocabulary.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using DSP::FxRack;
using DSP::WorkBand;
using Testing::macro;
using Testing::storedBand;

namespace
{
// NaN marks a Case field the VersionCases loop should skip; it is tested with std::isnan because
// NaN compares unequal to everything, itself included.
constexpr float unchecked = std::numeric_limits<float>::quiet_NaN();

// Keeps each row's name in table order, so comparing two vectors checks both which names a table
// holds and their lookup order.
std::vector<std::string> namesOf (std::span<const LegacyPreset> table)
{
    std::vector<std::string> names;
    for (const auto& row : table)
        names.emplace_back (row.name);
    return names;
}

// Names of factory bank rows in the half-open range from to to; subspan takes a count, so
// bankNames (1, 25) yields rows 1 to 24, 24 names. It needs from ≤ to and to within the bank's
// size.
std::vector<std::string> bankNames (size_t from, size_t to)
{
    std::vector<std::string> names;
    for (const auto& row : factoryBank().subspan (from, to - from))
        names.emplace_back (row.name);
    return names;
}

// A HUSHWARDEN slot 0 whose fields all differ from anything a rendition writes.
std::unique_ptr<FxRack> usedRack()
{
    auto rack = Testing::hushwardenRack();
    auto& s = rack->slots[0];
    // Macro i gets 0.07·(i + 1), from 0.07 for macro 0 up to 0.84 for macro 11, so every macro
    // holds a distinct value and a comparison can tell which index a rendition changed.
    for (int i = 0; i < 12; ++i)
        DSP::setSlotParam (*rack, 0, i, 0.07f * (float) (i + 1));
    // Band b sits at 100 + 10·b Hz, 100 to 170, with weight 2.5, width 0.7, a low shelf on the
    // left and switched off. Later tests read band 3 back at 130 Hz to show a rendition left it
    // alone.
    for (int b = 0; b < 8; ++b)
        DSP::setWorkBandFromRecord (*rack, 0, b,
                                    { 100.0f + 10.0f * (float) b, 2.5f, 0.7f, WorkBand::lowShelf, WorkBand::left, 0 });
    // Nonzero duck, tilts and ceilings let FreshStartVersionsClearTheSlot see them reset to 0.
    s.duck = 0.9f;
    s.tiltHi = 2.0f;
    s.tiltLo = -2.0f;
    for (auto& c : s.ceilings)
        c = 0.4f;
    return rack;
}

// Which fields of slot 0 two racks disagree on.
struct SlotDifference
{
    // Macro indices 0 to 11, and below them band indices 0 to 7, where the two racks' slot 0
    // values are not exactly equal.
    std::set<int> macros;
    std::set<int> bands;
    bool otherFields = false;  // duck, tilts, ceilings, kind and the rest

    // True only when no macro, no band and no other field differs, which the tests read as two
    // identical renditions of slot 0.
    bool none() const { return macros.empty() && bands.empty() && ! otherFields; }
};

// Comparisons are exact, with no float tolerance, so even a rounding difference counts as a
// change.
SlotDifference compareSlots (const FxRack& a, const FxRack& b)
{
    SlotDifference d;
    for (int i = 0; i < 12; ++i)
        if (macro (a, 0, i) != macro (b, 0, i))
            d.macros.insert (i);
    // Bands compare through WorkBand's operator==, so a change to any band field marks the band
    // index.
    for (int band = 0; band < 8; ++band)
        if (! (storedBand (a, 0, band) == storedBand (b, 0, band)))
            d.bands.insert (band);
    // Every other field through the whole-rack fingerprint, with slot 0's macros (entries 4 to 15)
    // and bands (16 to 63) blanked.
    auto rest = [] (const FxRack& rack)
    {
        auto v = Testing::rackFingerprint (rack);
        // Entries 4 up to but not including 64 are 60 values: 12 macros plus 8 bands of 6 entries
        // each. They are zeroed in both fingerprints so a macro or band difference is not also
        // counted in otherFields.
        std::fill (v.begin() + 4, v.begin() + 64, 0.0);
        return v;
    };
    d.otherFields = rest (a) != rest (b);
    return d;
}

// A failed apply is only recorded by EXPECT_TRUE, and the rack is still returned, so comparisons
// go on with whatever the call left in it.
std::unique_ptr<FxRack> versionRendition (const char* name, int version)
{
    auto rack = Testing::hushwardenRack();
    EXPECT_TRUE (applyBankVersionPreset (name, version, *rack, 0)) << name << " / version " << version;
    return rack;
}

// Applies every factory row whose name matches under samePresetName; if none matches, the rack
// stays as hushwardenRack made it.
std::unique_ptr<FxRack> currentRendition (const char* name)
{
    auto rack = Testing::hushwardenRack();
    for (const auto& row : factoryBank())
        if (samePresetName (row.name, name))
            row.apply (*rack, 0);
    return rack;
}

// The release time a RELEASE value stands for under the old law.
double oldLawReleaseMs (float normalised) { return 60.0 * std::exp ((normalised - 0.5) * 2.0 * std::log (8.0)); }
}  // namespace

TEST (BankVersions, TablesHoldTheirNamesInLookupOrder)
{
    // 24 names, rows 1 to 24. Versions 0, 1 and 3 list exactly these. Version 4 lists rows 1 to 99
    // and then FRESH START, version 5 lists rows 0 to 99, and out-of-range versions give an empty
    // table.
    const auto first24 = bankNames (1, 25);
    EXPECT_EQ (namesOf (bankVersionTable (0)), first24);
    EXPECT_EQ (namesOf (bankVersionTable (1)), first24);
    EXPECT_EQ (namesOf (bankVersionTable (2)), std::vector<std::string> { "FRESH START" });
    EXPECT_EQ (namesOf (bankVersionTable (3)), first24);
    auto four = bankNames (1, 100);
    four.emplace_back ("FRESH START");
    EXPECT_EQ (namesOf (bankVersionTable (4)), four);
    EXPECT_EQ (namesOf (bankVersionTable (5)), bankNames (0, 100));
    EXPECT_TRUE (bankVersionTable (6).empty());
    EXPECT_TRUE (bankVersionTable (-1).empty());
}

// Counts the names of each table that applyBankVersionPreset reports as applied. Every name counts
// except in version 1, where only 13 of its 24 report true.
TEST (BankVersions, EveryNameRendersAndVersionOneOnlyItsOwnThirteen)
{
    for (int version = 0; version < bankVersionCount; ++version)
    {
        int own = 0;
        for (const auto& row : bankVersionTable (version))
        {
            auto rack = Testing::hushwardenRack();
            // A fresh rack for each row, so one rendition cannot change what the next one finds.
            own += applyBankVersionPreset (row.name, version, *rack, 0) ? 1 : 0;
        }
        EXPECT_EQ (own, version == 1 ? 13 : (int) bankVersionTable (version).size()) << "version " << version;
    }
}

TEST (BankVersions, VersionCases)
{
    // applied is the expected return value, and untouched whether the fingerprint should stay as
    // usedRack left it. amount, sharpness and release are checked against macros 0, 1 and 9 only
    // when they are not NaN.
    struct Case
    {
        const char* name;
        int version;
        bool applied;
        bool untouched;  // the whole rack is as before
        float amount = unchecked, sharpness = unchecked, release = unchecked;
    };
    // Name lookup is exact, so "fresh start" and a trailing space fail, as do versions 6 and −1.
    // The release values invert the old law: 0.5 + log(35/60)/log(64) is 35 ms. Reverb Tail's
    // 0.886988 gives 64^0.386988 = 5, so 300 ms, which at version 5 is stored as 0.841261.
    // Sharpness (0.9 − w)/0.78 turns w = 0.3 into about 0.769.
    const Case cases[] = {
        { "FRESH START", 0, false, true },
        { "FRESH START", 1, false, true },
        { "FRESH START", 3, false, true },
        { "FRESH START", 2, true, false, 0.45f, 0.6f, 0.5f },
        { "FRESH START", 4, true, false, 0.8f, 0.6f, 0.5f },
        { "FRESH START", 5, true, false, 0.55f, 0.6f, 0.817863f },
        { "fresh start", 5, false, true },
        { "FRESH START ", 2, false, true },
        { "VOCAL - Harsh Tamer ", 0, false, true },
        { "VOCAL - Harsh Tamer", 6, false, true },
        { "VOCAL - Harsh Tamer", -1, false, true },
        { "DRUMS - Kick Knock", 1, false, true },
        { "DRUMS - Kick Knock", 3, false, true },
        { "DRUMS - Kick Knock", 4, true, false, unchecked, unchecked,
          0.5f + (float) (std::log (35.0 / 60.0) / std::log (64.0)) },
        { "VOCAL - Harsh Tamer", 0, true, false, 0.5f, (0.9f - 0.34f) / 0.78f,
          0.5f + (float) (std::log (45.0 / 60.0) / std::log (64.0)) },
        { "VOCAL - Harsh Tamer", 3, true, false, 0.6f, (0.9f - 0.3f) / 0.78f },
        { "VOCAL - Harsh Tamer", 4, true, false, 0.7f, (0.9f - 0.3f) / 0.78f },
        { "VOCAL - Harsh Tamer", 5, true, false, 0.65f, (0.9f - 0.3f) / 0.78f },
        { "DRUMS - Kick Low Cut", 3, true, false, 0.55f, (0.9f - 0.36f) / 0.78f },
        { "DRUMS - Kick Low Cut", 5, true, false, 0.11f, (0.9f - 0.36f) / 0.78f },
        { "BUS - Reverb Tail", 0, true, false, unchecked, unchecked, 0.886988f },
        { "BUS - Reverb Tail", 3, true, false, unchecked, unchecked, 0.886988f },
        { "BUS - Reverb Tail", 4, true, false, unchecked, unchecked, 0.886988f },
        { "BUS - Reverb Tail", 5, true, false, unchecked, unchecked, 0.841261f },
        { "SYNTH - Needle", 0, true, false, 0.7f, 1.0f },
        { "SYNTH - Needle", 3, true, false, unchecked, 1.0f },
        { "SYNTH - Needle", 4, true, false, unchecked, 1.0f },
        { "SYNTH - Needle", 5, true, false, 0.26f, 1.0f },
        { "SIDECHAIN - Duck For Vocal", 5, true, false, 0.32f },
    };
    // Each case starts from usedRack, so untouched really means that none of its distinctive
    // values were overwritten.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " / version " + std::to_string (c.version));
        auto rack = usedRack();
        const auto before = Testing::rackFingerprint (*rack);
        EXPECT_EQ (applyBankVersionPreset (c.name, c.version, *rack, 0), c.applied);
        EXPECT_EQ (Testing::rackFingerprint (*rack) == before, c.untouched);
        const std::pair<int, float> checks[] = { { 0, c.amount }, { 1, c.sharpness }, { 9, c.release } };
        for (const auto& [index, value] : checks)
        {
            if (! std::isnan (value))
            {
                EXPECT_NEAR (macro (*rack, 0, index), value, 1e-6) << "macro " << index;
            }
        }
        // Every call, whether it applies or not, must leave the legacy mapping flag at 0.
        EXPECT_EQ (DSP::legacyMappingFlag(), 0);
    }
}

TEST (BankVersions, ResonanceTamerTiltsFromVersionFourOn)
{
    // Resonance Tamer turns tilt on with tiltLo at 3.0 only from version 4; versions 0 and 3 must
    // leave tiltOn false and tiltLo at 0 on a fresh rack.
    for (int version : { 0, 3, 4, 5 })
    {
        auto rack = Testing::hushwardenRack();
        ASSERT_TRUE (applyBankVersionPreset ("SYNTH - Resonance Tamer", version, *rack, 0));
        EXPECT_EQ ((bool) rack->slots[0].tiltOn, version >= 4) << version;
        EXPECT_EQ (rack->slots[0].tiltLo, version >= 4 ? 3.0f : 0.0f) << version;
    }
}

TEST (BankVersions, FreshStartVersionsClearTheSlot)
{
    for (int version : { 2, 4, 5 })
    {
        SCOPED_TRACE (version);
        auto rack = usedRack();
        ASSERT_TRUE (applyBankVersionPreset ("FRESH START", version, *rack, 0));
        const auto& s = rack->slots[0];
        // Version 2 writes no bands, while versions 4 and 5 write three enabled bands with a
        // positive frequency. In every version, the bands past these must equal a default
        // WorkBand, clearing usedRack's 100 to 170 Hz bands.
        const int bandsExpected = version == 2 ? 0 : 3;
        for (int b = 0; b < 8; ++b)
        {
            const auto band = storedBand (*rack, 0, b);
            if (b < bandsExpected)
            {
                EXPECT_GT (band.hz, 0.0f);
                EXPECT_EQ (band.on, 1);
                continue;
            }
            EXPECT_EQ (band, WorkBand {}) << "band " << b;
        }
        EXPECT_EQ (s.duck, 0.0f);
        EXPECT_EQ (s.tiltHi, 0.0f);
        EXPECT_EQ (s.tiltLo, 0.0f);
        for (const auto& c : s.ceilings)
            EXPECT_EQ (c, 0.0f);
        // Only version 2 is also checked to reset all 12 macros to the unit's defaults.
        if (version != 2)
            continue;
        const auto defaults = DSP::defaultUnitParameters (FxRack::HUSHWARDEN);
        for (int i = 0; i < 12; ++i)
            EXPECT_FLOAT_EQ (macro (*rack, 0, i), defaults[(size_t) i]) << "macro " << i;
    }
}

// Harsh Tamer is in version 1's table but is not among its 13 own renditions. The call returns
// false, yet it leaves the rack exactly as the version-0 rendition leaves an identical usedRack.
TEST (BankVersions, VersionOneKeepsVersionZeroForNamesWithoutItsOwn)
{
    auto zero = usedRack();
    ASSERT_TRUE (applyBankVersionPreset ("VOCAL - Harsh Tamer", 0, *zero, 0));
    auto one = usedRack();
    EXPECT_FALSE (applyBankVersionPreset ("VOCAL - Harsh Tamer", 1, *one, 0));
    EXPECT_EQ (Testing::rackFingerprint (*one), Testing::rackFingerprint (*zero));
}

TEST (BankVersions, VersionOneReweightsBandsAndKeepsTheirShape)
{
    auto rack = usedRack();
    // De-Ess at version 1 writes only frequency and weight into bands 0 to 2. usedRack's width,
    // shape, target and off state survive, and band 3 keeps its 130 Hz.
    ASSERT_TRUE (applyBankVersionPreset ("VOCAL - De-Ess", 1, *rack, 0));
    const float hz[3] = { 5200.0f, 7400.0f, 9600.0f };
    const float weight[3] = { 0.62f, 0.85f, 0.55f };
    for (int b = 0; b < 3; ++b)
    {
        const auto band = storedBand (*rack, 0, b);
        EXPECT_FLOAT_EQ (band.hz, hz[b]);
        EXPECT_FLOAT_EQ (band.weight, weight[b]);
        // As the slot had them before: neither version writes them for weight records.
        EXPECT_FLOAT_EQ (band.width, 0.7f);
        EXPECT_EQ (band.shape, WorkBand::lowShelf);
        EXPECT_EQ (band.target, WorkBand::left);
        EXPECT_EQ (band.on, 0);
    }
    EXPECT_FLOAT_EQ (storedBand (*rack, 0, 3).hz, 130.0f);

    auto kick = usedRack();
    ASSERT_TRUE (applyBankVersionPreset ("DRUMS - Kick Low Cut", 1, *kick, 0));
    const WorkBand kickBands[3] = {
        { 110.0f, 0.0f, 1.6f, WorkBand::lowCut, WorkBand::stereo, 1 },
        { 280.0f, DSP::amountDbToWeight (8.0f), 1.0f, WorkBand::bell, WorkBand::stereo, 1 },
        { 400.0f, 0.4545f, 1.0f, WorkBand::bell, WorkBand::stereo, 1 },
    };
    for (int b = 0; b < 3; ++b)
    {
        const auto band = storedBand (*kick, 0, b);
        EXPECT_FLOAT_EQ (band.hz, kickBands[b].hz);
        // A 1e-4 tolerance, because the third band's weight 0.4545 is written rounded.
        EXPECT_NEAR (band.weight, kickBands[b].weight, 1e-4);
        EXPECT_FLOAT_EQ (band.width, kickBands[b].width);
        EXPECT_EQ (band.shape, kickBands[b].shape);
    }
}

TEST (BankVersions, LegacyBandsWriteOnlyFrequencyAndWeight)
{
    auto rack = usedRack();
    // Weights come back limited: 9 is stored as 8 and −3 as −1, while 0.4 is kept. Band 1 keeps
    // usedRack's width, shape, target and off state, and band 3 is untouched.
    const LegacyPresetBand bands[] = { { 0.0, 9.0 }, { 2500.0, -3.0 }, { 3000.0, 0.4 } };
    setLegacyPresetBands (*rack, 0, bands);
    EXPECT_EQ (storedBand (*rack, 0, 0), (WorkBand { 0.0f, 8.0f, 1.6f, WorkBand::bell, WorkBand::stereo, 1 }));
    EXPECT_EQ (storedBand (*rack, 0, 1), (WorkBand { 2500.0f, -1.0f, 0.7f, WorkBand::lowShelf, WorkBand::left, 0 }));
    EXPECT_FLOAT_EQ (storedBand (*rack, 0, 2).weight, 0.4f);
    EXPECT_FLOAT_EQ (storedBand (*rack, 0, 3).hz, 130.0f);
}

TEST (BankVersions, WidthBecomesSharpness)
{
    // The points 0.237, 0.51 and 0.9 lie on (0.9 − w)/0.78, the form the version cases use for
    // sharpness; for example 0.237 gives 0.663/0.78 = 0.85. Below 0.237 the curve rises more
    // slowly, and from 0.01 down it holds at 1. Widths of 0.9 and above give 0.
    const std::pair<float, float> cases[] = { { 0.01f, 1.0f }, { 0.005f, 1.0f }, { 0.237f, 0.85f },
                                              { 0.51f, 0.5f }, { 0.9f, 0.0f },   { 1.5f, 0.0f } };
    for (const auto& [width, sharpness] : cases)
        EXPECT_NEAR (DSP::widthToDetail (width), sharpness, 1e-6) << width;
    // On that straight line, 0.1 would give 1.03; the curve must instead land strictly between
    // 0.85 and 1.
    EXPECT_GT (DSP::widthToDetail (0.1f), 0.85f);
    EXPECT_LT (DSP::widthToDetail (0.1f), 1.0f);
}

TEST (BankVersions, LegacyFlagIsRestoredOnEveryWayOut)
{
    auto& flag = DSP::legacyMappingFlag();
    ASSERT_EQ (flag, 0);
    struct Call
    {
        const char* name;
        int version;
    };
    // The calls cover versions with and without release remapping, unknown names, a null name, a
    // version-1 name without its own rendition and an out-of-range version. Each call runs once
    // with the flag preset to 0 and once to 1, and the flag must keep that value.
    const Call calls[] = { { "BUS - Reverb Tail", 4 },
                           { "BUS - Reverb Tail", 5 },
                           { "no such preset", 0 },
                           { "no such preset", 4 },
                           { nullptr, 3 },
                           { "VOCAL - Harsh Tamer", 1 },
                           { "BUS - Reverb Tail", 9 } };
    for (uint8_t before : { 0, 1 })
    {
        for (const auto& call : calls)
        {
            flag = before;
            auto rack = Testing::hushwardenRack();
            applyBankVersionPreset (call.name, call.version, *rack, 0);
            EXPECT_EQ (flag, before) << (call.name != nullptr ? call.name : "null") << " / " << call.version;
        }
    }
    // The flag goes back to 0 before releaseMsToNormalized is called, the state every rendition
    // must leave. 300 ms gives 0.841261, Reverb Tail's version-5 RELEASE.
    flag = 0;
    EXPECT_NEAR (DSP::releaseMsToNormalized (300.0), 0.841261f, 1e-6);

    // Slots outside the rack: found names still report true, and nothing is written.
    auto rack = usedRack();
    const auto before = Testing::rackFingerprint (*rack);
    // Slot 24 and slot −1 lie outside the rack: a found name still returns true, and the
    // fingerprint must not change.
    EXPECT_TRUE (applyBankVersionPreset ("SIDECHAIN - Duck For Vocal", 0, *rack, 24));
    EXPECT_TRUE (applyBankVersionPreset ("FRESH START", 4, *rack, -1));
    EXPECT_EQ (Testing::rackFingerprint (*rack), before);
}

TEST (PresetAliases, RenamedAndWithdrawnPresets)
{
    const auto aliases = presetAliases();
    // Seven rows, and repeated calls must return a span over the same storage.
    ASSERT_EQ (aliases.size(), 7u);
    EXPECT_EQ (presetAliases().data(), aliases.data());
    for (const auto& row : aliases)
    {
        // Exactly one of newName and apply is null. A renamed row has a new name and no rendition,
        // and a withdrawn row has a rendition and no new name. An old name never appears in the
        // bank, and a new name always does.
        EXPECT_NE (row.newName == nullptr, row.apply == nullptr) << row.oldName;
        bool oldInBank = false, newInBank = false;
        for (const auto& preset : factoryBank())
        {
            oldInBank = oldInBank || samePresetName (preset.name, row.oldName);
            newInBank = newInBank || samePresetName (preset.name, row.newName);
        }
        EXPECT_FALSE (oldInBank) << row.oldName;
        EXPECT_EQ (newInBank, row.newName != nullptr) << row.oldName;
    }

    // Renamed names map to their new name and withdrawn ones to an empty string. Matching is
    // exact, so a lowercase or trailing-space variant, a current name and the empty string all
    // come back unchanged.
    const std::pair<const char*, const char*> names[] = {
        { "PRO - Needle", "SYNTH - Needle" },   { "PRO - Reverb Ring Side", "BUS - Reverb Ring Side" },
        { "FREE - Ring Hunter", "" },           { "FREE - Sparkle Guard", "" },
        { "PRO - needle", "PRO - needle" },     { "PRO - Needle ", "PRO - Needle " },
        { "SYNTH - Needle", "SYNTH - Needle" }, { "", "" },
    };
    for (const auto& [stored, current] : names)
        EXPECT_EQ (currentPresetName (stored), juce::String (current)) << stored;
}

TEST (PresetAliases, WithdrawnRenditionsWriteOnlySettingsUnderTheOldLaw)
{
    for (const auto& row : presetAliases())
    {
        if (row.apply == nullptr)
            continue;
        SCOPED_TRACE (row.oldName);
        auto rack = usedRack();
        auto expected = usedRack();
        row.apply (*rack, 0);
        EXPECT_EQ (DSP::legacyMappingFlag(), 0);
        // The same settings written directly: every other field stays as it was.
        for (int i = 0; i < 10; ++i)
            DSP::setSlotParam (*expected, 0, i, macro (*rack, 0, i));
        EXPECT_EQ (Testing::rackFingerprint (*rack), Testing::rackFingerprint (*expected));
        EXPECT_FLOAT_EQ (macro (*rack, 0, 3), 1.0f);
    }
    auto sparkle = usedRack();
    presetAliases()[5].apply (*sparkle, 0);
    // Row 5's macro 1 is (0.9 − 0.7)/0.78 ≈ 0.2564, the width-to-sharpness form, and its macro 6
    // is 5/70 ≈ 0.0714.
    EXPECT_NEAR (macro (*sparkle, 0, 1), (0.9f - 0.7f) / 0.78f, 1e-6);
    EXPECT_NEAR (macro (*sparkle, 0, 6), 5.0f / 70.0f, 1e-6);
}

TEST (BankVersions, LaterVersionsDifferFromTheirNeighboursWhereTheirHistorySays)
{
    // Version 3 against version 4: eleven presets share their rendition, the other thirteen differ;
    // Harsh Tamer only in its amount.
    const std::set<std::string> sameInThreeAndFour = {
        "SIDECHAIN - Duck For Vocal",
        "VOCAL - Nasal Honk",
        "DRUMS - Snare Ring",
        "DRUMS - Kick Box",
        "BASS - DI Honk",
        "KEYS - Piano Clang",
        "SYNTH - Left Right",
        "DRUMS - Kick Low Cut",
        "VOCAL - Centre Mid",
        "SYNTH - Needle",
        "BUS - Drum Glare",
    };
    for (const auto& row : bankVersionTable (3))
    {
        SCOPED_TRACE (row.name);
        const auto d = compareSlots (*versionRendition (row.name, 3), *versionRendition (row.name, 4));
        // A preset in the set must match exactly between versions 3 and 4, and any other preset
        // must differ somewhere in slot 0.
        EXPECT_EQ (d.none(), sameInThreeAndFour.count (row.name) == 1);
    }
    const auto harsh =
        compareSlots (*versionRendition ("VOCAL - Harsh Tamer", 3), *versionRendition ("VOCAL - Harsh Tamer", 4));
    // Harsh Tamer differs only in macro 0, 0.6 against 0.7 as in the version cases.
    EXPECT_EQ (harsh.macros, std::set<int> { 0 });
    EXPECT_TRUE (harsh.bands.empty() && ! harsh.otherFields);

    // Version 4 against version 5: the same writes but the amount, and RELEASE for the same time
    // under each version's law; 23 presets keep version 4's amount.
    const std::set<std::string> sameAmountInFourAndFive = {
        "ACOUSTIC - Boom And Squeak", "MASTER - Polish",
        "DRUMS - Snare Ring",         "BASS - DI Honk",
        "BUS - Reverb Tail",          "BUS - Reverb Ring Side",
        "DRUMS - Shaker Sizzle",      "GUITAR - Pick Attack",
        "ACOUSTIC - String Squeak",   "SYNTH - Pluck Ring",
        "FX - Siren Whistle",         "BUS - Reverb Mud",
        "VOCAL - Male Esses",         "VOCAL - Feather De-Ess",
        "VOCAL - Presence Smooth",    "VOCAL - Proximity Chest",
        "VOCAL - Cheap Mic Edge",     "DOUBLE - Hard Pan Pair",
        "VOX BUS - Even Out",         "PODCAST - Room Tone",
        "PODCAST - Proximity Boom",   "PODCAST - Mouth Noise Zone",
        "DIALOGUE - Plosive Tail",
    };
    // Guards the list itself, so a dropped or duplicated name fails here rather than silently
    // loosening the check below.
    ASSERT_EQ (sameAmountInFourAndFive.size(), 23u);
    // Row 0 is skipped, because version 4's table starts at row 1.
    const auto named = factoryBank().subspan (1);
    for (const auto& row : named)
    {
        SCOPED_TRACE (row.name);
        const auto four = versionRendition (row.name, 4), five = versionRendition (row.name, 5);
        const auto d = compareSlots (*four, *five);
        EXPECT_TRUE (d.bands.empty() && ! d.otherFields);
        // Between versions 4 and 5 only macro 0 (amount) and macro 9 (RELEASE) may change.
        for (int m : d.macros)
            EXPECT_TRUE (m == 0 || m == 9) << "macro " << m;
        EXPECT_EQ (d.macros.count (0) == 0, sameAmountInFourAndFive.count (row.name) == 1);
        // Version 5's RELEASE must be version 4's value turned into milliseconds under the old law
        // and back under the current one. Reverb Tail, for example, goes 0.886988, then 300 ms,
        // then 0.841261. 2e-6 absorbs the float round trip.
        EXPECT_NEAR (macro (*five, 0, 9), DSP::releaseMsToNormalized (oldLawReleaseMs (macro (*four, 0, 9))), 2e-6);
    }

    // Version 5 against the current bank: SHARPNESS aside, 63 other amounts, and five presets
    // that differ further, 808 Note Ring also in one band.
    const std::set<std::string> differFurther = { "ACOUSTIC - Boom And Squeak", "BASS - 808 Note Ring",
                                                  "BASS - 808 Overtones", "KEYS - Piano Boom", "BUS - Bass Group" };
    int otherAmounts = 0;
    std::set<std::string> further;
    for (const auto& row : named)
    {
        SCOPED_TRACE (row.name);
        const auto d = compareSlots (*versionRendition (row.name, 5), *currentRendition (row.name));
        EXPECT_FALSE (d.otherFields);
        // Counts presets whose amount changed between version 5 and the current bank; 63 of the 99
        // must.
        otherAmounts += (int) d.macros.count (0);
        // Macros from index 2 up are other settings; macro 1, SHARPNESS, is left out of this
        // check.
        const bool settings = std::any_of (d.macros.begin(), d.macros.end(), [] (int m) { return m >= 2; });
        if (settings || ! d.bands.empty())
            further.insert (row.name);
        EXPECT_EQ (d.bands.size(), samePresetName (row.name, "BASS - 808 Note Ring") ? 1u : 0u);
    }
    EXPECT_EQ (otherAmounts, 63);
    EXPECT_EQ (further, differFurther);
}

TEST (BankVersions, VersionThreeHoldsItsRecordedRenditions)
{
    struct Recorded
    {
        const char* name;
        PresetSettings settings;  // with the detection width
        std::vector<PresetBand> bands;
    };
    const Recorded recorded[] = {
        { "VOCAL - Harsh Tamer",
          { 0.6, 0.3, 5.5, -15, 0.7, 1, 50, 2, 0.5 },
          { { 1900, 0, 1.6, WorkBand::lowCut, WorkBand::stereo },
            { 4500, 0, 1.6, WorkBand::highCut, WorkBand::stereo },
            { 3200, 15.8, 1.4, WorkBand::bell, WorkBand::mid },
            { 40, 0, 1.6, WorkBand::highCut, WorkBand::side } } },
        { "DRUMS - Kick Low Cut",
          { 0.55, 0.36, 4, -18, 0.6, 5, 90, 0, 0.7 },
          { { 110, 0, 1.6, WorkBand::lowCut, WorkBand::stereo },
            { 150, -24, 1.0, WorkBand::bell, WorkBand::stereo },
            { 350, 15.8, 1.0, WorkBand::bell, WorkBand::mid },
            { 700, 0, 1.6, WorkBand::highCut, WorkBand::stereo },
            { 40, 0, 1.6, WorkBand::highCut, WorkBand::side } } },
    };
    for (const auto& r : recorded)
    {
        SCOPED_TRACE (r.name);
        auto expected = Testing::hushwardenRack();
        // The expected slot is built from the recorded settings and bands on a fresh rack, and the
        // version-3 rendition must match it in every slot 0 field.
        applyLegacyUnitSettings (*expected, 0, r.settings);
        setPresetBands (*expected, 0, r.bands);
        EXPECT_TRUE (compareSlots (*versionRendition (r.name, 3), *expected).none());
    }

    // Every version-3 and version-4 preset sets 1 to 6 bands but Resonance Tamer and Reverb Tail,
    // which leave them alone; the duck and tilt fields come where their history puts them.
    for (int version : { 3, 4 })
    {
        for (const auto& row : bankVersionTable (version))
        {
            // FRESH START is left out here; its clearing is checked in
            // FreshStartVersionsClearTheSlot.
            if (samePresetName (row.name, "FRESH START"))
                continue;
            SCOPED_TRACE (std::string (row.name) + " / version " + std::to_string (version));
            auto rack = usedRack();
            // A separate untouched usedRack, so compareSlots shows exactly which bands the
            // rendition wrote.
            const auto before = usedRack();
            ASSERT_TRUE (applyBankVersionPreset (row.name, version, *rack, 0));
            const auto d = compareSlots (*rack, *before);
            const bool none =
                samePresetName (row.name, "SYNTH - Resonance Tamer") || samePresetName (row.name, "BUS - Reverb Tail");
            // Against usedRack, every band written is a changed band: from 1 to 6 of them, or none
            // for the two presets that leave bands alone.
            EXPECT_EQ (d.bands.empty(), none);
            EXPECT_LE (d.bands.size(), 6u);
        }
    }
    // Duck for Vocal's version-3 rendition sets duck to 0.7, and Kick Carves Bass's versions 4 and
    // 5 set it to 1.0.
    EXPECT_FLOAT_EQ (versionRendition ("SIDECHAIN - Duck For Vocal", 3)->slots[0].duck, 0.7f);
    EXPECT_FLOAT_EQ (versionRendition ("SIDECHAIN - Kick Carves Bass", 4)->slots[0].duck, 1.0f);
    EXPECT_FLOAT_EQ (versionRendition ("SIDECHAIN - Kick Carves Bass", 5)->slots[0].duck, 1.0f);
}

// The factory bank: its rows, their renditions, and FRESH START on a new processor.
#include "presets/FactoryBank.h"
#include "presets/PresetTestSupport.h"
#include "shell/HushwardenProcessor.h"
#include "shell/ValueMappings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;
using DSP::FxRack;
using Testing::macro;

namespace
{
// Walks the bank in order and returns the address of the first row whose name samePresetName
// accepts, or nullptr when none does; callers compare that address with elements of factoryBank(),
// so it relies on each call handing out the same storage.
const FactoryPreset* findRow (const char* name)
{
    for (const auto& row : factoryBank())
        if (samePresetName (row.name, name))
            return &row;
    return nullptr;
}

// A name passes only if it is non-empty, has no space at either end and no trailing dot, holds no
// control byte, DEL or any of <>:"/\|?*, and juce::File::createLegalFileName leaves it unchanged,
// so both the explicit rules and JUCE's own must accept it.
bool isFileNameSafe (const std::string& name)
{
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.back() == '.')
        return false;
    // Reading each byte as unsigned char keeps UTF-8 bytes of 0x80 and above from turning negative
    // and failing the c < 0x20 test, so non-ASCII names are not rejected.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || std::string ("<>:\"/\\|?*").find ((char) c) != std::string::npos)
            return false;
    return juce::File::createLegalFileName (name) == juce::String (name);
}
}  // namespace

TEST (FactoryBank, HundredRowsWithUniqueFileSafeNamesInTheirCategories)
{
    const auto bank = factoryBank();
    ASSERT_EQ (bank.size(), 100u);
    // A second call yields the same data pointer, so the bank is one table rather than a fresh
    // copy, and row pointers such as findRow returns stay valid.
    EXPECT_EQ (factoryBank().data(), bank.data());

    std::set<std::string> names;
    std::map<std::string, int> categories;
    for (const auto& row : bank)
    {
        ASSERT_NE (row.name, nullptr);
        ASSERT_NE (row.category, nullptr);
        ASSERT_NE (row.description, nullptr);
        EXPECT_NE (row.apply, nullptr) << row.name;
        // std::set::insert reports false in second for a name already seen, which flags a
        // duplicate row.
        EXPECT_TRUE (names.insert (row.name).second) << "duplicate " << row.name;
        EXPECT_TRUE (isFileNameSafe (row.name)) << row.name;
        EXPECT_TRUE (isFileNameSafe (row.category)) << row.category;
        ++categories[row.category];
    }
    // These counts add up to 100, so every row falls into one of these ten categories and no other
    // category exists.
    const std::map<std::string, int> expected {
        { "VOICE", 31 }, { "BUS", 16 }, { "MASTER", 14 }, { "DRUMS", 12 },    { "SYNTH", 8 },
        { "GUITAR", 6 }, { "KEYS", 6 }, { "BASS", 4 },    { "SIDECHAIN", 2 }, { "INIT", 1 },
    };
    EXPECT_EQ (categories, expected);

    EXPECT_STREQ (bank[0].name, "FRESH START");
    EXPECT_STREQ (bank[0].category, "INIT");
    // A row's name prefix need not match its category: this MASTER-named row is filed under BUS.
    EXPECT_STREQ (bank[7].name, "MASTER - Polish");
    EXPECT_STREQ (bank[7].category, "BUS");
    EXPECT_STREQ (bank[99].name, "DIALOGUE - Location Box");
}

TEST (FactoryBank, LookupIsExact)
{
    EXPECT_EQ (findRow ("FRESH START"), &factoryBank()[0]);
    // Case and trailing spaces count: each of these differing spellings finds no row.
    EXPECT_EQ (findRow ("fresh start"), nullptr);
    EXPECT_EQ (findRow ("FRESH START "), nullptr);
    EXPECT_EQ (findRow ("VOCAL - harsh tamer"), nullptr);
    EXPECT_EQ (findRow ("VOCAL - Harsh Tamer"), &factoryBank()[1]);
}

TEST (FactoryBank, EveryRowKeepsMixAndTheKindsModeDefaults)
{
    // subspan(1) skips row 0, FRESH START, which the processor test checks on its own.
    for (const auto& row : factoryBank().subspan (1))
    {
        // Each row gets a new rack, so values left by an earlier row cannot make a later one pass.
        auto rack = Testing::hushwardenRack();
        row.apply (*rack, 0);
        EXPECT_FLOAT_EQ (macro (*rack, 0, 3), 1.0f) << row.name;
        EXPECT_FLOAT_EQ (macro (*rack, 0, 10), 0.25f) << row.name;
        EXPECT_FLOAT_EQ (macro (*rack, 0, 11), 0.5f) << row.name;
        EXPECT_EQ (rack->slots[0].kind.load(), FxRack::HUSHWARDEN) << row.name;
    }
}

TEST (FactoryBank, RowsWithTheirOwnFieldsAndBands)
{
    {
        auto rack = Testing::hushwardenRack();
        findRow ("VOCAL - Harsh Tamer")->apply (*rack, 0);
        const auto& s = rack->slots[0];
        EXPECT_FLOAT_EQ (macro (*rack, 0, 0), 0.65f);
        EXPECT_FLOAT_EQ (macro (*rack, 0, 1), 0.6f);
        // Values written as fractions are compared with EXPECT_NEAR because the row's stored float
        // need not round the same way as this division.
        EXPECT_NEAR (macro (*rack, 0, 2), 5.5f / 18.0f, 1e-6);
        EXPECT_NEAR (macro (*rack, 0, 4), 5.0f / 6.0f, 1e-6);
        EXPECT_NEAR (macro (*rack, 0, 6), 0.2f, 1e-6);
        EXPECT_FLOAT_EQ (s.bandHz[2], 3200.0f);
        EXPECT_NEAR (s.bandWeight[2], 0.9939f, 1e-4);
        EXPECT_EQ (s.bandTarget[2], DSP::WorkBand::mid);
        EXPECT_FLOAT_EQ (s.bandHz[3], 40.0f);
        EXPECT_EQ (s.bandShape[3], DSP::WorkBand::highCut);
        EXPECT_EQ (s.bandTarget[3], DSP::WorkBand::side);
    }
    // Both rows leave all eight band frequencies at zero.
    for (const char* name : { "SYNTH - Resonance Tamer", "BUS - Reverb Tail" })
    {
        auto rack = Testing::hushwardenRack();
        findRow (name)->apply (*rack, 0);
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ (rack->slots[0].bandHz[(size_t) b], 0.0f) << name << " band " << b;
    }
    {
        auto rack = Testing::hushwardenRack();
        findRow ("SYNTH - Resonance Tamer")->apply (*rack, 0);
        EXPECT_TRUE (rack->slots[0].tiltOn);
        EXPECT_EQ (rack->slots[0].tiltHi, 0.0f);
        EXPECT_EQ (rack->slots[0].tiltLo, 3.0f);
    }
    {
        auto rack = Testing::hushwardenRack();
        findRow ("SIDECHAIN - Duck For Vocal")->apply (*rack, 0);
        EXPECT_FLOAT_EQ (rack->slots[0].duck, 0.7f);
        EXPECT_FLOAT_EQ (rack->slots[0].bandHz[4], 40.0f);
        for (int b = 5; b < 8; ++b)
            EXPECT_EQ (rack->slots[0].bandHz[(size_t) b], 0.0f) << b;
    }
    {
        auto rack = Testing::hushwardenRack();
        findRow ("SIDECHAIN - Kick Carves Bass")->apply (*rack, 0);
        EXPECT_FLOAT_EQ (rack->slots[0].duck, 1.0f);
        EXPECT_FLOAT_EQ (rack->slots[0].bandHz[0], 250.0f);
        EXPECT_EQ (rack->slots[0].bandShape[0], DSP::WorkBand::highCut);
    }
}

TEST (FactoryBank, RowsLeaveFieldsTheyDoNotOwnAndIgnoreSlotsOutsideTheRack)
{
    auto rack = Testing::hushwardenRack();
    auto& s = rack->slots[0];
    // These fields are set before the row runs and are checked afterwards; band 7, set through
    // setWorkBandFromRecord, must keep its 9000 Hz once Harsh Tamer has been applied.
    s.outputGainDb = 3.0f;
    s.ceilings[4] = 0.25f;
    s.timeTiltLo[2] = -0.5f;
    DSP::setWorkBandFromRecord (*rack, 0, 7, { 9000.0f, 0.3f, 2.0f, DSP::WorkBand::bell, DSP::WorkBand::left, 1 });
    findRow ("VOCAL - Harsh Tamer")->apply (*rack, 0);
    EXPECT_EQ (s.outputGainDb, 3.0f);
    EXPECT_EQ (s.ceilings[4], 0.25f);
    EXPECT_EQ (s.timeTiltLo[2], -0.5f);
    EXPECT_FLOAT_EQ (s.bandHz[7], 9000.0f);

    // The fingerprint is taken after the row has run; applying every row to slot -1 and to slot 24
    // must then change nothing, so apply has to reject slot indices outside the rack.
    const auto before = Testing::rackFingerprint (*rack);
    for (const auto& row : factoryBank())
        for (int slot : { -1, 24 })
            row.apply (*rack, slot);
    EXPECT_EQ (Testing::rackFingerprint (*rack), before);
}

TEST (FactoryBank, NewProcessorStartsOnFreshStartAndTheHostSeesIt)
{
    // A newly constructed processor must already hold FRESH START in slot 0, with tilt off, before
    // any preset is chosen.
    HushwardenProcessor p;
    Testing::expectFreshStart (p.getRack(), 0);
    EXPECT_FALSE (p.getRack().slots[0].tiltOn);

    // Parameters are indexed by ID; dynamic_cast drops any parameter that is not a
    // RangedAudioParameter, and params.at throws for a missing ID, which fails the test.
    std::map<juce::String, juce::RangedAudioParameter*> params;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            params[ranged->getParameterID()] = ranged;
    auto plain = [&] (const char* id)
    {
        auto* parameter = params.at (id);
        // getValue is normalized to 0..1; convertFrom0to1 maps it back to the parameter's own
        // range, so the expectations are in plain units, such as a choice index rather than its
        // fraction.
        return parameter->convertFrom0to1 (parameter->getValue());
    };

    const std::pair<const char*, float> macros[] = {
        { "p0", 0.55f }, { "p1", 0.5f }, { "p2", 0.35f }, { "p3", 1.0f },      { "p4", 0.1667f },
        { "p5", 0.5f },  { "p7", 0.5f }, { "p8", 0.5f },  { "p9", 0.817863f }, { "p10", 0.25f },
    };
    for (const auto& [id, value] : macros)
        EXPECT_NEAR (plain (id), value, 1e-6) << id;
    for (const char* id :
         { "trim", "bypass", "delta", "dtilt", "atilt", "rtilt", "dtiltlo", "atiltlo", "rtiltlo", "tilton" })
        EXPECT_EQ (plain (id), 0.0f) << id;

    struct Band
    {
        int shapeChoice;
        float hz, amountDb, width;
    };
    const Band bands[3] = { { 2, 600.0f, 0.0f, 1.0f }, { 1, 5000.0f, 6.0f, 1.4f }, { 3, 16000.0f, 0.0f, 1.0f } };
    for (int b = 0; b < 8; ++b)
    {
        // Band parameter IDs are one-based, "wb1" to "wb8", while b counts from 0.
        const auto prefix = "wb" + std::to_string (b + 1);
        const float shape = plain ((prefix + "shape").c_str());
        // Only the first three bands are in use; wb4 to wb8 must read shape choice 0.
        if (b >= 3)
        {
            EXPECT_EQ (shape, 0.0f) << prefix;  // "OFF"
            continue;
        }
        EXPECT_EQ (shape, (float) bands[b].shapeChoice) << prefix;
        // Frequency, amount and width are read back through the DSP mappings from the normalized
        // value; the frequency tolerance is relative, e.g. 0.5 Hz at 5000 Hz.
        EXPECT_NEAR (DSP::workBandHzFromNormalized (params.at (prefix + "hz")->getValue()), bands[b].hz,
                     bands[b].hz * 1e-4)
            << prefix;
        EXPECT_NEAR (DSP::workBandAmountFromNormalized (params.at (prefix + "amt")->getValue()), bands[b].amountDb,
                     0.01)
            << prefix;
        EXPECT_NEAR (DSP::workBandWidthFromNormalized (params.at (prefix + "w")->getValue()), bands[b].width, 1e-3)
            << prefix;
        EXPECT_EQ (plain ((prefix + "tgt").c_str()), 0.0f) << prefix;
        EXPECT_EQ (plain ((prefix + "byp").c_str()), 0.0f) << prefix;
    }
}

// The rack state: what the writer leaves out, the golden layout, the reader's migrations and
// clamps, and write-read-write stability.
#include "shell/RackState.h"
#include "shell/EqSlotMacros.h"
#include "shell/UnitVocabulary.h"
#include "shell/WorkBandAccess.h"

#include <gtest/gtest.h>

#include <random>

using namespace Wembrix::DSP;

namespace
{
juce::var parse (const juce::String& text) { return juce::JSON::parse (text); }

// Gives object keys in stored order, and an empty list when the value holds no dynamic object.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            keys.add (p.name.toString());
    return keys;
}

// Writes the whole rack and picks out one slot's object.
juce::var slotJson (const FxRack& rack, int slot) { return writeRackJson (rack)["slots"][slot]; }

// Reads one slot object into slot 0 of a fresh rack.
void readOne (FxRack& rack, const juce::String& slotText) { readRackState (rack, parse ("[" + slotText + "]")); }

// Exact comparison of two parsed JSON values, object key order included. Arrays first: JUCE
// reports an array as an object too (one without properties).
::testing::AssertionResult sameJson (const juce::var& a, const juce::var& b, const juce::String& path = "")
{
    // A type mismatch fails at once, naming where it happened as a path such as .slots[7].p[2].
    if (a.isArray() != b.isArray() || a.isObject() != b.isObject())
        return ::testing::AssertionFailure() << "type differs at " << path;
    if (auto* aa = a.getArray())
    {
        // The lengths are compared first, so an extra or missing entry fails before any entry is
        // looked at.
        if (aa->size() != b.size())
            return ::testing::AssertionFailure() << "length differs at " << path;
        for (int i = 0; i < aa->size(); ++i)
            if (auto r = sameJson (a[i], b[i], path + "[" + juce::String (i) + "]"); ! r)
                return r;
        return ::testing::AssertionSuccess();
    }
    if (a.isObject())
    {
        const auto ka = keysOf (a), kb = keysOf (b);
        // Key lists are compared in order, so reordered keys fail even when every value matches.
        if (ka != kb)
            return ::testing::AssertionFailure()
                << "keys differ at " << path << ": " << ka.joinIntoString (",") << " vs " << kb.joinIntoString (",");
        for (const auto& key : ka)
            if (auto r = sameJson (a[juce::Identifier (key)], b[juce::Identifier (key)], path + "." + key); ! r)
                return r;
        return ::testing::AssertionSuccess();
    }
    // Strings and booleans must match exactly; a bool never equals a number here, as [true]
    // against [1] checks.
    if (a.isString() != b.isString() || a.isBool() != b.isBool())
        return ::testing::AssertionFailure() << "type differs at " << path;
    if (a.isString() || a.isBool())
        return a == b ? ::testing::AssertionSuccess()
                      : ::testing::AssertionFailure() << path << ": " << a.toString() << " vs " << b.toString();
    // Numbers: floats narrowed as the reader does; the laws that map a field into a macro and back
    // may move it by a rounding step.
    const double x = (double) a, y = (double) b;
    // The tolerance grows with the value above 1: for 440 it is 0.00088, while for 0.45 it stays
    // 2e-6.
    return std::abs (x - y) <= 2e-6 * std::max (1.0, std::abs (x))
        ? ::testing::AssertionSuccess()
        : ::testing::AssertionFailure() << path << ": " << a.toString() << " vs " << b.toString();
}

// Moves slot 0 (HUSHWARDEN), an EQ in slot 7, loudness values on empty slot 12 and lane 2 away
// from their defaults, so the golden file holds keys that a plain rack does not write.
void configureGoldenRack (FxRack& rack)
{
    setSlotKind (rack, 0, FxRack::HUSHWARDEN);
    auto& h = rack.slots[0];
    setSlotParam (rack, 0, 0, 0.7f);
    setSlotParam (rack, 0, 4, 0.9f);
    h.outputGainDb = -3.5f;
    h.duck = 0.25f;
    h.tiltHi = 2.0f;
    h.tiltLo = 2.0f;
    h.timeTiltHi[1] = 0.5f;
    h.timeTiltLo[1] = -0.5f;
    h.tiltOn = false;
    h.sidechainOn = false;
    setWorkBand (rack, 0, 1, 440.0f, 0.5f);
    h.bandShape[1] = 7;
    h.bandTarget[1] = 2;
    h.bandBypass[1] = true;
    h.bandWidth[1] = 0.8f;
    h.ceilings[3] = 0.4f;
    // The A/B alternate is marked valid and active, starting from the kind's default macros, with
    // one band of its own.
    h.alt.altValid = true;
    h.abActive = true;
    h.alt.macroTarget = defaultUnitParameters (FxRack::HUSHWARDEN);
    h.alt.bandHz[0] = 1000.0f;
    h.alt.bandShape[0] = 7;
    h.alt.bandWeight[0] = 6.0f;
    h.alt.sidechainOn = false;

    setSlotKind (rack, 7, FxRack::EQ);
    rack.slots[7].eqSettings.character = 5;
    rack.slots[7].eqSettings.colour = 0.5f;
    rack.slots[7].eqSettings.lfo2Shape = 2;
    // The band is edited on a copy and stored back through set.
    auto modulated = rack.slots[7].eqBands[2];
    modulated.modSource = 2;
    modulated.modDepth = 0.5f;
    rack.slots[7].eqBands.set (2, modulated);

    // Slot 12 holds no kind, so these loudness values show what the writer keeps for an empty
    // slot.
    rack.slots[12].eqSettings.lufsTarget = -23.0f;
    rack.slots[12].eqSettings.loudnessMode = 2;
    rack.lanes[2].mode = 1;
    rack.lanes[2].level = 0.5f;
}

juce::File fixture (const char* name)
{
    // HUSH_TEST_SOURCE_DIR comes from the build; the fixtures sit under its shell/fixtures folder.
    return juce::File (HUSH_TEST_SOURCE_DIR).getChildFile ("shell/fixtures").getChildFile (name);
}
}  // namespace

TEST (RackStateWriter, ConstructedRackWritesOnlyTheAlwaysKeys)
{
    FxRack rack;
    const auto json = writeRackJson (rack);
    EXPECT_EQ (keysOf (json), juce::StringArray ({ "slots", "racks" }));
    // 24 slots of 12 macros each, with macro 5 at 0.5 in every one, and 4 lanes.
    ASSERT_EQ (json["slots"].size(), 24);
    for (int i = 0; i < 24; ++i)
    {
        const auto slot = json["slots"][i];
        EXPECT_EQ (keysOf (slot), juce::StringArray ({ "t", "b", "s", "p" }));
        EXPECT_EQ ((int) slot["t"], 0);
        ASSERT_EQ (slot["p"].size(), 12);
        EXPECT_EQ ((double) slot["p"][5], 0.5);
    }
    ASSERT_EQ (json["racks"].size(), 4);
    // Lane keys are written even at their defaults: enabled, mode 0, level 1.
    EXPECT_TRUE (sameJson (json["racks"][3], parse (R"({"e": true, "m": 0, "l": 1.0})")));
}

TEST (RackStateWriter, DefaultHushwardenSlot)
{
    FxRack rack;
    setSlotKind (rack, 0, FxRack::HUSHWARDEN);
    const auto slot = slotJson (rack, 0);
    // A HUSHWARDEN slot adds m4 and m10 as choice names, and hushdetailoct, even at its defaults.
    EXPECT_EQ (keysOf (slot), juce::StringArray ({ "t", "b", "s", "p", "m4", "m10", "hushdetailoct" }));
    EXPECT_EQ (slot["m4"].toString(), "LINK");
    EXPECT_EQ (slot["m10"].toString(), "SOFT");
    EXPECT_NEAR ((double) slot["p"][0], 0.45, 1e-7);
    // The macro is held as a float, so the written number is that float widened: within 1e-7 of
    // 0.45, yet not equal to it.
    EXPECT_NE ((double) slot["p"][0], 0.45);  // the float's own value, not the decimal
    // 0.9 - 0.78 × 0.6 = 0.9 - 0.468 = 0.432.
    EXPECT_NEAR ((double) slot["hushdetailoct"], 0.9 - 0.78 * 0.6, 1e-6);
}

TEST (RackStateWriter, TiltAndBandRules)
{
    FxRack rack;
    setSlotKind (rack, 0, FxRack::HUSHWARDEN);
    auto& slot = rack.slots[0];
    slot.tiltHi = 2.0f;
    slot.tiltLo = 2.0f;
    slot.tiltOn = true;
    auto json = slotJson (rack, 0);
    // Equal high and low tilts leave out hushtiltlo, and tiltOn true leaves out hushtilton.
    EXPECT_TRUE (json.hasProperty ("hushtilt"));
    EXPECT_FALSE (json.hasProperty ("hushtiltlo"));
    EXPECT_FALSE (json.hasProperty ("hushtilton"));
    slot.tiltOn = false;
    EXPECT_FALSE ((bool) slotJson (rack, 0)["hushtilton"]);

    // Setting band 3 makes all six band arrays hold 8 entries; entry 0 shows a default band, width
    // 1.6 and shape BELL.
    setWorkBand (rack, 0, 3, 200.0f, 0.0f);
    json = slotJson (rack, 0);
    for (auto* key : { "hushbandhz", "hushbandamt", "hushbandw", "hushbandshape", "hushbandtgt", "hushbandon" })
        EXPECT_EQ (json[key].size(), 8) << key;
    EXPECT_EQ ((double) json["hushbandw"][0], (double) 1.6f);
    EXPECT_EQ (json["hushbandshape"][0].toString(), "BELL");
    slot.bandShape[3] = 7;
    // Shapes are written as names; 7 becomes HIGH SHELF.
    EXPECT_EQ (slotJson (rack, 0)["hushbandshape"][3].toString(), "HIGH SHELF");

    slot.eqSettings.lufsTarget = -20.0f;
    // Slot 9 is empty yet still writes its loudness mode, as a name.
    rack.slots[9].eqSettings.loudnessMode = 1;
    EXPECT_EQ ((double) slotJson (rack, 0)["eqlufs"], -20.0);
    EXPECT_EQ (slotJson (rack, 9)["eqlumode"].toString(), "SHORT");
}

TEST (RackStateWriter, GoldenLayout)
{
    FxRack rack;
    configureGoldenRack (rack);
    const auto written = writeRackJson (rack);
    const auto golden = fixture ("rack-golden.json");
    // The fixture is written only when it is missing and HUSH_WRITE_GOLDEN is set; otherwise a
    // missing file fails the assert below.
    if (! golden.existsAsFile() && juce::SystemStats::getEnvironmentVariable ("HUSH_WRITE_GOLDEN", {}).isNotEmpty())
        golden.replaceWithText (juce::JSON::toString (written));
    ASSERT_TRUE (golden.existsAsFile()) << golden.getFullPathName();
    EXPECT_TRUE (sameJson (written, parse (golden.loadFileAsString())));

    // The comparison looks inside arrays, which JUCE also calls objects.
    EXPECT_FALSE (sameJson (parse (R"([{"hushsc": false}])"), parse ("[{}]")));
    // A differing entry, a bool against a number and an array against an object must each fail
    // too.
    EXPECT_FALSE (sameJson (parse ("[1, 2]"), parse ("[1, 3]")));
    EXPECT_FALSE (sameJson (parse ("[true]"), parse ("[1]")));
    EXPECT_FALSE (sameJson (parse ("[]"), parse ("{}")));
}

TEST (RackStateReader, MigrationsAndClamps)
{
    struct Case
    {
        const char* slot;
        std::function<void (const RackSlot&)> check;
    };
    // Each case reads one slot into a fresh rack through readOne.
    const Case cases[] = {
        { R"({"t": 20, "p": [0.5, 0.5, 0.5, 0.5, 0.1], "m4": "FET"})",
          [] (const RackSlot& s)
          {
              // Kind 20 loads as COMPRESSOR, and macro 4 becomes 0.9 even though m4 says FET.
              EXPECT_EQ (s.kind.load(), FxRack::COMPRESSOR);
              EXPECT_FLOAT_EQ (s.macroTarget[4], 0.9f);
          } },
        { R"({"t": 22, "p": [0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7]})",
          [] (const RackSlot& s)
          {
              EXPECT_EQ (s.kind.load(), FxRack::REVERB);
              // Kind 22 loads as REVERB with its macros moved: p[3] = 0.4 lands in macro 2, p[4] =
              // 0.5 in macro 3 and p[2] = 0.3 in macro 10, while macro 4 is set to 0.8125 and
              // macro 6 to 0.
              EXPECT_FLOAT_EQ (s.macroTarget[4], 0.8125f);
              EXPECT_FLOAT_EQ (s.macroTarget[6], 0.0f);
              EXPECT_FLOAT_EQ (s.macroTarget[2], 0.4f);
              EXPECT_FLOAT_EQ (s.macroTarget[3], 0.5f);
              EXPECT_FLOAT_EQ (s.macroTarget[10], 0.3f);
          } },
        { R"({"t": 23, "p": [0.1, 0.2, 0.3, 0.4, 0.5]})",
          [] (const RackSlot& s)
          {
              // Kind 23 also loads as REVERB (see the next test), with macro 4 at 0.9375 and macro
              // 9 at 0.5.
              EXPECT_FLOAT_EQ (s.macroTarget[4], 0.9375f);
              EXPECT_FLOAT_EQ (s.macroTarget[9], 0.5f);
          } },
        { R"({"t": 21, "p": [0.5, 0.75, 0.5, 0.5, 0.25, 0.8], "eq": [{"shape": "NOTCH"}]})",
          [] (const RackSlot& s)
          {
              EXPECT_EQ (s.kind.load(), FxRack::EQ);
              // Kind 21 becomes an EQ: the named shape NOTCH gives band 0 type 4, the old macros
              // set bands 1 and 2, and p[5] = 0.8 stays in macro 5.
              EXPECT_EQ (s.eqBands[0].type, 4);
              EXPECT_EQ (s.eqBands[1].type, 1);
              EXPECT_NEAR (s.eqBands[1].hz, 979.8f, 0.1f);
              EXPECT_FLOAT_EQ (s.eqBands[1].gainDb, 7.5f);
              EXPECT_FLOAT_EQ (s.eqBands[1].q, 4.2f);
              EXPECT_FLOAT_EQ (s.eqBands[2].gainDb, -7.5f);
              EXPECT_FLOAT_EQ (s.macroTarget[5], 0.8f);
              EXPECT_FLOAT_EQ (s.macroTarget[0], 1.5f / 24.0f);
          } },
        { R"({"t": 8, "p": [0.5, 1.0, 0.0, 0.7]})",
          [] (const RackSlot& s)
          {
              // Kind 8 becomes an EQ whose band 0 has type 6, about 758.9 Hz and 12 dB.
              EXPECT_EQ (s.eqBands[0].type, 6);
              EXPECT_NEAR (s.eqBands[0].hz, 758.9f, 0.1f);
              EXPECT_FLOAT_EQ (s.eqBands[0].gainDb, 12.0f);
          } },
        { R"({"t": 99})", [] (const RackSlot& s) { EXPECT_EQ (s.kind.load(), FxRack::EMPTY); } },
        { R"({"t": -3})", [] (const RackSlot& s) { EXPECT_EQ (s.kind.load(), 0); } },
        { R"({"t": 14, "p": [0.5, 0.5, 0.5, 0.5, 0.9]})",
          [] (const RackSlot& s) { EXPECT_NEAR (s.macroTarget[4], 1.0f / 6.0f, 1e-6f); } },
        { R"({"t": 14, "m4": "MID-SIDE"})",
          [] (const RackSlot& s) { EXPECT_NEAR (s.macroTarget[4], 5.0f / 6.0f, 1e-6f); } },
        { R"j({"t": 6, "m4": "PLATE (TANK)"})j",
          [] (const RackSlot& s) { EXPECT_FLOAT_EQ (s.macroTarget[4], 0.1875f); } },
        { R"({"t": 14, "hushbandhz": [440], "hushbandamt": [0]})",
          [] (const RackSlot& s) { EXPECT_EQ (s.bandHz[0], 0.0f); } },
        { R"({"t": 14, "hushbandhz": [440], "hushbandamt": [0], "hushbandon": [true]})",
          [] (const RackSlot& s)
          {
              // A band with zero amount is dropped unless hushbandon marks it on; then its 440 Hz
              // is kept with weight 0.
              EXPECT_EQ (s.bandHz[0], 440.0f);
              EXPECT_EQ (s.bandWeight[0], 0.0f);
          } },
        { R"({"t": 14, "p": [0.5, 1.0]})", [] (const RackSlot& s) { EXPECT_NEAR (s.macroTarget[1], 0.8822f, 1e-4f); } },
        { R"({"t": 14, "p": [0.5, 0.2], "hushdetailoct": 0.12})",
          [] (const RackSlot& s) { EXPECT_NEAR (s.macroTarget[1], 0.8822f, 1e-4f); } },
        { R"({"t": 24, "eqchar": "tube", "eqlfo1s": "tri", "eqlumode": "short"})",
          [] (const RackSlot& s)
          {
              // Names are read without regard to case; eqlumode short gives 1, the mode
              // TiltAndBandRules writes as SHORT.
              EXPECT_EQ (s.eqSettings.character, 0);
              EXPECT_EQ (s.eqSettings.lfo1Shape, 1);
              EXPECT_EQ (s.eqSettings.loudnessMode, 1);
          } },
        { R"({"t": 1, "eqlufs": -60, "g": 30})",
          [] (const RackSlot& s)
          {
              // Out-of-range numbers are clamped: a loudness target of -60 to -40 and a gain of 30
              // dB to 24.
              EXPECT_EQ (s.eqSettings.lufsTarget, -40.0f);
              EXPECT_EQ (s.outputGainDb, 24.0f);
          } },
        { R"({"t": 14, "alt": {"hushbandhz": [100], "hushbandamt": [6], "hushbandon": [true]}, "ab": true})",
          [] (const RackSlot& s)
          {
              // An alt object marks the alternate valid even with few keys, and ab sets the active
              // flag.
              EXPECT_TRUE (s.alt.altValid);
              EXPECT_TRUE (s.abActive);
              EXPECT_EQ (s.alt.bandWeight[0], 6.0f);
          } },
        { R"({"t": 14, "p": ["x", null, 1e400, -7], "hushtilt": "abc", "hushceil": [2, -1, null]})",
          [] (const RackSlot& s)
          {
              // Values of the wrong type or out of range do not stop the read: -7 clamps to 0, a
              // text tilt reads 0, and ceilings of 2 and -1 clamp to 1 and 0.
              EXPECT_EQ (s.macroTarget[3].load(), 0.0f);
              EXPECT_EQ (s.tiltHi.load(), 0.0f);
              EXPECT_EQ (s.ceilings[0].load(), 1.0f);
              EXPECT_EQ (s.ceilings[1].load(), 0.0f);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slot);
        FxRack rack;
        readOne (rack, c.slot);
        c.check (rack.slots[0]);
    }
}

TEST (RackStateReader, AKindNumberThatNamesNoKindLoadsAnEmptySlot)
{
    // Each slot first holds DRIVE, so that a number read as "no change" shows as well.
    struct Case
    {
        const char* t;
        int kind;
    };
    const Case cases[] = {
        // Newer, damaged or out-of-range numbers: nothing, never the nearest kind.
        { "26", FxRack::EMPTY },
        { "99", FxRack::EMPTY },
        { "2147483647", FxRack::EMPTY },
        { "4294967296", FxRack::EMPTY },
        { "25.5", FxRack::EMPTY },
        { "24.000001", FxRack::EMPTY },
        { "0.5", FxRack::EMPTY },
        { "1e999", FxRack::EMPTY },
        { "-1e999", FxRack::EMPTY },
        { "-3", FxRack::EMPTY },
        { "-0.5", FxRack::EMPTY },
        { R"("NaN")", FxRack::EMPTY },
        { R"("nan")", FxRack::EMPTY },
        { R"("inf")", FxRack::EMPTY },
        { R"("25.5")", FxRack::EMPTY },
        { R"("abc")", FxRack::EMPTY },
        { "null", FxRack::EMPTY },
        { "[25]", FxRack::EMPTY },
        // Every whole number from 0 to 25 names its kind, written as an integer, a whole double or
        // a numeric text; the retired kinds keep their migration.
        { "0", FxRack::EMPTY },
        { "1", FxRack::DRIVE },
        { "1.0", FxRack::DRIVE },
        { "6", FxRack::REVERB },
        { "8", FxRack::EQ },
        { "14", FxRack::HUSHWARDEN },
        { "20", FxRack::COMPRESSOR },
        { "21", FxRack::EQ },
        { "22", FxRack::REVERB },
        { "23", FxRack::REVERB },
        { "24", FxRack::EQ },
        { R"("24")", FxRack::EQ },
        { "25", FxRack::BOOMRIG },
        { "25.0", FxRack::BOOMRIG },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.t);
        FxRack rack;
        setSlotKind (rack, 0, FxRack::DRIVE);
        // Here the kind key follows p in document order, the reverse of the writer's order.
        readOne (rack, juce::String (R"({"p": [0.5, 0.5, 0.5, 0.5, 0.1], "t": )") + c.t + "}");
        const auto& s = rack.slots[0];
        EXPECT_EQ (s.kind.load(), c.kind);
        // The BOOMRIG engine object exists exactly when the kind read is BOOMRIG.
        EXPECT_EQ (s.boomrig != nullptr, c.kind == FxRack::BOOMRIG);
    }

    // The migrations of the numbers that name retired kinds.
    FxRack rack;
    // Kind numbers in other forms, 23.0 and the text "21", still get their migrations.
    readRackState (rack, parse (R"([{"t": 20, "p": [0.5, 0.5, 0.5, 0.5, 0.1]}, {"t": 22}, {"t": 23.0},
        {"t": 8, "p": [0.5, 1.0, 0.0, 0.7]}, {"t": "21", "p": [0.5, 0.75, 0.5, 0.5, 0.25, 0.8]}])"));
    EXPECT_FLOAT_EQ (rack.slots[0].macroTarget[4], 0.9f);  // VARI-MU
    EXPECT_FLOAT_EQ (rack.slots[1].macroTarget[4], 0.8125f);  // SPRING
    EXPECT_FLOAT_EQ (rack.slots[2].macroTarget[4], 0.9375f);  // ETHEREAL
    EXPECT_EQ (rack.slots[3].eqBands[0].type, 6);  // the TILT EQ's tilt band
    EXPECT_NEAR (rack.slots[4].eqBands[1].hz, 979.8f, 0.1f);  // the PARAMETRIC's first bell
}

TEST (RackStateReader, LayoutsAndLanes)
{
    FxRack rack;
    rack.lanes[1].mode = 1;
    // In the bare-array layout the entry 5 is not an object and is skipped, leaving slot 1 empty.
    readRackState (rack, parse (R"([{"t": 2}, 5, {"t": 3}])"));
    EXPECT_EQ (rack.slots[0].kind.load(), FxRack::CHORUS);
    EXPECT_EQ (rack.slots[1].kind.load(), FxRack::EMPTY);  // a number leaves its slot alone
    EXPECT_EQ (rack.slots[2].kind.load(), FxRack::DELAY);
    EXPECT_EQ (rack.lanes[1].mode.load(), 1);  // the bare array has no lanes

    // Lane values are clamped: level 3 to 2 and mode 5 to 1. The non-object entry 7 is skipped,
    // and lane 1, given no m, goes back to mode 0 from the 1 set above.
    readRackState (rack, parse (R"({"racks": [{"l": 3, "m": 5}, {"e": false}, 7]})"));
    EXPECT_EQ (rack.lanes[0].level.load(), 2.0f);
    EXPECT_EQ (rack.lanes[0].mode.load(), 1);
    EXPECT_FALSE (rack.lanes[1].enabled.load());
    EXPECT_EQ (rack.lanes[1].mode.load(), 0);

    juce::String many = "[";
    for (int i = 0; i < 30; ++i)
        many << (i > 0 ? "," : "") << R"({"t": 16})";
    // Thirty entries fill the 24 slots; the rest are ignored.
    readRackState (rack, parse (many + "]"));
    for (const auto& slot : rack.slots)
        EXPECT_EQ (slot.kind.load(), FxRack::UTILITY);

    // These hold no slots to read; the test asks only that each call returns.
    for (const char* junk : { "null", "42", "\"text\"", "{}", "{\"slots\": 3}" })
        readRackState (rack, parse (junk));
}

TEST (RackState, WriteReadWriteIsStable)
{
    // Seeded, so a failing round repeats.
    std::mt19937 random (11);
    auto unit = [&random] { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); };
    // 14 appears three times, so HUSHWARDEN slots come up three times as often as any other kind.
    const int kinds[] = { 0, 1, 2, 6, 7, 9, 14, 14, 14, 16, 24, 25 };
    for (int round = 0; round < 40; ++round)
    {
        FxRack rack;
        for (int s = 0; s < 24; ++s)
        {
            setSlotKind (rack, s, kinds[random() % std::size (kinds)]);
            auto& slot = rack.slots[(size_t) s];
            // Choice macros are stored by name, so they come back at their choice's centre.
            for (int m = 0; m < 12; ++m)
            {
                const int n = choiceCount (slot.kind.load(), m);
                // A choice macro with n choices gets the centre (k + 0.5) / n; for n = 4 and k = 1
                // that is 0.375. Other macros take any value in [0, 1).
                setSlotParam (rack, s, m, n > 0 ? ((float) (random() % (unsigned) n) + 0.5f) / (float) n : unit());
            }
            if (slot.kind.load() == FxRack::EQ)
                eqBandToParameters (rack, s);  // an EQ slot's macros are a view of its selected band
            slot.bypass = unit() > 0.7f;
            slot.outputGainDb = unit() > 0.5f ? unit() * 48.0f - 24.0f : 0.0f;
            slot.duck = unit() > 0.5f ? unit() : 0.0f;
            slot.tiltHi = unit() > 0.5f ? unit() * 12.0f - 6.0f : 0.0f;
            slot.timeTiltLo[2] = unit() > 0.5f ? unit() * 2.0f - 1.0f : 0.0f;
            slot.tiltOn = unit() > 0.5f;
            for (int b = 0; b < 8; ++b)
                if (unit() > 0.6f)
                {
                    WorkBand band;
                    // Bands fall within 40 to 15040 Hz, weight -1 to 8, width 0.05 to 3.95, and
                    // shape and target 0 to 4.
                    band.hz = 40.0f + unit() * 15000.0f;
                    band.weight = unit() * 9.0f - 1.0f;
                    band.width = 0.05f + unit() * 3.9f;
                    band.shape = (int) (unit() * 4.99f);
                    band.target = (int) (unit() * 4.99f);
                    band.on = unit() > 0.3f;
                    setWorkBandFromRecord (rack, s, b, band);
                }
            if (unit() > 0.7f)
                slot.ceilings[(size_t) (random() % 24)] = unit();
            slot.eqSettings.lufsTarget = unit() > 0.8f ? -30.0f : -14.0f;
            slot.sidechainOn = unit() > 0.5f;
        }
        for (auto& lane : rack.lanes)
        {
            lane.enabled = unit() > 0.2f;
            lane.mode = unit() > 0.5f ? 1 : 0;
            lane.level = unit() * 2.0f;
        }
        // The rack is written, read back through JSON text into a fresh rack and written again;
        // both documents must match under sameJson.
        const auto first = writeRackJson (rack);
        FxRack copy;
        readRackState (copy, parse (juce::JSON::toString (first)));
        EXPECT_TRUE (sameJson (first, writeRackJson (copy))) << "round " << round;
        // What the writer leaves out comes back as it was, not as the reader's default.
        for (int s = 0; s < 24; ++s)
            if (rack.slots[(size_t) s].kind.load() == FxRack::HUSHWARDEN)
            {
                // Compared on the racks themselves, since sameJson cannot see a value the writer
                // leaves out.
                EXPECT_EQ (copy.slots[(size_t) s].sidechainOn.load(), rack.slots[(size_t) s].sidechainOn.load())
                    << "round " << round << ", slot " << s;
            }
    }
}

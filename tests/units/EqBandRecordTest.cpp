// The EQ band record: its JSON object (edge table and round trip), the value laws in both
// directions, and the slot macros as a window onto the selected band.
#include "shell/EqSlotMacros.h"
#include "shell/FxRack.h"
#include "units/EqBandJson.h"
#include "units/EqValueLaws.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix::DSP;
using CorvaneEQ::Band;

namespace
{
// Parses the text with juce::JSON::parse and reads the resulting var, so each row can be written
// as a plain JSON string.
Band readText (const char* json) { return readEqBand (juce::JSON::parse (juce::String (json))); }
}  // namespace

TEST (EqBandJson, ReaderEdgeTable)
{
    // The reference record is a default Band with rangeDb set to -24. Both an empty object and a
    // void var must read as exactly this record.
    Band defaults;
    defaults.rangeDb = -24.0f;  // no "range" and ratio 4 reads as a downward range
    EXPECT_EQ (readText ("{}"), defaults);
    EXPECT_EQ (readEqBand (juce::var()), defaults);

    struct Row
    {
        const char* json;
        Band expected;
    };
    // Starts each expected record from that same reference and applies only the row's edits, so a
    // row lists just the fields that differ from it.
    auto with = [] (auto change)
    {
        Band b;
        b.rangeDb = -24.0f;
        change (b);
        return b;
    };
    // Traced rows: ratio 0.5 reads as ratio 2 with range +24, or as ratio 1 when range is 0; ratio
    // 1 drops the range; ratio 0 gives 20 and +24; ratio 90 clamps to 20. "BELL" is type 1 but
    // "bell" keeps the default; "tgt": "side" also keeps the default, while "msrc": "lfo 2" gives
    // 2. Unknown names keep defaults. mdep clamps into [-1, 1] and mph into [0, 1]. A string hz
    // reads as 0 and true as 1. q 1e300 reads as 0.70710677, and unknown keys are ignored.
    const Row rows[] = {
        { R"({"ratio": 0.5})", with ([] (Band& b) { b.ratio = 2.0f, b.rangeDb = 24.0f; }) },
        { R"({"ratio": 0.5, "range": 0})", with ([] (Band& b) { b.ratio = 1.0f, b.rangeDb = 0.0f; }) },
        { R"({"ratio": 1})", with ([] (Band& b) { b.ratio = 1.0f, b.rangeDb = 0.0f; }) },
        { R"({"ratio": 0})", with ([] (Band& b) { b.ratio = 20.0f, b.rangeDb = 24.0f; }) },
        { R"({"ratio": 90})", with ([] (Band& b) { b.ratio = 20.0f; }) },
        { R"({"shape": "bell"})", with ([] (Band&) {}) },
        { R"({"shape": "BELL"})", with ([] (Band& b) { b.type = 1; }) },
        { R"({"shape": "BAX HIGH", "tgt": "SIDE"})", with ([] (Band& b) { b.type = 18, b.target = 2; }) },
        { R"({"tgt": "side"})", with ([] (Band&) {}) },
        { R"({"msrc": "lfo 2"})", with ([] (Band& b) { b.modSource = 2; }) },
        { R"({"msrc": "env", "mtgt": "freq"})", with ([] (Band& b) { b.modSource = 3, b.modTarget = 1; }) },
        { R"({"msrc": "sometimes", "mtgt": "pan"})", with ([] (Band&) {}) },
        { R"({"mdep": 3, "mph": -0.5})", with ([] (Band& b) { b.modDepth = 1.0f, b.modPhase = 0.0f; }) },
        { R"({"mdep": -7, "mph": 4})", with ([] (Band& b) { b.modDepth = -1.0f, b.modPhase = 1.0f; }) },
        { R"({"hz": "abc", "db": true})", with ([] (Band& b) { b.hz = 0.0f, b.gainDb = 1.0f; }) },
        { R"({"byp": true, "slope": 36, "scx": true, "adp": true})",
          with ([] (Band& b) { b.bypass = 1, b.slope = 36, b.externalSidechain = 1, b.adaptive = 1; }) },
        { R"({"q": 1e300, "unknown": 5})", with ([] (Band& b) { b.q = 0.70710677f; }) },
    };
    for (const auto& r : rows)
        EXPECT_EQ (readText (r.json), r.expected) << r.json;

    // A number that is not finite keeps the default.
    auto* o = new juce::DynamicObject();
    // The var keeps a reference to the object, so properties set through o afterwards are what
    // readEqBand sees. JSON text cannot carry infinity or NaN, which is why they are set directly
    // here.
    const juce::var object (o);
    o->setProperty ("hz", std::numeric_limits<double>::infinity());
    o->setProperty ("db", std::nan (""));
    EXPECT_EQ (readEqBand (object).hz, 1000.0f);
    EXPECT_EQ (readEqBand (object).gainDb, 0.0f);
}

TEST (EqBandJson, WriterKeysAndOmissions)
{
    Band b;
    b.modDepth = 0.7f;  // no source: no modulation keys at all
    // Collects property names in the order the writer set them, so the StringArray comparisons
    // below check key order as well as which keys are present.
    auto keysOf = [] (const juce::var& v)
    {
        juce::StringArray keys;
        for (const auto& p : v.getDynamicObject()->getProperties())
            keys.add (p.name.toString());
        return keys;
    };
    // A default band writes ten keys. Modulation keys are left out while modSource is 0, even with
    // a nonzero depth, and reading it back then gives depth 0.
    EXPECT_EQ (keysOf (writeEqBand (b)),
               juce::StringArray ({ "shape", "hz", "db", "q", "ratio", "thr", "att", "rel", "tgt", "range" }));
    EXPECT_EQ (readEqBand (writeEqBand (b)).modDepth, 0.0f);

    // With a source, msrc, mtgt and mdep follow range. mph only appears once the phase is nonzero,
    // and byp, slope, scx and adp only once they are set, placed between tgt and range.
    b.modSource = 2;
    EXPECT_EQ (keysOf (writeEqBand (b)),
               juce::StringArray (
                   { "shape", "hz", "db", "q", "ratio", "thr", "att", "rel", "tgt", "range", "msrc", "mtgt", "mdep" }));
    b.modPhase = 0.25f;
    b.bypass = b.externalSidechain = b.adaptive = 1;
    b.slope = 24;
    EXPECT_EQ (keysOf (writeEqBand (b)),
               juce::StringArray ({ "shape", "hz", "db", "q", "ratio", "thr", "att", "rel", "tgt", "byp", "slope",
                                    "scx", "adp", "range", "msrc", "mtgt", "mdep", "mph" }));

    // Every enum here is out of range: the writer emits "-" for shape and target, "OFF" for source
    // and "GAIN" for modulation target, while sanitising clamps type to 18 and target to 4.
    Band odd;
    odd.type = 19;
    odd.target = 7;
    odd.modSource = 9;
    odd.modTarget = 5;
    const auto written = writeEqBand (odd);
    EXPECT_EQ (written["shape"].toString(), "-");
    EXPECT_EQ (written["tgt"].toString(), "-");
    EXPECT_EQ (written["msrc"].toString(), "OFF");
    EXPECT_EQ (written["mtgt"].toString(), "GAIN");
    EXPECT_EQ (eqSectionCount (19), 1);
    EXPECT_EQ (sanitiseEqBand (odd).type, 18);
    EXPECT_EQ (sanitiseEqBand (odd).target, 4);
}

// Two hundred records from seed 11, each value produced by a forward law so it lies on a grid the
// text must carry exactly. Modulation fields are filled only with a source, because without one
// the writer omits them and depth reads back as 0.
TEST (EqBandJson, RoundTripOfRecordsWithinTheLaws)
{
    juce::Random random (11);
    for (int i = 0; i < 200; ++i)
    {
        Band b;
        b.type = random.nextInt (19);
        b.hz = frequencyFromNormalized (random.nextFloat());
        b.gainDb = eqGainFromNormalized (random.nextFloat());
        b.q = normalizedToEqQ (random.nextFloat());
        b.ratio = normalizedToRatio (random.nextFloat());
        b.thresholdDb = normalizedToThresholdDb (random.nextFloat());
        b.attackMs = normalizedToEqAttack (random.nextFloat());
        b.releaseMs = normalizedToEqRelease (random.nextFloat());
        b.target = random.nextInt (5);
        b.rangeDb = normalizedToRangeDb (random.nextFloat());
        b.bypass = (uint8_t) random.nextInt (2);
        // Slope is 0 half the time and a law value otherwise, and modPhase is 0 half the time, so
        // both the omitted and the written form of each key are covered.
        b.slope = random.nextBool() ? 0 : (int) normalizedToSlopeDb (random.nextFloat());
        b.externalSidechain = (uint8_t) random.nextInt (2);
        b.adaptive = (uint8_t) random.nextInt (2);
        b.modSource = random.nextInt (4);
        if (b.modSource != 0)
        {
            b.modTarget = random.nextInt (3);
            b.modDepth = 2.0f * random.nextFloat() - 1.0f;
            b.modPhase = random.nextBool() ? 0.0f : random.nextFloat();
        }
        const auto text = juce::JSON::toString (writeEqBand (b));
        EXPECT_EQ (readEqBand (juce::JSON::parse (text)), b) << text;
    }
}

TEST (EqValueLaws, EdgeTableAndRoundTrips)
{
    // RANGE has a dead zone at the centre: 0.5001 still gives exactly 0 dB, while 0.5003 already
    // gives about 0.0144 dB.
    EXPECT_EQ (normalizedToRangeDb (0.5001f), 0.0f);
    EXPECT_NEAR (normalizedToRangeDb (0.5003f), 0.0144f, 1e-5f);
    EXPECT_EQ (normalizedToSlopeDb (0.0f), 6.0f);
    EXPECT_EQ (normalizedToSlopeDb (1.0f), 96.0f);
    // For the nine slopes the normalized value sits at a step centre: 6 at 0.5/9 (1/18) and 96 at
    // 8.5/9 (17/18). Each of the nine slopes survives the round trip exactly.
    EXPECT_FLOAT_EQ (eqSlopeToNormalized (0, 10), 3.5f / 9.0f);
    EXPECT_FLOAT_EQ (eqSlopeToNormalized (6, 8), 1.0f / 18.0f);
    EXPECT_FLOAT_EQ (eqSlopeToNormalized (96, 8), 17.0f / 18.0f);
    for (int slope : { 6, 12, 24, 36, 48, 60, 72, 84, 96 })
        EXPECT_EQ (normalizedToSlopeDb (eqSlopeToNormalized (slope, 9)), (float) slope) << slope;
    // Types 0 to 18 share 19 equal bins, with 18 centred at 18.5/19; 1.0 and 0.999 both land on
    // 18.
    EXPECT_EQ (eqTypeFromNormalized (1.0f), 18);
    EXPECT_EQ (eqTypeFromNormalized (0.999f), 18);
    EXPECT_FLOAT_EQ (eqTypeToNormalized (18), 18.5f / 19.0f);
    for (int t = 0; t <= 18; ++t)
        EXPECT_EQ (eqTypeFromNormalized (eqTypeToNormalized (t)), t);
    // Band indices clamp to 0..23, so 1.0 gives 23 and -0.5 gives 0.
    EXPECT_EQ (eqBandFromNormalized (1.0f), 23);
    EXPECT_EQ (eqBandFromNormalized (-0.5f), 0);
    for (int b = 0; b < 24; ++b)
        EXPECT_EQ (eqBandFromNormalized (eqBandToNormalized (b)), b);
    // Frequency clamps to [10, 30000] Hz in both directions: 5 Hz maps to 0 and back to 10 Hz, and
    // 40 kHz maps to 1 and back to 30 kHz. A NaN ratio reads as 1 and a NaN frequency as 10 Hz.
    EXPECT_EQ (hzToNormalized (5.0f), 0.0f);
    EXPECT_FLOAT_EQ (frequencyFromNormalized (hzToNormalized (5.0f)), 10.0f);
    EXPECT_EQ (hzToNormalized (40000.0f), 1.0f);
    EXPECT_FLOAT_EQ (frequencyFromNormalized (hzToNormalized (40000.0f)), 30000.0f);
    EXPECT_EQ (normalizedToRatio (-1.0f), 1.0f);
    EXPECT_EQ (normalizedToRatio (std::nan ("")), 1.0f);
    EXPECT_EQ (frequencyFromNormalized (std::nan ("")), 10.0f);

    // forward maps [0, 1] to a value and inverse maps it back. lo and hi are the values expected
    // at 0 and 1, and logarithmic chooses geometric rather than linear test points.
    struct Law
    {
        const char* name;
        float (*forward) (float);
        float (*inverse) (float);
        float lo, hi;
        bool logarithmic;
    };
    const Law laws[] = {
        { "frequency", frequencyFromNormalized, hzToNormalized, 10.0f, 30000.0f, true },
        { "gain", eqGainFromNormalized, eqGainToNormalized, -30.0f, 30.0f, false },
        { "Q", normalizedToEqQ, eqQToNormalized, 0.025f, 100.0f, true },
        { "range", normalizedToRangeDb, rangeDbToNormalized, -24.0f, 24.0f, false },
        { "threshold", normalizedToThresholdDb, thresholdDbToNormalized, -60.0f, 0.0f, false },
        { "ratio", normalizedToRatio, ratioToNormalized, 1.0f, 20.0f, false },
        { "attack", normalizedToEqAttack, eqAttackToNormalized, 0.1f, 200.0f, true },
        { "release", normalizedToEqRelease, eqReleaseToNormalized, 5.0f, 2000.0f, true },
    };
    // For each law, checks both ends, checks that a value far above hi (hi × 10 + 100) clamps to
    // 1, and round-trips 21 points within 2e-4 relative. For example, the frequency point at t =
    // 0.5 is 10 × sqrt(3000), about 547.7 Hz.
    for (const auto& law : laws)
    {
        EXPECT_NEAR (law.forward (0.0f), law.lo, 1e-5f * std::max (1.0f, std::abs (law.lo))) << law.name;
        EXPECT_NEAR (law.forward (1.0f), law.hi, 1e-5f * std::abs (law.hi)) << law.name;
        EXPECT_EQ (law.inverse (law.hi * 10.0f + 100.0f), 1.0f) << law.name;
        for (int i = 0; i <= 20; ++i)
        {
            const float t = i / 20.0f;
            const float value =
                law.logarithmic ? law.lo * std::pow (law.hi / law.lo, t) : law.lo + (law.hi - law.lo) * t;
            EXPECT_NEAR (law.forward (law.inverse (value)), value, 2e-4f * std::max (1.0f, std::abs (value)))
                << law.name << " " << value;
        }
    }
}

// On an EQ slot, macro 0 selects the band, 1 sets its type, 2 its frequency, 3 its gain, and 4 its
// Q or, for cut types, its slope. Selecting a band writes its values into the slot's macro
// targets.
TEST (EqSlotMacros, MacrosEditTheSelectedBand)
{
    FxRack rack;
    setSlotKind (rack, 4, FxRack::EQ);
    auto& slot = rack.slots[4];
    EXPECT_EQ (selectedEqBand (rack, 4), 0);

    setSlotParam (rack, 4, 0, eqBandToNormalized (2));  // band 3, a bell at 1 kHz
    EXPECT_FLOAT_EQ (slot.macroTarget[2].load(), hzToNormalized (1000.0f));
    setSlotParam (rack, 4, 3, eqGainToNormalized (-6.0f));
    EXPECT_FLOAT_EQ (slot.eqBands[2].gainDb, -6.0f);
    setSlotParam (rack, 4, 2, hzToNormalized (2500.0f));
    // The frequency passes through the normalized law, so only a near match with 2500 Hz is
    // expected.
    EXPECT_NEAR (slot.eqBands[2].hz, 2500.0f, 0.05f);

    // A cut type takes the slope from macro 4; Q stays.
    setSlotParam (rack, 4, 1, eqTypeToNormalized (9));
    setSlotParam (rack, 4, 4, eqSlopeToNormalized (48, 9));
    EXPECT_EQ (slot.eqBands[2].slope, 48);
    EXPECT_FLOAT_EQ (slot.eqBands[2].q, 0.70710677f);
    // Back to a bell: macro 4 keeps its value until the selection is shown again.
    setSlotParam (rack, 4, 1, eqTypeToNormalized (1));
    EXPECT_FLOAT_EQ (slot.macroTarget[4].load(), eqSlopeToNormalized (48, 9));
    setSlotParam (rack, 4, 0, eqBandToNormalized (2));
    EXPECT_FLOAT_EQ (slot.macroTarget[4].load(), eqQToNormalized (0.70710677f));

    // MIX and MODE touch no band; a slot out of range reads as the default record.
    const auto before = slot.eqBands.all();
    setSlotParam (rack, 4, 5, 0.3f);
    setSlotParam (rack, 4, 11, 0.9f);
    EXPECT_EQ (slot.eqBands.all(), before);
    // Slot 24 is out of range and reads as a default Band, while band 99 clamps to band 23 of the
    // slot.
    EXPECT_EQ (eqBandOfSlot (rack, 24, 0), Band {});
    EXPECT_EQ (eqBandOfSlot (rack, 4, 99), slot.eqBands[23]);
}

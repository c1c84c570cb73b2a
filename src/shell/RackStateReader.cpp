// Applies a stored rack value to a rack. Accepts the older layouts (a bare slot array, retired
// kinds, older choice lists, bands marked unused by their amount, the linear SHARPNESS), defaults
// every missing key, clamps every value and never fails.
#include "engine/DetailMapping.h"
#include "engine/EngineMath.h"
#include "shell/EqSlotMacros.h"
#include "shell/RackState.h"
#include "shell/UnitVocabulary.h"
#include "shell/WorkBandAccess.h"
#include "units/EqBandJson.h"
#include "units/JsonValues.h"
#include "units/StateNames.h"

#include <cmath>
#include <cstring>

namespace Wembrix::DSP
{
namespace
{
// The key's value as a bool when o is an object holding the key; otherwise the fallback.
bool boolOr (const juce::var& o, const juce::Identifier& key, bool fallback)
{
    auto* d = o.getDynamicObject();
    return d != nullptr && d->hasProperty (key) ? (bool) d->getProperty (key) : fallback;
}

bool has (const juce::var& o, const juce::Identifier& key)
{
    auto* d = o.getDynamicObject();
    return d != nullptr && d->hasProperty (key);
}

// Element i read through jsonFloat, or the fallback when the value is not an array or is too
// short.
float elementOr (const juce::var& array, int i, float fallback)
{
    auto* a = array.getArray();
    return a != nullptr && i < a->size() ? jsonFloat (a->getReference (i), fallback) : fallback;
}

// Element i matched against names ignoring case; a missing element gives index 0.
int nameIndex (const juce::var& array, int i, std::span<const char* const> names)
{
    auto* a = array.getArray();
    return a != nullptr && i < a->size() ? indexIgnoringCase (a->getReference (i).toString(), names) : 0;
}

// The exact choice whose centre value names the text, or -1.
int exactChoice (int kind, int macro, const juce::String& text)
{
    // Compares text with the name of each choice's centre value; with 4 choices those are 0.125,
    // 0.375, 0.625 and 0.875. The match is case sensitive.
    const int n = choiceCount (kind, macro);
    for (int e = 0; e < n; ++e)
        if (text == choiceName (kind, macro, ((float) e + 0.5f) / (float) n))
            return e;
    return -1;
}

float macroOf (const FxRack& rack, int g, int macro)
{
    return rack.slots[(size_t) g].macroTarget[(size_t) macro].load();
}

// The value a choice name stands for: a stored value that already selects that choice is kept, so
// a document reads back exactly as it was written; otherwise the choice's centre.
float namedChoiceValue (int kind, int macro, int e, float stored)
{
    // E.g. 4 choices, e = 1: a stored 0.3 is kept if it names the same choice as 0.375; a stored
    // 0.7, which names another choice, becomes 0.375.
    const float centre = ((float) e + 0.5f) / (float) choiceCount (kind, macro);
    return std::strcmp (choiceName (kind, macro, stored), choiceName (kind, macro, centre)) == 0 ? stored : centre;
}

// The unit kind a slot's "t" names. A number that names no kind (not whole, or outside 0..25, as a
// newer program or a damaged file may write) reads as EMPTY, never as the nearest kind: clamped,
// any large number would load the most expensive one.
int storedKind (const juce::var& o)
{
    // E.g. "t": 3 and "t": "3" read as 3, while 3.5, -1 and any number above BOOMRIG read as
    // EMPTY, as does a missing key.
    auto* d = o.getDynamicObject();
    if (d == nullptr || ! d->hasProperty ("t"))
        return FxRack::EMPTY;
    const auto& v = d->getProperty ("t");
    double x = 0.0;
    if (v.isInt() || v.isInt64() || v.isBool())
        x = (double) (juce::int64) v;
    else if (v.isDouble())
        x = (double) v;
    else if (v.isString())
        x = v.toString().getDoubleValue();
    const bool named = std::isfinite (x) && x == std::trunc (x) && x >= 0.0 && x <= (double) FxRack::BOOMRIG;
    return named ? (int) x : FxRack::EMPTY;
}

// K is the kind the slot becomes and t the kind as stored. For each macro, a string "mK" that
// exactly names a choice wins. A few older names map to fixed choices, and any other unmatched
// name keeps the numeric value. Without a string, some macros are remapped from older choice
// lists.
void readChoiceNames (FxRack& rack, int g, const juce::var& o, int K, int t)
{
    for (int k = 0; k < macroCount; ++k)
    {
        const auto key = "m" + juce::String (k);
        const int n = choiceCount (K, k);
        if (has (o, key) && o.getProperty (key, {}).isString())
        {
            const auto text = o.getProperty (key, {}).toString();
            if (const int e = exactChoice (K, k, text); e >= 0)
            {
                setSlotParam (rack, g, k, namedChoiceValue (K, k, e, macroOf (rack, g, k)));
                continue;
            }
            int e = -1;
            // The older reverb names "HALL (FDN)" and "PLATE (TANK)" map to the first two choices,
            // and "CLASSIC" in any case maps to the EQ's first choice.
            if (K == FxRack::REVERB && k == 4)
                e = text == "HALL (FDN)" ? 0 : (text == "PLATE (TANK)" ? 1 : -1);
            if (K == FxRack::EQ && k == 11 && text.equalsIgnoreCase ("CLASSIC"))
                e = 0;
            if (e >= 0)
                setSlotParam (rack, g, k, ((float) e + 0.5f) / (float) n);
            continue;
        }

        // Older meanings of macros stored before their choice lists grew.
        const float x = macroOf (rack, g, k);
        // Takes the old value's index in the shorter list and moves to that choice's centre. E.g.
        // DRIVE macro 2 stored as 0.5 gives 0.5 * 7.99 = 3.995, so choice 3, set to 3.5 / n.
        auto mapped = [&] (float scale, int last)
        {
            const int e = std::clamp ((int) (x * scale), 0, last);
            setSlotParam (rack, g, k, ((float) e + 0.5f) / (float) n);
        };
        if (K == FxRack::DRIVE && k == 2)
            mapped (7.99f, 7);
        else if ((K == FxRack::CHORUS && k == 5) || (K == FxRack::PHASER && k == 5) || (K == FxRack::FLANGER && k == 4)
                 || (K == FxRack::HUSHWARDEN && (k == 4 || k == 10)))
            setSlotParam (rack, g, k, 0.5f / (float) n);
        else if (K == FxRack::REVERB && k == 4 && t != 22 && t != 23)
            mapped (1.99f, 1);
        else if (K == FxRack::COMPRESSOR && k == 4 && t != 20)
            mapped (3.99f, 3);
        else if (K == FxRack::EQ && k == 11)
            mapped (1.99f, 1);
    }
}

void readTilts (const juce::var& o, float& hi, float& lo, std::array<float, 3>& timeHi, std::array<float, 3>& timeLo,
                bool loDefaultsClamped)
{
    // The main tilts clamp to ±6 and the three time tilts to ±1. A missing "lo" key takes its "hi"
    // partner's value.
    const float h = jsonFloatProperty (o, "hushtilt", 0.0f);
    lo = limit (jsonFloatProperty (o, "hushtiltlo", loDefaultsClamped ? limit (h, -6.0f, 6.0f) : h), -6.0f, 6.0f);
    hi = limit (h, -6.0f, 6.0f);
    static constexpr const char* keys[3] = { "hushdtilt", "hushatilt", "hushrtilt" };
    for (size_t i = 0; i < 3; ++i)
    {
        const float v = jsonFloatProperty (o, keys[i], 0.0f);
        timeHi[i] = limit (v, -1.0f, 1.0f);
        timeLo[i] = limit (jsonFloatProperty (o, juce::String (keys[i]) + "lo", loDefaultsClamped ? timeHi[i] : v),
                           -1.0f, 1.0f);
    }
}

// One work band as stored, before readAlternate or readSlot clamps it.
struct StoredBand
{
    float hz, amount, width;
    int shape, target;
    bool on;
};

// Reads element j of the parallel band arrays. Width defaults to 1.6, and a band counts as on when
// "hushbandon" is missing or too short.
StoredBand readBand (const juce::var& o, int j, bool hasOnArray)
{
    StoredBand b;
    b.hz = elementOr (o.getProperty ("hushbandhz", {}), j, 0.0f);
    b.amount = elementOr (o.getProperty ("hushbandamt", {}), j, 0.0f);
    if (! hasOnArray && b.amount <= 0.0f)
        b.hz = b.amount = 0.0f;  // older layouts marked an unused band by its amount
    b.width = elementOr (o.getProperty ("hushbandw", {}), j, 1.6f);
    b.shape = nameIndex (o.getProperty ("hushbandshape", {}), j, workBandShapeNames);
    b.target = nameIndex (o.getProperty ("hushbandtgt", {}), j, bandTargetNames);
    const auto on = o.getProperty ("hushbandon", {});
    b.on = on.isArray() && j < on.size() ? (bool) on[j] : true;
    return b;
}

// SHARPNESS from the stored detection width. The width's inverse law loses a rounding step, so a
// stored macro 1 that the writer turned into exactly this width is kept: a document reads back
// as it was written.
float sharpnessFromDetail (const juce::var& o, float storedMacro1)
{
    if (! has (o, "hushdetailoct"))  // older layouts: macro 1 meant the width linearly
        return widthToDetail (limit (0.9f - 0.78f * limit (storedMacro1, 0.0f, 1.0f), 0.01f, 0.9f));
    const float w = jsonFloatProperty (o, "hushdetailoct", 0.5f);
    if (storedDetailOctaves (storedMacro1) == w)
        return limit (storedMacro1, 0.0f, 1.0f);
    return widthToDetail (limit (w, 0.01f, 0.9f));
}

// An exact, case-sensitive match with a character name; a non-string, empty or unknown value gives
// -1.
int eqCharacterIndex (const juce::var& o)
{
    const auto v = o.getProperty ("eqchar", {});
    if (! v.isString())
        return -1;
    const auto text = v.toString();
    for (int i = 0; i < (int) eqCharacterNames.size(); ++i)
        if (text.isNotEmpty() && text == eqCharacterNames[(size_t) i])
            return i;
    return -1;
}

// The EQ settings a slot and its alternate both keep: scale, auto gain, character and its colour.
void readEqSettings (const juce::var& o, float& scale, bool& autoGain, int32_t& character, float& colour)
{
    // Scale is clamped to -1..2 and auto gain defaults off. Character and colour change only when
    // "eqchar" names a character; otherwise the caller's values stay.
    scale = limit (jsonFloatProperty (o, "eqscale", 1.0f), -1.0f, 2.0f);
    autoGain = boolOr (o, "eqauto", false);
    if (const int c = eqCharacterIndex (o); c >= 0)
    {
        character = c;
        colour = limit (jsonFloatProperty (o, "eqcol", 0.0f), 0.0f, 1.0f);
    }
}

// Starts from the default layout and replaces only entries that are objects, up to bandCount.
CorvaneEQ::BandSet readEqBands (const juce::var& o)
{
    auto bands = defaultEqBandLayout();
    if (auto* a = o.getProperty ("eq", {}).getArray())
        for (int l = 0; l < std::min (a->size(), CorvaneEQ::bandCount); ++l)
            if (a->getReference (l).isObject())
                bands[(size_t) l] = readEqBand (a->getReference (l));
    return bands;
}

// The A/B alternate starts from kind K's defaults rather than from the slot. Its "p" values are
// clamped to 0..1, and choice names use the same exact-name rule. Lo tilts default from the
// clamped hi, and all eight bands and 24 ceilings are read.
UnitSnapshot readAlternate (const juce::var& a, int K)
{
    UnitSnapshot s;
    s.altValid = true;
    s.macroTarget = defaultUnitParameters (K);
    if (auto* p = a.getProperty ("p", {}).getArray())
        for (int i = 0; i < std::min (p->size(), macroCount); ++i)
            s.macroTarget[(size_t) i] =
                limit (elementOr (a.getProperty ("p", {}), i, s.macroTarget[(size_t) i]), 0.0f, 1.0f);
    for (int k = 0; k < macroCount; ++k)
    {
        const auto key = "m" + juce::String (k);
        if (a.getProperty (key, {}).isString())
            if (const int e = exactChoice (K, k, a.getProperty (key, {}).toString()); e >= 0)
                s.macroTarget[(size_t) k] = namedChoiceValue (K, k, e, s.macroTarget[(size_t) k]);
    }
    s.sync = boolOr (a, "s", false);
    if (K == FxRack::HUSHWARDEN)
        s.macroTarget[1] = sharpnessFromDetail (a, s.macroTarget[1]);
    s.outputGainDb = limit (jsonFloatProperty (a, "g", 0.0f), -24.0f, 24.0f);
    s.eqBands = readEqBands (a);

    s.duck = limit (jsonFloatProperty (a, "hushduck", 0.0f), 0.0f, 1.0f);
    readTilts (a, s.tiltHi, s.tiltLo, s.timeTiltHi, s.timeTiltLo, true);
    s.sidechainOn = boolOr (a, "hushsc", true);
    s.tiltOn = boolOr (a, "hushtilton", anyTiltSet (s.tiltHi, s.tiltLo, s.timeTiltHi, s.timeTiltLo));

    const bool hasOn = has (a, "hushbandon");
    for (int j = 0; j < 8; ++j)
    {
        const auto b = readBand (a, j, hasOn);
        const auto i = (size_t) j;
        s.bandHz[i] = std::max (b.hz, 0.0f);
        s.bandWeight[i] = limit (b.amount, -1.0f, 8.0f);
        s.bandWidth[i] = limit (b.width, 0.05f, 4.0f);
        s.bandShape[i] = b.shape;
        s.bandTarget[i] = b.target;
        s.bandBypass[i] = ! b.on;
    }
    for (int l = 0; l < 24; ++l)
        s.ceilings[(size_t) l] = limit (elementOr (a.getProperty ("hushceil", {}), l, 0.0f), 0.0f, 1.0f);
    readEqSettings (a, s.eqScale, s.eqAutoGain, s.eqCharacter, s.eqColour);
    return s;
}

// The order matters. Numeric parameters are set first, so choice names can keep them, and defaults
// fill every macro past "p". Retired kinds are then converted, and the kind is adopted after
// bypass and sync are set.
void readSlot (FxRack& rack, int g, const juce::var& o)
{
    auto& slot = rack.slots[(size_t) g];
    auto& eq = slot.eqSettings;

    int P = 0;
    if (auto* p = o.getProperty ("p", {}).getArray())
    {
        // At most macroCount values are read; an element that jsonFloat cannot read keeps the
        // macro's current value.
        P = std::min (p->size(), macroCount);
        for (int i = 0; i < P; ++i)
            setSlotParam (rack, g, i, elementOr (o.getProperty ("p", {}), i, macroOf (rack, g, i)));
    }
    eq.lufsTarget = limit (jsonFloatProperty (o, "eqlufs", -14.0f), -40.0f, -3.0f);
    eq.loudnessMode = indexIgnoringCase (o.getProperty ("eqlumode", "").toString(), loudnessModeNames);

    const int t = storedKind (o);
    // Retired kinds map onto current ones: 20 to COMPRESSOR, 22 and 23 to REVERB, 21 and 8 to EQ.
    // Any other t is its own kind.
    const int K = t == 20      ? FxRack::COMPRESSOR
        : (t == 22 || t == 23) ? FxRack::REVERB
        : (t == 21 || t == 8)  ? FxRack::EQ
                               : t;
    const auto defaults = defaultUnitParameters (K);
    // E.g. a "p" array of 4 entries leaves macros 4 onward at the kind's defaults.
    for (int j = P; j < macroCount; ++j)
        setSlotParam (rack, g, j, defaults[(size_t) j]);
    readChoiceNames (rack, g, o, K, t);
    // The stored kind 20 sets macro 4 to 0.9 after its choice names are read.
    if (t == 20)
        setSlotParam (rack, g, 4, 0.9f);

    if (K == FxRack::HUSHWARDEN)
    {
        for (int l = 0; l < 24; ++l)
            slot.ceilings[(size_t) l] = limit (elementOr (o.getProperty ("hushceil", {}), l, 0.0f), 0.0f, 1.0f);
        slot.duck = limit (jsonFloatProperty (o, "hushduck", 0.0f), 0.0f, 1.0f);
        float hi, lo;
        std::array<float, 3> timeHi {}, timeLo {};
        readTilts (o, hi, lo, timeHi, timeLo, false);
        slot.tiltHi = hi;
        slot.tiltLo = lo;
        for (size_t i = 0; i < 3; ++i)
        {
            slot.timeTiltHi[i] = timeHi[i];
            slot.timeTiltLo[i] = timeLo[i];
        }
        slot.sidechainOn = boolOr (o, "hushsc", true);
        slot.tiltOn = boolOr (o, "hushtilton", rack.hasTilt (g));

        const bool hasOn = has (o, "hushbandon");
        for (int j = 0; j < workBandCount; ++j)
        {
            const auto b = readBand (o, j, hasOn);
            setWorkBand (rack, g, j, b.hz, b.amount);
            // A band whose frequency reads as 0 keeps its earlier width, shape, target and bypass.
            if (b.hz > 0.0f)
            {
                slot.bandWidth[(size_t) j] = limit (b.width, 0.05f, 4.0f);
                slot.bandShape[(size_t) j] = b.shape;
                slot.bandTarget[(size_t) j] = b.target;
                slot.bandBypass[(size_t) j] = ! b.on;
            }
        }
        // SHARPNESS is derived last, from the stored width and the macro 1 just set from "p".
        setSlotParam (rack, g, 1, sharpnessFromDetail (o, macroOf (rack, g, 1)));
    }

    // Retired EQ kinds rebuild their bands from the first six macros, with t == 21 selecting which
    // older layout they follow.
    if (t == 21 || t == 8)
    {
        float old[6];
        for (int i = 0; i < 6; ++i)
            old[i] = macroOf (rack, g, i);
        rebuildEqBandsFromParameters (rack, g, t == 21, old);
    }
    else if (K == FxRack::EQ)
    {
        slot.eqBands = readEqBands (o);
        float scale = eq.scale, colour = eq.colour;
        bool autoGain = eq.autoGain;
        int32_t character = eq.character;
        readEqSettings (o, scale, autoGain, character, colour);
        eq.scale = scale;
        eq.autoGain = autoGain;
        eq.character = character;
        eq.colour = colour;
        eq.lfo1Rate = limit (jsonFloatProperty (o, "eqlfo1", 1.0f), 0.01f, 40.0f);
        eq.lfo2Rate = limit (jsonFloatProperty (o, "eqlfo2", 0.25f), 0.01f, 40.0f);
        eq.lfo1Shape = indexIgnoringCase (o.getProperty ("eqlfo1s", "SINE").toString(), lfoShapeNames);
        eq.lfo2Shape = indexIgnoringCase (o.getProperty ("eqlfo2s", "SINE").toString(), lfoShapeNames);
        eq.envAttack = limit (jsonFloatProperty (o, "eqenva", 10.0f), 0.5f, 500.0f);
        eq.envRelease = limit (jsonFloatProperty (o, "eqenvr", 200.0f), 5.0f, 5000.0f);
        eqBandToParameters (rack, g);
    }

    // Older reverb layouts are moved onto current macros. All three sources are read before any
    // write. Kind 22 moves macros 3, 4 and 2 to 2, 3 and 10 and selects choice 6 of macro 4. Kind
    // 23 moves macro 4 to 9 and selects choice 7. Both clear macro 6.
    if (t == 22 || t == 23)
    {
        const float a2 = macroOf (rack, g, 2), a3 = macroOf (rack, g, 3), a4 = macroOf (rack, g, 4);
        const float n = (float) choiceCount (FxRack::REVERB, 4);
        if (t == 22)
        {
            setSlotParam (rack, g, 2, a3);
            setSlotParam (rack, g, 3, a4);
            setSlotParam (rack, g, 10, a2);
            setSlotParam (rack, g, 6, 0.0f);
            setSlotParam (rack, g, 4, 6.5f / n);
        }
        else
        {
            setSlotParam (rack, g, 9, a4);
            setSlotParam (rack, g, 6, 0.0f);
            setSlotParam (rack, g, 4, 7.5f / n);
        }
    }

    // A missing "b" leaves the slot not bypassed.
    slot.bypass.store (boolOr (o, "b", false), std::memory_order_relaxed);
    slot.sync = boolOr (o, "s", false);
    adoptSlotKind (rack, slot, K);
    slot.outputGainDb = limit (jsonFloatProperty (o, "g", 0.0f), -24.0f, 24.0f);

    // "ab" is read only alongside an "alt" object; without one, both the alternate and abActive
    // keep their earlier values.
    if (o.getProperty ("alt", {}).isObject())
    {
        slot.alt = readAlternate (o.getProperty ("alt", {}), K);
        slot.abActive = boolOr (o, "ab", false);
    }
}
}  // namespace

// A bare array sets slots only and leaves the lanes untouched. Only the first rackSlotCount
// entries are read, and entries that are not objects leave their slot as it was. Missing lane keys
// default to enabled, serial (mode 0) and level 1; mode is clamped to 0..1 and level to 0..2.
void readRackState (FxRack& rack, const juce::var& value)
{
    const auto list = value.isArray() ? value : value.getProperty ("slots", {});
    if (auto* slots = list.getArray())
        for (int g = 0; g < std::min (slots->size(), rackSlotCount); ++g)
            if (slots->getReference (g).isObject())
                readSlot (rack, g, slots->getReference (g));

    if (value.isArray())
        return;
    if (auto* lanes = value.getProperty ("racks", {}).getArray())
        for (int i = 0; i < std::min (lanes->size(), rackLaneCount); ++i)
        {
            const auto& l = lanes->getReference (i);
            if (! l.isObject())
                continue;
            auto& lane = rack.lanes[(size_t) i];
            lane.enabled.store (boolOr (l, "e", true), std::memory_order_relaxed);
            lane.mode.store (std::clamp (jsonIntProperty (l, "m", 0), 0, 1), std::memory_order_relaxed);
            lane.level.store (limit (jsonFloatProperty (l, "l", 1.0f), 0.0f, 2.0f), std::memory_order_relaxed);
        }
}
}  // namespace Wembrix::DSP

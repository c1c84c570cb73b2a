// Writes a rack as the state's "rack" value. Floats are widened to double, so the text carries the
// float's own value; keys that equal the reader's defaults are left out.
#include "engine/DetailMapping.h"
#include "engine/EngineMath.h"
#include "shell/EqSlotMacros.h"
#include "shell/RackState.h"
#include "shell/UnitVocabulary.h"
#include "units/EqBandJson.h"
#include "units/JsonValues.h"
#include "units/StateNames.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Builds a JSON array from the first count entries of values, each passed through jsonNumber, so
// values must hold at least count floats.
juce::var floatArray (const float* values, int count)
{
    juce::Array<juce::var> a;
    for (int i = 0; i < count; ++i)
        a.add (jsonNumber (values[i]));
    return a;
}

// Copies a fixed-size array, the slot's atomics included, into plain floats by reading each
// element once, so every later test and write in the writer sees the same value rather than
// reloading it.
template <typename Array>
std::array<float, std::tuple_size_v<Array>> loaded (const Array& source)
{
    std::array<float, std::tuple_size_v<Array>> out {};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = source[i];
    return out;
}

// The EQ settings a slot and its alternate both keep, each only where it differs from the default.
void addEqSettings (juce::DynamicObject& o, float scale, bool autoGain, int character, float colour)
{
    // Only a scale of 1, auto-gain off and character 0 count as defaults. Colour is written only
    // alongside a non-zero character, so a colour set while the character is 0 is not stored.
    if (scale != 1.0f)
        o.setProperty ("eqscale", jsonNumber (scale));
    if (autoGain)
        o.setProperty ("eqauto", true);
    if (character != 0)
    {
        o.setProperty ("eqchar", nameOrFirst (eqCharacterNames, character));
        o.setProperty ("eqcol", jsonNumber (colour));
    }
}

// Writes "m0", "m1" and so on only for macros whose value choiceName names for this kind. When it
// returns null the key is left out, and only the number in "p" remains.
void addChoiceNames (juce::DynamicObject& o, int kind, const std::array<float, 12>& macros)
{
    for (int i = 0; i < macroCount; ++i)
        if (const char* name = choiceName (kind, i, macros[(size_t) i]))
            o.setProperty ("m" + juce::String (i), name);
}

// The tilt keys of a HUSHWARDEN slot or alternate: a "lo" key only where it differs from its
// high partner; each value clamped (slot) or as stored (alternate).
void addTilts (juce::DynamicObject& o, float hi, float lo, const std::array<float, 3>& timeHi,
               const std::array<float, 3>& timeLo, bool clamp)
{
    const float h = clamp ? limit (hi, -6.0f, 6.0f) : hi;
    const float l = clamp ? limit (lo, -6.0f, 6.0f) : lo;
    if (h != 0.0f)
        o.setProperty ("hushtilt", jsonNumber (h));
    if (l != h)
        o.setProperty ("hushtiltlo", jsonNumber (l));
    // The three time tilts follow the same rule per stage, with the low key taking a "lo" suffix,
    // for example "hushatilt" and "hushatiltlo".
    static constexpr const char* keys[3] = { "hushdtilt", "hushatilt", "hushrtilt" };
    for (size_t i = 0; i < 3; ++i)
    {
        const float th = clamp ? limit (timeHi[i], -1.0f, 1.0f) : timeHi[i];
        const float tl = clamp ? limit (timeLo[i], -1.0f, 1.0f) : timeLo[i];
        if (th != 0.0f)
            o.setProperty (keys[i], jsonNumber (th));
        if (tl != th)
            o.setProperty (juce::String (keys[i]) + "lo", jsonNumber (tl));
    }
}

struct BandArrays
{
    std::array<float, 8> hz, weight, width;
    std::array<int32_t, 8> shape, target;
    std::array<bool, 8> bypass;
};

// Writes six parallel eight-entry arrays. With slotRules, weight, width, shape and target are
// clamped into range. Without them, for the alternate, numbers go out as stored and an
// out-of-range shape or target falls back to index 0. So shape 7 gives index 4 for a slot but 0
// for an alternate.
void addBands (juce::DynamicObject& o, const BandArrays& b, bool slotRules)
{
    juce::Array<juce::var> hz, amt, w, shape, tgt, on;
    for (size_t j = 0; j < 8; ++j)
    {
        hz.add (jsonNumber (b.hz[j]));
        amt.add (jsonNumber (slotRules ? limit (b.weight[j], -1.0f, 8.0f) : b.weight[j]));
        // A width of zero or less is written as 1.6 under both rules, before any clamping is
        // applied.
        const float width = b.width[j] > 0.0f ? (slotRules ? limit (b.width[j], 0.05f, 4.0f) : b.width[j]) : 1.6f;
        w.add (jsonNumber (width));
        const int s =
            slotRules ? std::clamp ((int) b.shape[j], 0, 4) : (b.shape[j] >= 1 && b.shape[j] <= 4 ? b.shape[j] : 0);
        const int t =
            slotRules ? std::clamp ((int) b.target[j], 0, 4) : (b.target[j] >= 1 && b.target[j] <= 4 ? b.target[j] : 0);
        shape.add (workBandShapeNames[(size_t) s]);
        tgt.add (bandTargetNames[(size_t) t]);
        // The array stores "on", the inverse of each band's bypass flag.
        on.add (! b.bypass[j]);
    }
    o.setProperty ("hushbandhz", hz);
    o.setProperty ("hushbandamt", amt);
    o.setProperty ("hushbandw", w);
    o.setProperty ("hushbandshape", shape);
    o.setProperty ("hushbandtgt", tgt);
    o.setProperty ("hushbandon", on);
}

// Bands are written only when at least one frequency is positive. If every frequency is zero or
// less, all six band keys are left out.
bool anyBand (const std::array<float, 8>& hz)
{
    return std::any_of (hz.begin(), hz.end(), [] (float f) { return f > 0.0f; });
}

// Unlike the slot, the alternate always writes its gain and writes its EQ bands without sanitising
// them. It writes duck and ceilings only when positive and never clamps them.
juce::var alternateObject (const RackSlot& slot, int kind)
{
    const auto& a = slot.alt;
    auto* o = new juce::DynamicObject();
    o->setProperty ("p", floatArray (a.macroTarget.data(), 12));
    addChoiceNames (*o, kind, a.macroTarget);
    o->setProperty ("s", a.sync);
    o->setProperty ("g", jsonNumber (a.outputGainDb));
    if (kind == FxRack::EQ)
    {
        juce::Array<juce::var> bands;
        for (const auto& band : a.eqBands)
            bands.add (writeEqBand (band));
        o->setProperty ("eq", bands);
    }
    if (kind == FxRack::HUSHWARDEN)
    {
        if (a.duck > 0.0f)
            o->setProperty ("hushduck", jsonNumber (a.duck));
        // The detail octaves are not read from a field of their own but derived from macro 1
        // through storedDetailOctaves.
        o->setProperty ("hushdetailoct", jsonNumber (storedDetailOctaves (a.macroTarget[1])));
        addTilts (*o, a.tiltHi, a.tiltLo, a.timeTiltHi, a.timeTiltLo, false);
        if (! a.sidechainOn)
            o->setProperty ("hushsc", false);
        // hushtilton is written only when the flag disagrees with what anyTiltSet infers from the
        // four tilt values, so in the usual case it is left to be derived.
        if (a.tiltOn != anyTiltSet (a.tiltHi, a.tiltLo, a.timeTiltHi, a.timeTiltLo))
            o->setProperty ("hushtilton", a.tiltOn);
        if (anyBand (a.bandHz))
            addBands (*o, { a.bandHz, a.bandWeight, a.bandWidth, a.bandShape, a.bandTarget, a.bandBypass }, false);
        if (std::any_of (a.ceilings.begin(), a.ceilings.end(), [] (float c) { return c > 0.0f; }))
            o->setProperty ("hushceil", floatArray (a.ceilings.data(), 24));
    }
    if (kind == FxRack::EQ)
        addEqSettings (*o, a.eqScale, a.eqAutoGain, a.eqCharacter, a.eqColour);
    return juce::var (o);
}

juce::var slotObject (const RackSlot& slot)
{
    // Relaxed loads read each value once, with no ordering against the slot's other fields.
    const int kind = slot.kind.load (std::memory_order_relaxed);
    const auto macros = loaded (slot.macroTarget);
    auto* o = new juce::DynamicObject();
    o->setProperty ("t", kind);
    o->setProperty ("b", slot.bypass.load (std::memory_order_relaxed));
    o->setProperty ("s", slot.sync.load());
    o->setProperty ("p", floatArray (macros.data(), 12));
    if (slot.outputGainDb != 0.0f)
        o->setProperty ("g", jsonNumber (slot.outputGainDb));
    // "ab" and "alt" are written together and only when the alternate is valid; otherwise both
    // keys are absent.
    if (slot.alt.altValid)
    {
        o->setProperty ("ab", slot.abActive);
        o->setProperty ("alt", alternateObject (slot, kind));
    }
    addChoiceNames (*o, kind, macros);

    if (kind == FxRack::HUSHWARDEN)
    {
        // Duck is clamped into [0,1] before the zero test, so a negative stored duck is left out
        // entirely.
        const float duck = limit (slot.duck.load(), 0.0f, 1.0f);
        if (duck > 0.0f)
            o->setProperty ("hushduck", jsonNumber (duck));
        const auto timeHi = loaded (slot.timeTiltHi);
        const auto timeLo = loaded (slot.timeTiltLo);
        addTilts (*o, slot.tiltHi, slot.tiltLo, timeHi, timeLo, true);
        if (! slot.sidechainOn)
            o->setProperty ("hushsc", false);
        if (slot.tiltOn != anyTiltSet (slot.tiltHi, slot.tiltLo, timeHi, timeLo))
            o->setProperty ("hushtilton", slot.tiltOn.load());
        // Copies the band fields into plain arrays so that the same addBands serves both the slot
        // and its alternate.
        BandArrays bands;
        for (size_t j = 0; j < 8; ++j)
        {
            bands.hz[j] = slot.bandHz[j];
            bands.weight[j] = slot.bandWeight[j];
            bands.width[j] = slot.bandWidth[j];
            bands.shape[j] = slot.bandShape[j];
            bands.target[j] = slot.bandTarget[j];
            bands.bypass[j] = slot.bandBypass[j];
        }
        if (anyBand (bands.hz))
            addBands (*o, bands, true);
        o->setProperty ("hushdetailoct", jsonNumber (storedDetailOctaves (macros[1])));
        // Each ceiling is clamped into [0,1] first. The key is written only if any clamped value
        // is non-zero.
        std::array<float, 24> ceilings {};
        for (size_t l = 0; l < 24; ++l)
            ceilings[l] = limit (slot.ceilings[l].load(), 0.0f, 1.0f);
        if (std::any_of (ceilings.begin(), ceilings.end(), [] (float c) { return c != 0.0f; }))
            o->setProperty ("hushceil", floatArray (ceilings.data(), 24));
    }

    if (kind == FxRack::EQ)
    {
        const auto& eq = slot.eqSettings;
        juce::Array<juce::var> bands;
        for (const auto& band : slot.eqBands)
            bands.add (writeEqBand (sanitiseEqBand (band)));
        o->setProperty ("eq", bands);
        addEqSettings (*o, eq.scale, eq.autoGain, eq.character, eq.colour);
        if (eq.lfo1Rate != 1.0f)
            o->setProperty ("eqlfo1", jsonNumber (eq.lfo1Rate));
        if (eq.lfo2Rate != 0.25f)
            o->setProperty ("eqlfo2", jsonNumber (eq.lfo2Rate));
        if (eq.lfo1Shape != 0)
            o->setProperty ("eqlfo1s", nameOrFirst (lfoShapeNames, eq.lfo1Shape));
        if (eq.lfo2Shape != 0)
            o->setProperty ("eqlfo2s", nameOrFirst (lfoShapeNames, eq.lfo2Shape));
        if (eq.envAttack != 10.0f)
            o->setProperty ("eqenva", jsonNumber (eq.envAttack));
        if (eq.envRelease != 200.0f)
            o->setProperty ("eqenvr", jsonNumber (eq.envRelease));
    }

    // These two loudness keys sit outside the EQ branch, so they are written for a slot of any
    // kind whose target differs from -14 or whose mode differs from 0.
    if (slot.eqSettings.lufsTarget != -14.0f)
        o->setProperty ("eqlufs", jsonNumber (slot.eqSettings.lufsTarget));
    if (slot.eqSettings.loudnessMode != 0)
        o->setProperty ("eqlumode", nameOrFirst (loudnessModeNames, slot.eqSettings.loudnessMode));
    return juce::var (o);
}
}  // namespace

// Maps sharpness, clamped into [0,1], to octaves. Up to 0.85 it falls linearly from 0.9 at 0 to
// 0.237 at 0.85; for example, 0.5 gives 0.51. Above 0.85 it falls exponentially, from
// minimumDetectWidth at 0.85 to minimumDetectWidth times 0.042194095 at 1.
float storedDetailOctaves (float sharpness)
{
    const float x = limit (sharpness, 0.0f, 1.0f);
    if (x <= 0.85f)
        return 0.9f - 0.78f * x;
    return minimumDetectWidth * std::pow (0.042194095f, (x - 0.85f) / 0.15f);
}

// The root holds a "slots" array with one object per slot in rack order, and the lanes under the
// key "racks".
juce::var writeRackJson (const FxRack& rack)
{
    auto* root = new juce::DynamicObject();
    juce::Array<juce::var> slots;
    for (const auto& slot : rack.slots)
        slots.add (slotObject (slot));
    root->setProperty ("slots", slots);
    juce::Array<juce::var> lanes;
    for (const auto& lane : rack.lanes)
    {
        auto* l = new juce::DynamicObject();
        // Every lane always writes all three of its keys, enabled, mode and level, with no default
        // left out.
        l->setProperty ("e", lane.enabled.load (std::memory_order_relaxed));
        l->setProperty ("m", lane.mode.load (std::memory_order_relaxed));
        l->setProperty ("l", jsonNumber (lane.level.load (std::memory_order_relaxed)));
        lanes.add (juce::var (l));
    }
    root->setProperty ("racks", lanes);
    return juce::var (root);
}
}  // namespace Wembrix::DSP

// A/B alternate test helpers: a snapshot with every field away from its default and from its
// neighbours, a slot's live settings read and written field by field (not through the code under
// test), and the names of the fields in which two snapshots differ.
#pragma once

#include "shell/FxRack.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace Wembrix::Testing
{
// Every field set, each to its own value within its range; `offset` (0..1) moves them all, so two
// offsets give two snapshots that differ in every field. Tilts are set and tilt-on is off, the
// sidechain is off, every band has a frequency and every shape and target occurs.
inline DSP::UnitSnapshot distinctSnapshot (float offset)
{
    DSP::UnitSnapshot a;
    for (size_t i = 0; i < 12; ++i)
        a.macroTarget[i] = 0.03f + 0.07f * (float) i + 0.01f * offset;
    a.sync = true;
    a.outputGainDb = -7.25f + offset;
    for (size_t b = 0; b < a.eqBands.size(); ++b)
    {
        auto& e = a.eqBands[b];
        const float f = (float) b + offset;
        e.type = 1 + (int) (b + (size_t) (offset * 5.0f)) % 18;
        e.hz = 40.0f + 500.0f * f;
        e.gainDb = -11.0f + 0.75f * f;
        e.q = 0.3f + 0.2f * f;
        e.ratio = 1.5f + 0.5f * f;
        e.thresholdDb = -40.0f + f;
        e.attackMs = 2.0f + f;
        e.releaseMs = 60.0f + 5.0f * f;
        e.target = 1 + (int) b % 4;
        e.rangeDb = -20.0f + 1.5f * f;
        e.bypass = 1;
        e.slope = 12 * (1 + (int) b % 8);
        e.externalSidechain = 1;
        e.adaptive = 1;
        e.modSource = 1 + (int) b % 3;
        e.modTarget = 1 + (int) b % 2;
        e.modDepth = -0.9f + 0.07f * f;
        e.modPhase = 0.02f + 0.04f * f;
    }
    a.eqScale = 1.75f - offset;
    a.eqCharacter = offset < 0.5f ? 3 : 4;
    a.eqColour = 0.6f + 0.3f * offset;
    a.eqAutoGain = true;
    for (size_t j = 0; j < 8; ++j)
    {
        const float f = (float) j + offset;
        a.bandHz[j] = 110.0f + 900.0f * f;
        a.bandWeight[j] = -0.75f + f;
        a.bandWidth[j] = 0.3f + 0.4f * f;
        a.bandShape[j] = (int32_t) ((j + (size_t) (offset * 5.0f)) % 5);
        a.bandTarget[j] = (int32_t) ((j + 2 + (size_t) (offset * 5.0f)) % 5);
        a.bandBypass[j] = ((j + (size_t) (offset * 2.0f)) % 2) == 1;
    }
    a.duck = 0.35f + 0.5f * offset;
    a.tiltHi = 2.5f + offset;
    a.tiltLo = -4.0f + offset;
    a.timeTiltHi = { 0.2f + 0.1f * offset, -0.4f + 0.1f * offset, 0.6f + 0.1f * offset };
    a.timeTiltLo = { -0.3f + 0.1f * offset, 0.5f + 0.1f * offset, -0.7f + 0.1f * offset };
    for (size_t l = 0; l < a.ceilings.size(); ++l)
        a.ceilings[l] = 0.02f + 0.04f * (float) l + 0.01f * offset;
    a.sidechainOn = false;
    a.tiltOn = false;
    a.altValid = true;
    return a;
}

// The live settings of a slot that an alternate covers, as stored.
inline DSP::UnitSnapshot liveSnapshot (const DSP::FxRack& rack, int index)
{
    const auto& s = rack.slots[(size_t) index];
    DSP::UnitSnapshot a;
    for (size_t i = 0; i < 12; ++i)
        a.macroTarget[i] = s.macroTarget[i].load();
    a.sync = s.sync;
    a.outputGainDb = s.outputGainDb;
    a.eqBands = s.eqBands.all();
    a.eqScale = s.eqSettings.scale;
    a.eqCharacter = s.eqSettings.character;
    a.eqColour = s.eqSettings.colour;
    a.eqAutoGain = s.eqSettings.autoGain;
    for (size_t j = 0; j < 8; ++j)
    {
        a.bandHz[j] = s.bandHz[j];
        a.bandWeight[j] = s.bandWeight[j];
        a.bandWidth[j] = s.bandWidth[j];
        a.bandShape[j] = s.bandShape[j];
        a.bandTarget[j] = s.bandTarget[j];
        a.bandBypass[j] = s.bandBypass[j];
    }
    a.duck = s.duck;
    a.tiltHi = s.tiltHi;
    a.tiltLo = s.tiltLo;
    for (size_t t = 0; t < 3; ++t)
    {
        a.timeTiltHi[t] = s.timeTiltHi[t];
        a.timeTiltLo[t] = s.timeTiltLo[t];
    }
    for (size_t l = 0; l < a.ceilings.size(); ++l)
        a.ceilings[l] = s.ceilings[l];
    a.sidechainOn = s.sidechainOn;
    a.tiltOn = s.tiltOn;
    a.altValid = true;
    return a;
}

// Writes the snapshot's values into the slot's live fields directly.
inline void setLive (DSP::FxRack& rack, int index, const DSP::UnitSnapshot& a)
{
    auto& s = rack.slots[(size_t) index];
    for (size_t i = 0; i < 12; ++i)
        s.macroTarget[i] = a.macroTarget[i];
    s.sync = a.sync;
    s.outputGainDb = a.outputGainDb;
    s.eqBands = a.eqBands;
    s.eqSettings.scale = a.eqScale;
    s.eqSettings.character = a.eqCharacter;
    s.eqSettings.colour = a.eqColour;
    s.eqSettings.autoGain = a.eqAutoGain;
    for (size_t j = 0; j < 8; ++j)
    {
        s.bandHz[j] = a.bandHz[j];
        s.bandWeight[j] = a.bandWeight[j];
        s.bandWidth[j] = a.bandWidth[j];
        s.bandShape[j] = a.bandShape[j];
        s.bandTarget[j] = a.bandTarget[j];
        s.bandBypass[j] = a.bandBypass[j];
    }
    s.duck = a.duck;
    s.tiltHi = a.tiltHi;
    s.tiltLo = a.tiltLo;
    for (size_t t = 0; t < 3; ++t)
    {
        s.timeTiltHi[t] = a.timeTiltHi[t];
        s.timeTiltLo[t] = a.timeTiltLo[t];
    }
    for (size_t l = 0; l < a.ceilings.size(); ++l)
        s.ceilings[l] = a.ceilings[l];
    s.sidechainOn = a.sidechainOn;
    s.tiltOn = a.tiltOn;
}

// Which snapshot fields a comparison covers.
enum class FieldGroup
{
    all,
    hushwarden,  // everything but the EQ bands and EQ extras
    eq  // everything but the work bands and the HUSHWARDEN extras
};

// Names of the fields (with their index) in which the two snapshots differ, compared exactly.
inline std::vector<std::string> snapshotDifferences (const DSP::UnitSnapshot& got, const DSP::UnitSnapshot& want,
                                                     FieldGroup group = FieldGroup::all)
{
    std::vector<std::string> out;
    auto check = [&out] (bool same, const char* name, int index = -1)
    {
        if (! same)
            out.push_back (index < 0 ? std::string (name) : std::string (name) + "[" + std::to_string (index) + "]");
    };
    for (int i = 0; i < 12; ++i)
        check (got.macroTarget[(size_t) i] == want.macroTarget[(size_t) i], "macroTarget", i);
    check (got.sync == want.sync, "sync");
    check (got.outputGainDb == want.outputGainDb, "outputGainDb");
    check (got.altValid == want.altValid, "altValid");
    if (group != FieldGroup::hushwarden)
    {
        for (int b = 0; b < (int) got.eqBands.size(); ++b)
            check (got.eqBands[(size_t) b] == want.eqBands[(size_t) b], "eqBands", b);
        check (got.eqScale == want.eqScale, "eqScale");
        check (got.eqCharacter == want.eqCharacter, "eqCharacter");
        check (got.eqColour == want.eqColour, "eqColour");
        check (got.eqAutoGain == want.eqAutoGain, "eqAutoGain");
    }
    if (group != FieldGroup::eq)
    {
        for (int j = 0; j < 8; ++j)
        {
            const auto i = (size_t) j;
            check (got.bandHz[i] == want.bandHz[i], "bandHz", j);
            check (got.bandWeight[i] == want.bandWeight[i], "bandWeight", j);
            check (got.bandWidth[i] == want.bandWidth[i], "bandWidth", j);
            check (got.bandShape[i] == want.bandShape[i], "bandShape", j);
            check (got.bandTarget[i] == want.bandTarget[i], "bandTarget", j);
            check (got.bandBypass[i] == want.bandBypass[i], "bandBypass", j);
        }
        check (got.duck == want.duck, "duck");
        check (got.tiltHi == want.tiltHi, "tiltHi");
        check (got.tiltLo == want.tiltLo, "tiltLo");
        for (int t = 0; t < 3; ++t)
        {
            check (got.timeTiltHi[(size_t) t] == want.timeTiltHi[(size_t) t], "timeTiltHi", t);
            check (got.timeTiltLo[(size_t) t] == want.timeTiltLo[(size_t) t], "timeTiltLo", t);
        }
        for (int l = 0; l < (int) got.ceilings.size(); ++l)
            check (got.ceilings[(size_t) l] == want.ceilings[(size_t) l], "ceilings", l);
        check (got.sidechainOn == want.sidechainOn, "sidechainOn");
        check (got.tiltOn == want.tiltOn, "tiltOn");
    }
    return out;
}

inline std::string joined (const std::vector<std::string>& names)
{
    std::string s;
    for (const auto& n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s;
}
}  // namespace Wembrix::Testing

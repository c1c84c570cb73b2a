// Capturing a slot into a snapshot and writing one back.
#include "presets/AbAlternate.h"

#include "presets/PresetApply.h"
#include "shell/EqSlotMacros.h"
#include "shell/UnitVocabulary.h"
#include "shell/WorkBandAccess.h"

namespace Wembrix::Hushwarden
{
namespace
{
using DSP::FxRack;
using DSP::UnitSnapshot;

// Limits x to lo..hi with NaN taken as lo.
float limit (float x, float lo, float hi) { return x >= lo ? (x <= hi ? x : hi) : lo; }
// Integer form of limit, used to hold band shape and target codes to 0..4.
int limit (int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }
// Zero, negative and NaN widths all fail the test and become 1.6; others are held to 0.05..4, so
// 0.01 becomes 0.05 and 5 becomes 4.
float widthOrDefault (float width) { return width > 0.0f ? limit (width, 0.05f, 4.0f) : 1.6f; }

// The HUSHWARDEN extras, clamped, from a slot into a snapshot or back: duck, main tilt pair, the
// six slopes, the ceilings and the sidechain and tilt-on flags.
template <typename From, typename To>
void copyExtras (const From& from, To& to)
{
    // Runs in both directions (capture and writeBack), so a value is clamped when it goes into the
    // alternate and again when it comes back.
    to.duck = limit (from.duck, 0.0f, 1.0f);
    to.tiltHi = limit (from.tiltHi, -6.0f, 6.0f);
    to.tiltLo = limit (from.tiltLo, -6.0f, 6.0f);
    for (size_t t = 0; t < 3; ++t)
    {
        to.timeTiltHi[t] = limit (from.timeTiltHi[t], -1.0f, 1.0f);
        to.timeTiltLo[t] = limit (from.timeTiltLo[t], -1.0f, 1.0f);
    }
    // The ceiling count is taken from the destination, so both sides must have at least that many
    // ceilings.
    for (size_t c = 0; c < to.ceilings.size(); ++c)
        to.ceilings[c] = limit (from.ceilings[c], 0.0f, 1.0f);
    to.sidechainOn = (bool) from.sidechainOn;
    to.tiltOn = (bool) from.tiltOn;
}

UnitSnapshot capture (const FxRack& rack, int index)
{
    const auto& s = rack.slots[(size_t) index];
    UnitSnapshot a;
    for (size_t i = 0; i < a.macroTarget.size(); ++i)
        a.macroTarget[i] = s.macroTarget[i].load();
    a.sync = s.sync;
    a.outputGainDb = s.outputGainDb;
    a.eqBands = DSP::buildEqBandSet (rack, index);
    a.eqScale = s.eqSettings.scale;
    a.eqCharacter = s.eqSettings.character;
    a.eqColour = s.eqSettings.colour;
    a.eqAutoGain = s.eqSettings.autoGain;
    for (int b = 0; b < DSP::workBandCount; ++b)
    {
        const auto i = (size_t) b;
        a.bandHz[i] = s.bandHz[i];
        a.bandWeight[i] = DSP::workBandAmount (rack, index, b);
        a.bandWidth[i] = widthOrDefault (s.bandWidth[i]);
        a.bandShape[i] = limit ((int) s.bandShape[i], 0, 4);
        a.bandTarget[i] = limit ((int) s.bandTarget[i], 0, 4);
        a.bandBypass[i] = s.bandBypass[i];
    }
    copyExtras (s, a);
    // Marks the snapshot as filled, which is what swapSlotWithAlt checks before using it.
    a.altValid = true;
    return a;
}

// The alternate a slot gets at its first exchange: its kind's defaults, no bands, tilt, duck or
// ceilings.
UnitSnapshot defaultAlternate (int kind)
{
    // Anything not set here keeps UnitSnapshot's own defaults; EQ bands are laid out only for an
    // EQ slot.
    UnitSnapshot a;
    a.macroTarget = DSP::defaultUnitParameters (kind);
    a.sync = false;
    a.outputGainDb = 0.0f;
    a.duck = 0.0f;
    a.sidechainOn = true;
    if (kind == FxRack::EQ)
        a.eqBands = DSP::defaultEqBandLayout();
    a.altValid = true;
    return a;
}

void writeBack (FxRack& rack, int index, const UnitSnapshot& a)
{
    auto& s = rack.slots[(size_t) index];
    // The kind is the slot's current one; it decides which parts of the snapshot are written back.
    const int kind = s.kind.load();
    for (int i = 0; i < DSP::macroCount; ++i)
        DSP::setSlotParam (rack, index, i, a.macroTarget[(size_t) i]);
    // The band set is always copied, but only an EQ slot has it turned into parameters.
    s.eqBands = a.eqBands;
    if (kind == FxRack::EQ)
        DSP::eqBandToParameters (rack, index);
    s.sync = a.sync;
    s.outputGainDb = a.outputGainDb;
    s.eqSettings.scale = a.eqScale;
    s.eqSettings.character = a.eqCharacter;
    s.eqSettings.colour = a.eqColour;
    s.eqSettings.autoGain = a.eqAutoGain;
    // Every kind other than HUSHWARDEN stops here, so its work bands and extras stay as they are.
    if (kind != FxRack::HUSHWARDEN)
        return;

    for (int b = 0; b < DSP::workBandCount; ++b)
    {
        const auto i = (size_t) b;
        // Every band is set, empty ones included, so a band the alternate lacks is cleared in the
        // slot; only non-empty bands (frequency above 0, NaN counting as empty) get width, shape,
        // target and bypass.
        DSP::setWorkBand (rack, index, b, a.bandHz[i], a.bandWeight[i]);
        if (! (a.bandHz[i] > 0.0f))
            continue;
        s.bandWidth[i] = widthOrDefault (a.bandWidth[i]);
        s.bandShape[i] = limit (a.bandShape[i], 0, 4);
        s.bandTarget[i] = limit (a.bandTarget[i], 0, 4);
        s.bandBypass[i] = a.bandBypass[i];
    }
    copyExtras (a, s);
}
}  // namespace

void copySlotToAlt (FxRack& rack, int slot)
{
    // An index outside the rack returns without touching anything.
    if (! isRackSlot (slot))
        return;
    rack.slots[(size_t) slot].alt = capture (rack, slot);
}

void swapSlotWithAlt (FxRack& rack, int slot)
{
    if (! isRackSlot (slot))
        return;
    auto& s = rack.slots[(size_t) slot];
    // The live state is captured before anything is written, and the alternate is copied out
    // before s.alt is overwritten; in any other order one of the two sides would be lost.
    const auto live = capture (rack, slot);
    if (! s.alt.altValid)
        s.alt = defaultAlternate (s.kind.load());
    const auto alternate = s.alt;
    s.alt = live;
    // Written back last, after the alternate already holds the old live state, so writeBack's
    // parameter writes cannot change what was saved.
    writeBack (rack, slot, alternate);
    s.abActive = ! s.abActive;
}
}  // namespace Wembrix::Hushwarden

// EQ band and macro mapping on the rack's slots.
#include "shell/EqSlotMacros.h"

#include "engine/EngineMath.h"
#include "units/EqValueLaws.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
bool validSlot (int slot) { return slot >= 0 && slot < rackSlotCount; }

void storeMacro (RackSlot& slot, int macro, float value)
{
    slot.macroTarget[(size_t) macro].store (limit (value, 0.0f, 1.0f), std::memory_order_relaxed);
}

// The slope decodes with truncation, as in bandFromParameters.
int slopeFromNormalized (float v) { return (int) normalizedToSlopeDb (v); }

// Shows a band value in its macro. A macro that already stands for the value keeps its own: the
// laws back from a value lose a rounding step, and a macro that moved at every showing would not
// read back from a state as it was written.
template <typename Value, typename FromNormalized>
void showMacro (RackSlot& slot, int macro, Value value, FromNormalized fromNormalized, float shown)
{
    // The comparison is exact, so a value the law does not reproduce bit for bit is rewritten.
    if (! (fromNormalized (slot.macroTarget[(size_t) macro].load (std::memory_order_relaxed)) == value))
        storeMacro (slot, macro, shown);
}
}  // namespace

int selectedEqBand (const FxRack& rack, int slot)
{
    if (! validSlot (slot))
        return 0;
    // Macro 0 holds the band selection.
    return eqBandFromNormalized (rack.slots[(size_t) slot].macroTarget[0].load (std::memory_order_relaxed));
}

CorvaneEQ::Band eqBandOfSlot (const FxRack& rack, int slot, int band)
{
    if (! validSlot (slot))
        return {};
    // The band index is clamped, so -3 reads band 0 and 30 reads band 23.
    return sanitiseEqBand (rack.slots[(size_t) slot].eqBands[(size_t) std::clamp (band, 0, 23)]);
}

CorvaneEQ::BandSet buildEqBandSet (const FxRack& rack, int slot)
{
    CorvaneEQ::BandSet set {};
    for (int b = 0; b < CorvaneEQ::bandCount; ++b)
        set[(size_t) b] = eqBandOfSlot (rack, slot, b);
    return set;
}

void showEqBandInMacros (RackSlot& s, const CorvaneEQ::Band& band)
{
    // Macro 5 (mix) and macro 11 (mode) are never written from a band. Target, switches and
    // modulation have no macro.
    showMacro (s, 1, band.type, eqTypeFromNormalized, eqTypeToNormalized (band.type));
    showMacro (s, 2, band.hz, frequencyFromNormalized, hzToNormalized (band.hz));
    showMacro (s, 3, band.gainDb, eqGainFromNormalized, eqGainToNormalized (band.gainDb));
    // Macro 4 shows the slope for cut types and the Q otherwise, so its meaning changes with the
    // band's type.
    if (isEqCutType (band.type))
        showMacro (s, 4, band.slope, slopeFromNormalized, eqSlopeToNormalized (band.slope, band.type));
    else
        showMacro (s, 4, band.q, normalizedToEqQ, eqQToNormalized (band.q));
    showMacro (s, 6, band.rangeDb, normalizedToRangeDb, rangeDbToNormalized (band.rangeDb));
    showMacro (s, 7, band.thresholdDb, normalizedToThresholdDb, thresholdDbToNormalized (band.thresholdDb));
    showMacro (s, 8, band.ratio, normalizedToRatio, ratioToNormalized (band.ratio));
    showMacro (s, 9, band.attackMs, normalizedToEqAttack, eqAttackToNormalized (band.attackMs));
    showMacro (s, 10, band.releaseMs, normalizedToEqRelease, eqReleaseToNormalized (band.releaseMs));
}

void eqBandToParameters (FxRack& rack, int slot)
{
    if (! validSlot (slot))
        return;
    showEqBandInMacros (rack.slots[(size_t) slot], eqBandOfSlot (rack, slot, selectedEqBand (rack, slot)));
}

void applyEqMacroToBand (FxRack& rack, int slot, int macro)
{
    if (! validSlot (slot))
        return;
    if (macro == 0)
    {
        // Changing macro 0 selects another band, so the macros are refilled from it instead of
        // editing a band.
        eqBandToParameters (rack, slot);
        return;
    }
    // Mix and mode are slot values, not band values, and any other number outside 0..11 is
    // ignored.
    if (macro == 5 || macro == 11 || macro < 0 || macro > 11)
        return;
    auto& s = rack.slots[(size_t) slot];
    const int index = selectedEqBand (rack, slot);
    auto band = eqBandOfSlot (rack, slot, index);
    const float v = s.macroTarget[(size_t) macro].load (std::memory_order_relaxed);
    switch (macro)
    {
        case 1: band.type = eqTypeFromNormalized (v); break;
        case 2: band.hz = frequencyFromNormalized (v); break;
        case 3: band.gainDb = eqGainFromNormalized (v); break;
        case 4:
            // The band's current type decides whether macro 4 sets the slope or the Q.
            if (isEqCutType (band.type))
                band.slope = (int) normalizedToSlopeDb (v);
            else
                band.q = normalizedToEqQ (v);
            break;
        case 6: band.rangeDb = normalizedToRangeDb (v); break;
        case 7: band.thresholdDb = normalizedToThresholdDb (v); break;
        case 8: band.ratio = normalizedToRatio (v); break;
        case 9: band.attackMs = normalizedToEqAttack (v); break;
        case 10: band.releaseMs = normalizedToEqRelease (v); break;
        default: break;
    }
    // set takes the writers' mutex and publishes, so this runs only on an editing thread.
    s.eqBands.set (index, band);
}

void rebuildEqBandsFromParameters (FxRack& rack, int slot, bool wasParametric, const float (&old)[6])
{
    if (! validSlot (slot))
        return;
    auto& s = rack.slots[(size_t) slot];
    CorvaneEQ::BandSet bands {};

    float mix;
    int selected;
    if (wasParametric)
    {
        // The parametric gains map 0..1 to -15..+15 dB. The middle band's frequency maps 0..1 to
        // 80 Hz..12 kHz (0.5 gives 980 Hz), and its Q maps to 0.4..8.0.
        bands[0].type = 4;
        bands[0].hz = 120.0f;
        bands[0].gainDb = (limit (old[0], 0.0f, 1.0f) - 0.5f) * 30.0f;
        bands[0].q = 0.70710677f;
        bands[1].type = 1;
        bands[1].hz = 80.0f * std::pow (150.0f, limit (old[2], 0.0f, 1.0f));
        bands[1].gainDb = (limit (old[1], 0.0f, 1.0f) - 0.5f) * 30.0f;
        bands[1].q = limit (old[3], 0.0f, 1.0f) * 7.6f + 0.4f;
        bands[2].type = 5;
        bands[2].hz = 6000.0f;
        bands[2].gainDb = (limit (old[4], 0.0f, 1.0f) - 0.5f) * 30.0f;
        bands[2].q = 0.70710677f;
        mix = old[5];
        selected = 1;
    }
    else
    {
        bands[0].type = 6;
        // Tilt values are not clamped. 0..1 spans 120 Hz..4.8 kHz and ±12 dB, and values outside
        // that are kept.
        bands[0].hz = 120.0f * std::pow (40.0f, old[0]);
        bands[0].gainDb = (old[1] - 0.5f) * 24.0f;
        mix = old[3];
        selected = 0;
    }
    // A band with a non-finite frequency or gain is replaced by the default record Band { 0 }.
    for (auto& b : bands)
        if (! std::isfinite (b.hz) || ! std::isfinite (b.gainDb))
            b = CorvaneEQ::Band { 0 };
    s.eqBands = bands;

    // Macros 1..4 and 6..10 come from the selected band below.
    storeMacro (s, 5, mix);
    // publishBands reads 0.125 as mode 0.
    storeMacro (s, 11, 0.125f);
    // Macro 0 is written before the macros are refilled, so the refill shows the intended band.
    storeMacro (s, 0, eqBandToNormalized (selected));

    // The slot becomes the EQ kind before its band macros are shown.
    adoptSlotKind (rack, s, FxRack::EQ);
    eqBandToParameters (rack, slot);
}
}  // namespace Wembrix::DSP

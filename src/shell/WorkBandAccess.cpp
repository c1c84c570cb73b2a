// Work band accessors on the rack's slot arrays.
#include "shell/WorkBandAccess.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Both numbers must lie within the slot and band ranges; otherwise the readers give defaults and
// the writers do nothing.
bool valid (int slot, int band) { return slot >= 0 && slot < rackSlotCount && band >= 0 && band < workBandCount; }

// Limits x to lo..hi with NaN taken as lo, so no NaN lands in a slot.
float limit (float x, float lo, float hi) { return x >= lo ? (x <= hi ? x : hi) : lo; }
int limit (int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }
}  // namespace

float workBandAmount (const FxRack& rack, int slot, int band)
{
    if (! valid (slot, band))
        return 0.0f;
    // Stored weights come back within -1..8, and NaN comes back as -1.
    return limit (rack.slots[(size_t) slot].bandWeight[(size_t) band], -1.0f, 8.0f);
}

WorkBand workBand (const FxRack& rack, int slot, int band)
{
    if (! valid (slot, band))
        return {};
    const auto& s = rack.slots[(size_t) slot];
    const auto b = (size_t) band;
    WorkBand rec;
    rec.hz = s.bandHz[b];
    rec.weight = workBandAmount (rack, slot, band);
    const float width = s.bandWidth[b];
    // A zero, negative or NaN width reads as 1.6 octaves, the width an emptied band is given.
    rec.width = width > 0.0f ? limit (width, 0.05f, 4.0f) : 1.6f;
    rec.shape = limit ((int) s.bandShape[b], 0, 4);
    rec.target = limit ((int) s.bandTarget[b], 0, 4);
    rec.on = s.bandBypass[b] ? 0 : 1;
    return rec;
}

float tiltValue (const FxRack& rack, int slot, int index)
{
    if (slot < 0 || slot >= rackSlotCount || index < 0 || index > 2)
        return 0.0f;
    return limit (rack.slots[(size_t) slot].timeTiltHi[(size_t) index], -1.0f, 1.0f);
}

void setWorkBand (FxRack& rack, int slot, int band, float hz, float weight)
{
    if (! valid (slot, band))
        return;
    auto& s = rack.slots[(size_t) slot];
    const auto b = (size_t) band;
    // Only a positive, finite frequency keeps a band. Anything else empties it, which resets
    // width, shape, target and bypass, while the weight is still stored.
    const bool present = hz > 0.0f && std::isfinite (hz);
    s.bandHz[b] = present ? hz : 0.0f;
    // A NaN weight stores 0, not the -1 that the limit would give.
    s.bandWeight[b] = std::isnan (weight) ? 0.0f : limit (weight, -1.0f, 8.0f);
    if (! present)
    {
        s.bandWidth[b] = 1.6f;
        s.bandShape[b] = 0;
        s.bandTarget[b] = 0;
        s.bandBypass[b] = false;
    }
}

void setWorkBandFromRecord (FxRack& rack, int slot, int band, const WorkBand& rec)
{
    if (! valid (slot, band))
        return;
    setWorkBand (rack, slot, band, rec.hz, rec.weight);
    // An empty record stops after setWorkBand's reset, so its width, shape, target and on fields
    // are ignored.
    if (! (rec.hz > 0.0f && std::isfinite (rec.hz)))
        return;
    auto& s = rack.slots[(size_t) slot];
    const auto b = (size_t) band;
    s.bandWidth[b] = limit (rec.width, 0.05f, 4.0f);
    s.bandShape[b] = limit (rec.shape, 0, 4);
    s.bandTarget[b] = limit (rec.target, 0, 4);
    // on 0 stores the band as bypassed.
    s.bandBypass[b] = rec.on == 0;
}
}  // namespace Wembrix::DSP

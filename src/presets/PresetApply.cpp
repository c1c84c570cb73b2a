// The routines renditions write through, and the FRESH START rendition.
#include "presets/PresetApply.h"

#include "engine/WorkBand.h"
#include "shell/FxRack.h"
#include "shell/ValueMappings.h"
#include "shell/WorkBandAccess.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Wembrix::Hushwarden
{
namespace
{
using DSP::WorkBand;

// Fields in order: frequency, amountDb, width, shape, target. The two cuts are at 0 dB with width
// 1; the 5 kHz bell is +6 dB at 1.4 octaves.
constexpr std::array<PresetBand, 3> freshStartBandRecords { {
    { 600.0, 0.0, 1.0, WorkBand::lowCut, WorkBand::stereo },
    { 5000.0, 6.0, 1.4, WorkBand::bell, WorkBand::stereo },
    { 16000.0, 0.0, 1.0, WorkBand::highCut, WorkBand::stereo },
} };
}  // namespace

bool isRackSlot (int slot) { return slot >= 0 && slot < DSP::rackSlotCount; }

// Either name null gives false, so two nulls do not match each other.
bool samePresetName (const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp (a, b) == 0; }

void writePresetMacros (DSP::FxRack& rack, int slot, const PresetSettings& settings, float sharpness)
{
    // The mode is clamped to 0..2, then placed at the middle of its third: 0 gives 0.167, 1 gives
    // 0.5, 2 gives 0.833.
    const float stereo = (float) std::clamp (settings.stereoMode, 0, 2);
    // The array position is the macro index. Index 3 is MIX, fixed at 1. Examples: sensitivity 9
    // dB gives 0.5, and a maximum cut of -30 dB gives (30 - 1) / 70 = 0.414.
    const std::array<float, 10> values {
        (float) settings.amount,
        sharpness,
        (float) (settings.sensitivityDb / 18.0),
        1.0f,
        (stereo + 0.5f) / 3.0f,
        (float) settings.transients,
        (-(float) settings.maxCutDb - 1.0f) / 70.0f,
        (float) settings.focus,
        DSP::attackMsToNormalized (settings.attackMs),
        DSP::releaseMsToNormalized (settings.releaseMs),
    };
    // setSlotParam clamps to 0..1 and ignores a slot outside the rack.
    for (size_t i = 0; i < values.size(); ++i)
        DSP::setSlotParam (rack, slot, (int) i, values[i]);
}

void applyUnitSettings (DSP::FxRack& rack, int slot, const PresetSettings& settings)
{
    writePresetMacros (rack, slot, settings, (float) settings.detail);
}

void setPresetBands (DSP::FxRack& rack, int slot, std::span<const PresetBand> bands)
{
    // Records beyond the rack's band count are dropped, and bands after the last record keep what
    // they held.
    const auto count = std::min (bands.size(), (size_t) DSP::workBandCount);
    for (size_t i = 0; i < count; ++i)
    {
        const auto& band = bands[i];
        WorkBand record;
        record.hz = (float) band.frequency;
        record.weight = DSP::amountDbToWeight ((float) band.amountDb);
        record.width = (float) band.width;
        record.shape = band.shape;
        record.target = band.target;
        record.on = 1;
        // An empty band takes only its weight; its width, shape and target reset to the defaults.
        DSP::setWorkBandFromRecord (rack, slot, (int) i, record);
    }
}

void startFreshSlot (DSP::FxRack& rack, int slot)
{
    DSP::setSlotKind (rack, slot, DSP::FxRack::HUSHWARDEN);
    // The kind is set first; the range check only guards the direct indexing into rack.slots
    // below.
    if (! isRackSlot (slot))
        return;
    for (int band = 0; band < DSP::workBandCount; ++band)
        DSP::setWorkBand (rack, slot, band, 0.0f, 0.0f);
    auto& s = rack.slots[(size_t) slot];
    s.duck = 0.0f;
    s.tiltLo = 0.0f;
    s.tiltHi = 0.0f;
    for (auto& ceiling : s.ceilings)
        ceiling = 0.0f;
}

std::span<const PresetBand> freshStartBands() { return freshStartBandRecords; }

void applyFreshStart (DSP::FxRack& rack, int slot)
{
    startFreshSlot (rack, slot);
    // Only amount, SHARPNESS and release leave the values setSlotKind gave; the release is 250 ms,
    // converted through the same mapping the settings routines use.
    DSP::setSlotParam (rack, slot, 1, 0.5f);
    DSP::setSlotParam (rack, slot, 0, 0.55f);
    DSP::setSlotParam (rack, slot, 9, DSP::releaseMsToNormalized (250.0));
    setPresetBands (rack, slot, freshStartBands());
}
}  // namespace Wembrix::Hushwarden

// Rack construction, slot kinds and engine creation.
#include "shell/FxRack.h"

#include "engine/HushwardenEngine.h"
#include "shell/EqSlotMacros.h"
#include "shell/UnitVocabulary.h"
#include "units/UnitEngines.h"

#include <cmath>

namespace Wembrix::DSP
{
// Each macro target starts at the middle of its 0..1 range; every other member takes its in-class
// default.
RackSlot::RackSlot()
{
    for (auto& m : macroTarget)
        m.store (0.5f, std::memory_order_relaxed);
}

// The dry rings are emptied before any engine is released, and the engines then go one by one in
// the order given.
RackSlot::~RackSlot()
{
    // Engines go in a fixed order: EQ, BOOMRIG, HUSHWARDEN, DISPERSER, REVERB, FLANGER, DELAY, CHORUS.
    dryLeft = {};
    dryRight = {};
    eq.reset();
    boomrig.reset();
    hushwarden.reset();
    disperser.reset();
    reverb.reset();
    flanger.reset();
    delay.reset();
    chorus.reset();
}

// Every slot starts EMPTY and not bypassed, with 4096-sample dry rings for each side; dryMask is
// the ring size minus one, the mask for a power-of-two ring of 4096.
FxRack::FxRack()
{
    for (auto& slot : slots)
    {
        slot.kind.store (EMPTY, std::memory_order_relaxed);
        slot.bypass.store (false, std::memory_order_relaxed);
        for (auto& m : slot.macroTarget)
            m.store (0.5f, std::memory_order_relaxed);
        slot.dryLeft.assign (4096, 0.0f);
        slot.dryRight.assign (4096, 0.0f);
        slot.dryMask = 4095;
    }
}

FxRack::~FxRack() = default;

// Example: value 1.7 stores 1.0 and -0.2 stores 0.0; slot 24, macro 12 or a negative index changes
// nothing.
void setSlotParam (FxRack& rack, int slot, int macro, float value)
{
    if (slot < 0 || slot >= rackSlotCount || macro < 0 || macro >= macroCount)
        return;
    // NaN keeps the stored value: it must never reach the audio path.
    if (std::isnan (value))
        return;
    auto& s = rack.slots[(size_t) slot];
    // A relaxed store is enough here: each target is a single value that the audio thread reads on
    // its own, with no other data tied to it.
    s.macroTarget[(size_t) macro].store (juce::jlimit (0.0f, 1.0f, value), std::memory_order_relaxed);
    // An EQ slot's macros stand for its selected band.
    if (s.kind.load (std::memory_order_relaxed) == FxRack::EQ)
        applyEqMacroToBand (rack, slot, macro);
}

// Only the eight engine-backed kinds allocate, and only when their pointer is empty; every other
// kind keeps its state inside the slot and falls to the default case. Even when nothing is
// allocated, a macro snap is still requested.
void ensureSlotEngines (FxRack& rack, RackSlot& slot, int kind)
{
    // The primed flags belong to the audio thread, which may be running: it takes the request.
    slot.snapMacros.store (true, std::memory_order_release);
    // Ramps snap only on a real kind change. The comparison reads the slot's current kind, so this
    // has to run before the new kind is stored, as it does in adoptSlotKind.
    if (kind != slot.kind.load (std::memory_order_relaxed))
        slot.snapRamps.store (true, std::memory_order_release);

    // New engines are prepared for the rack's current rate and chunk size, so an engine made after
    // prepare matches the ones made before it.
    const auto fs = rack.sampleRate;
    const auto block = rack.maxBlockSize;
    switch (kind)
    {
        case FxRack::CHORUS:
            if (! slot.chorus)
            {
                slot.chorus = std::make_unique<ChorusEngine>();
                slot.chorus->prepare (fs);
            }
            break;
        case FxRack::DELAY:
            if (! slot.delay)
            {
                slot.delay = std::make_unique<DelayEngine>();
                slot.delay->prepare (fs);
            }
            break;
        case FxRack::REVERB:
            if (! slot.reverb)
            {
                slot.reverb = std::make_unique<ReverbEngine>();
                slot.reverb->prepare (fs, block);
            }
            break;
        case FxRack::FLANGER:
            if (! slot.flanger)
            {
                slot.flanger = std::make_unique<FlangerEngine>();
                slot.flanger->prepare (fs);
            }
            break;
        case FxRack::HUSHWARDEN:
            if (! slot.hushwarden)
            {
                slot.hushwarden = std::make_unique<HushwardenEngine>();
                slot.hushwarden->prepare (fs);
            }
            break;
        case FxRack::DISPERSER:
            if (! slot.disperser)
            {
                slot.disperser = std::make_unique<DisperserEngine>();
                slot.disperser->prepare (fs);
            }
            break;
        case FxRack::EQ:
            if (! slot.eq)
            {
                slot.eq = std::make_unique<CorvaneEQ::Engine>();
                slot.eq->reserveLinearKernels();
                slot.eq->prepare (fs, block);
            }
            break;
        case FxRack::BOOMRIG:
            if (! slot.boomrig)
            {
                slot.boomrig = std::make_unique<BoomrigEngine>();
                slot.boomrig->prepare (fs, block);
            }
            break;
        default: break;
    }
}

namespace
{
// Values outside the kind table read as EMPTY everywhere, so they are stored as EMPTY.
int knownKindOrEmpty (int kind) { return kind >= FxRack::DRIVE && kind <= FxRack::BOOMRIG ? kind : FxRack::EMPTY; }
}  // namespace

// Every value the audio thread reads for the new kind is set before the release store of kind. A
// thread that loads the new kind with acquire therefore also sees the engine and the reset values.
void adoptSlotKind (FxRack& rack, RackSlot& slot, int kind)
{
    // Example: kind 26 or -3 becomes EMPTY; 25 stays BOOMRIG.
    kind = knownKindOrEmpty (kind);
    ensureSlotEngines (rack, slot, kind);
    slot.eqSettings.engineValueA = -1;
    slot.eqSettings.engineValueB = 0;
    slot.delta.store (0, std::memory_order_relaxed);
    slot.alt.altValid = false;
    slot.abActive = false;
    slot.kind.store (kind, std::memory_order_release);
}

// The steps run in this order: macro defaults and output gain first, then adoptSlotKind, which
// publishes the kind last. For EQ, the default bands and their parameter values follow once the
// kind is stored.
void setSlotKind (FxRack& rack, int index, int kind)
{
    if (index < 0 || index >= rackSlotCount)
        return;
    // The kind is normalised here as well, so the defaults come from the same kind that
    // adoptSlotKind will store.
    kind = knownKindOrEmpty (kind);
    auto& slot = rack.slots[(size_t) index];

    const auto defaults = defaultUnitParameters (kind);
    // These writes go through setSlotParam while the slot still holds its old kind, so they are
    // clamped and NaN-filtered like any edit.
    for (int i = 0; i < macroCount; ++i)
        setSlotParam (rack, index, i, defaults[(size_t) i]);
    slot.outputGainDb = 0.0f;

    adoptSlotKind (rack, slot, kind);

    if (kind == FxRack::EQ)
    {
        slot.eqBands = defaultEqBandLayout();
        eqBandToParameters (rack, index);
    }
}
}  // namespace Wembrix::DSP

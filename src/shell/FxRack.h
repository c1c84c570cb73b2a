// The effect rack every processor owns: 24 unit slots in 4 lanes of 6, the lane routing, the host
// tempo, the sample rate and the largest chunk it processes. A slot carries the state of every
// unit kind so that it can change kind without reallocating; heavier engines are owned pointers.
#pragma once

#include "engine/Relaxed.h"
#include "shell/EqBandStore.h"
#include "shell/UnitSnapshot.h"
#include "units/CorvaneEqBand.h"
#include "units/UnitStates.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Wembrix::DSP
{
class HushwardenEngine;
class ChorusEngine;
class DelayEngine;
class FlangerEngine;
class ReverbEngine;
class DisperserEngine;
class BoomrigEngine;
namespace CorvaneEQ
{
class Engine;
class KernelDesigner;
}

constexpr int rackSlotCount = 24;
constexpr int rackLaneCount = 4;
constexpr int slotsPerLane = 6;
constexpr int macroCount = 12;
constexpr int historyLength = 2048;

struct RackLane
{
    std::atomic<bool> enabled { true };
    std::atomic<int32_t> mode { 0 };  // 1 parallel (on a copy, summed), anything else serial
    std::atomic<float> level { 1.0f };
};

// Written by the editing threads and the parameter pull, read by the audio thread each chunk.
struct EqKindSettings
{
    // The EQ's band solo (-1, none) and split mode (0, the whole band set): a slot taking a kind
    // resets them, and the EQ engine, which always plays the whole band set, takes neither.
    Relaxed<int32_t> engineValueA { -1 }, engineValueB { 0 };
    Relaxed<int32_t> character { 0 };
    Relaxed<float> colour { 0.0f };
    Relaxed<float> lufsTarget { -14.0f };
    Relaxed<int32_t> loudnessMode { 0 };
    Relaxed<float> lfo1Rate { 1.0f }, lfo2Rate { 0.25f };
    Relaxed<int32_t> lfo1Shape { 0 }, lfo2Shape { 0 };
    Relaxed<float> envAttack { 10.0f }, envRelease { 200.0f };
    Relaxed<bool> autoGain { false };
    Relaxed<float> scale { 1.0f };
};

struct RackSlot
{
    RackSlot();
    ~RackSlot();
    RackSlot (const RackSlot&) = delete;
    RackSlot& operator= (const RackSlot&) = delete;

    std::atomic<int32_t> kind { 0 };
    std::atomic<bool> bypass { false };
    Relaxed<bool> hostBypass { false };
    Relaxed<float> reductionDb { 0.0f };
    Relaxed<float> levelDb { -100.0f };
    std::array<Relaxed<float>, historyLength> history {};
    Relaxed<int32_t> historyWrite { 0 };
    Relaxed<int32_t> historyCount { 0 };
    VariMuStage variMu;
    Relaxed<bool> sync { false };
    std::array<std::atomic<float>, macroCount> macroTarget;
    std::array<float, macroCount> macroSmoothed {};
    bool macrosPrimed = false;
    // Set on the message thread when the slot takes a kind or a state; the audio thread clears
    // them and snaps the smoothed macros, and after a kind change also the three ramps below.
    std::atomic<bool> snapMacros { false }, snapRamps { false };
    DriveUnit drive;
    CompressorStage compressor;
    RingModState ringMod;
    WidenerState widener;
    GateState gate;
    CrusherState crusher;
    GritState grit;
    UtilityState utility;
    TransientState transient;
    ExciterState exciter;
    FilterKind filter;
    PhaserStage phaser;
    std::unique_ptr<ChorusEngine> chorus;
    std::unique_ptr<DelayEngine> delay;
    std::unique_ptr<FlangerEngine> flanger;
    std::unique_ptr<ReverbEngine> reverb;
    std::unique_ptr<DisperserEngine> disperser;
    std::unique_ptr<HushwardenEngine> hushwarden;
    std::unique_ptr<BoomrigEngine> boomrig;
    EqBandStore eqBands;
    std::array<Relaxed<float>, 24> ceilings {};
    Relaxed<float> duck { 0.0f };
    Relaxed<bool> tiltOn { false };
    Relaxed<bool> sidechainOn { true };
    Relaxed<float> tiltHi { 0.0f }, tiltLo { 0.0f };
    std::array<Relaxed<float>, 3> timeTiltHi {}, timeTiltLo {};
    std::array<Relaxed<float>, 8> bandHz {}, bandWeight {}, bandWidth {};
    std::array<Relaxed<int32_t>, 8> bandShape {}, bandTarget {};
    std::array<Relaxed<bool>, 8> bandBypass {};
    std::unique_ptr<CorvaneEQ::Engine> eq;
    EqKindSettings eqSettings;
    std::atomic<int32_t> delta { 0 };
    Relaxed<float> outputGainDb { 0.0f };
    UnitSnapshot alt;
    bool abActive = false;
    std::vector<float> dryLeft, dryRight;
    int32_t dryMask = 4095;
    int32_t dryWrite = 0;
    float bypassMix = 0.0f;
    bool bypassMixPrimed = false;
    float deltaMix = 0.0f;
    bool deltaMixPrimed = false;
    float outputGain = 1.0f;
    bool outputGainPrimed = false;
    int32_t boomrigHold = 0;
    bool boomrigRunning = false;
};

class FxRack
{
public:
    enum Type : int32_t
    {
        EMPTY = 0,
        DRIVE = 1,
        CHORUS = 2,
        DELAY = 3,
        FILTER = 4,
        PHASER = 5,
        REVERB = 6,
        COMPRESSOR = 7,
        TILT_EQ = 8,
        FLANGER = 9,
        RING_MOD = 10,
        WIDENER = 11,
        GATE = 12,
        BITCRUSHER = 13,
        HUSHWARDEN = 14,
        GRIT = 15,
        UTILITY = 16,
        DISPERSER = 17,
        TRANSIENT = 18,
        EXCITER = 19,
        VARI_MU = 20,
        PARAMETRIC = 21,
        SPRING = 22,
        ETHEREAL = 23,
        EQ = 24,
        BOOMRIG = 25
    };

    FxRack();
    ~FxRack();
    FxRack (const FxRack&) = delete;
    FxRack& operator= (const FxRack&) = delete;

    // Prepares every slot, its dry rings and engines, and the lane buffers (allocates).
    void prepare (double sampleRate, int blockSize);

    // Audio thread: runs the lanes on chunks of at most maxBlockSize samples.
    void processSubBlocks (juce::AudioBuffer<float>& buffer);
    // Audio thread: the four lanes on one chunk, with sanitising before and after.
    void processLanes (juce::AudioBuffer<float>& buffer);
    // Audio thread: the six slots of one lane, in place.
    void processLane (int lane, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels);

    // Whether any of a slot's tilt values is active (a NaN counts as active).
    bool hasTilt (int slotIndex) const;

    std::array<RackSlot, rackSlotCount> slots;
    std::array<RackLane, rackLaneCount> lanes;
    const float* sidechainLeft = nullptr;
    const float* sidechainRight = nullptr;
    double tempoBpm = 120.0;
    juce::AudioBuffer<float> sumBuffer;
    juce::AudioBuffer<float> laneBuffer;
    double sampleRate = 48000.0;
    int32_t maxBlockSize = 2048;
    // Set by the editor while it shows the picture: resonance engines compute their display feed
    // only then (their audio is the same either way).
    Relaxed<bool> displayFeedWanted { false };
    // Set by the processor for each block: the host renders offline, so EQ slots build the LINEAR
    // kernels their blocks need on the audio thread, with the rack's designer.
    Relaxed<bool> offline { false };
    // Made on the message thread for the first EQ slot of a rack that is prepared or loaded, kept
    // for the rack's life; the audio thread builds with it only while rendering offline, one slot
    // at a time.
    std::atomic<CorvaneEQ::KernelDesigner*> offlineKernels { nullptr };
    std::unique_ptr<CorvaneEQ::KernelDesigner> offlineKernelsOwner;
};

// Gives a slot a kind: kind defaults for the macros, output gain 0 dB, the kind's engine, and for
// the EQ kind its seven default bands. Message thread only; an index outside 0..23 does nothing.
void setSlotKind (FxRack& rack, int index, int kind);

// Creates (and prepares for the rack's rate) the engine a kind needs when the slot has none yet.
// An engine once created stays with its slot for the slot's life.
void ensureSlotEngines (FxRack& rack, RackSlot& slot, int kind);

// Switches a slot to a kind without touching its macros: the kind's engine, the EQ engine values
// reset, delta off, the A/B alternate dropped, then the kind itself (release, for the audio thread).
void adoptSlotKind (FxRack& rack, RackSlot& slot, int kind);

// Stores one macro value, clamped to 0..1, into a slot; ignores slots outside 0..23 and macros
// outside 0..11.
void setSlotParam (FxRack& rack, int slot, int macro, float value);

// Whether any of the eight tilt values is set (not 0); a NaN counts as set.
bool anyTiltSet (float hi, float lo, const std::array<float, 3>& timeHi, const std::array<float, 3>& timeLo);

// Frame factor of a sample rate: 1, doubled while rate / factor >= 56000 and factor < 8.
int frameFactor (double sampleRate);
int rackLatencySamples (const FxRack& rack);
int slotLatencySamples (const FxRack& rack, int slotIndex);
int flangerLatencySamples (double sampleRate);
int fourWayIndex (float normalised);

// Replaces NaN, infinities and samples beyond +-10000 by 0 in the first channels.
void sanitiseBuffer (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels);
}  // namespace Wembrix::DSP

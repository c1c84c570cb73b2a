// State records of the rack's inline and stage unit kinds, kept inside every RackSlot so a slot
// can change its kind without allocating. The processing of these kinds completes them.
#pragma once

#include <array>
#include <cstdint>

namespace Wembrix::DSP
{
struct DriveChannel
{
    float gain = 1.0f;
    std::array<float, 8> filterState {};
};

struct DriveUnit
{
    double sampleRate = 48000.0;
    std::array<float, 4> coefficients {};
    std::array<DriveChannel, 2> channels {};
    float drive = 0.0f, tone = 0.0f, bias = 0.0f;
    int type = 0;

    void prepare (double fs);
};

struct CompressorStage
{
    double sampleRate = 48000.0;
    float levelDb = -100.0f, gainReductionDb = -100.0f;
    float envelope = 0.0f, gain = 0.0f;
    int model = 0;

    void prepare (double fs);
};

struct VariMuStage
{
    double sampleRate = 48000.0;
    float levelDb = -100.0f;

    void prepare (double fs);
};

// One record per light kind; each clears its running state in prepare.
struct LightKindState
{
    double sampleRate = 48000.0;
    std::array<float, 8> phases {};
    std::array<float, 8> filterStates {};
    std::array<float, 4> envelopes {};

    void prepare (double fs);
};

struct RingModState : LightKindState
{
};
struct WidenerState : LightKindState
{
};
struct GateState : LightKindState
{
    float gain = 1.0f;
    void prepare (double fs);
};
struct CrusherState : LightKindState
{
};
struct GritState : LightKindState
{
    uint32_t seed = 0x1234567u;
};
struct UtilityState : LightKindState
{
};
struct TransientState : LightKindState
{
};
struct ExciterState : LightKindState
{
};

struct FilterSection
{
    std::array<float, 4> state {};
};

struct FilterUnit
{
    double sampleRate = 48000.0;
    std::array<FilterSection, 2> sections {};
    std::array<float, 4> antiAlias {};

    void prepare();
};

struct PhaserStage
{
    double sampleRate = 48000.0;
    float smoothing = 0.0f;
    std::array<std::array<float, 16>, 2> channelState {};

    void prepare (double fs);
};
}  // namespace Wembrix::DSP

// State records of the rack's inline and stage unit kinds, kept inside every RackSlot so a slot
// can change its kind without allocating. The light kinds and the compressor stages live in files
// of their own; the DRIVE, FILTER and PHASER records here are completed by their kinds' DSP.
#pragma once

#include "units/Bitcrusher.h"
#include "units/CompressorStage.h"
#include "units/Exciter.h"
#include "units/Gate.h"
#include "units/Grit.h"
#include "units/RingMod.h"
#include "units/TransientShaper.h"
#include "units/Utility.h"
#include "units/VariMuStage.h"
#include "units/Widener.h"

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

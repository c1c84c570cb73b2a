// PHASER: 2 to 8 first-order all-pass stages per channel whose corner a triangle LFO sweeps
// exponentially, the chain output added to the dry signal and fed back without its lowest
// frequencies. Models JFET, OTA (wider, inverted feedback) and LDR (narrower, sluggish LFO,
// mismatched stages).
#pragma once

#include "units/UnitChunk.h"

#include <array>

namespace Wembrix::DSP
{
struct PhaserChannel
{
    std::array<float, 8> state {};
    std::array<float, 8> coefficient {};
    float lastOutput = 0.0f, smoothedLast = 0.0f;
    float lfo = 0.5f;
};

struct PhaserStage
{
    enum Model
    {
        JFET,
        OTA,
        LDR
    };

    double sampleRate = 48000.0;
    double lfoPhase = 0.0;
    double rate = 0.5;
    float depth = 0.7f, feedback = 0.0f, mix = 0.5f;
    float feedbackSmoothing = 0.0026f;
    int stages = 4;
    int model = JFET;
    bool initialised = false;
    std::array<PhaserChannel, 2> channels {};

    // A rate not above 0 counts as 48 kHz; the LFO restarts and every state returns to its start.
    void prepare (double sampleRate);
    // Macros: RATE, DEPTH, FBK, MIX, STAGES, MODEL. A grown stage count clears the added stages.
    void process (UnitChunk& chunk) noexcept;
    // In place in runs of 16 samples with the stored settings; `right` null on a mono lane.
    void process (float* left, float* right, int numSamples) noexcept;
    // Sets the stage count (2..8); stages that come into use start from silence on both channels.
    void setStages (int count) noexcept;
};
}  // namespace Wembrix::DSP

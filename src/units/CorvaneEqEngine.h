// The EQ engine: 24 bands on one or two channels in one of four phase modes (band cascades at the
// host rate, the same at twice the rate between half-band filters, a linear-phase convolution, or
// matched cascades at the host rate), band modulation and dynamics, the latency-aligned dry mix
// and the automatic gain match. The EQ unit kind runs one per slot; BOOMRIG runs its own.
#pragma once

#include "units/CorvaneEqBand.h"
#include "units/DriveUnit.h"
#include "units/EqBandState.h"
#include "units/EqConvolver.h"
#include "units/EqFilter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Wembrix::DSP::CorvaneEQ
{
enum PhaseMode : int32_t
{
    zeroLatency = 0,
    precise = 1,
    linear = 2,
    natural = 3
};

// Latency in samples of a phase mode: PRECISE 47, LINEAR 4351, the others 0.
int phaseModeLatency (int phaseMode) noexcept;

// What a block is processed with, beside its samples and the 24 bands.
struct ProcessSettings
{
    int phaseMode = zeroLatency;  // 0..3
    float mix = 1.0f;  // wet share, 0..1
    // The external key of the same block, or null; a null right key repeats the left one.
    const float* keyLeft = nullptr;
    const float* keyRight = nullptr;
    float scale = 1.0f;  // multiplies the gains of the types that have one
    int character = 0;  // 0 OFF, 1 TUBE, 2 TAPE, 3 IRON, 4 CLASS A
    float characterAmount = 0.0f;  // 0..1
    bool autoGain = false;
    const Modulation* modulation = nullptr;  // copied into the engine when given
    // Set while the host renders offline: a LINEAR kernel the block needs is built with it on the
    // calling thread before the block (it allocates nothing), so that a render never depends on
    // when the worker is done. Null in real time.
    KernelDesigner* offlineKernels = nullptr;
};

class Engine
{
public:
    Engine();

    // Message thread: the rate (48000 when not above 0), the half-band filter, the coefficients;
    // then reset. The block size is not needed.
    void prepare (double sampleRate);
    void prepare (double sampleRate, int) { prepare (sampleRate); }
    // Band filters and detectors, rings, mix and the convolution history back to their start.
    void reset();

    // Before the first prepare, for an engine that may render LINEAR offline: the kernel buffers
    // are made with the engine, so that building one there allocates nothing.
    void reserveLinearKernels() noexcept { linearPath.reserveKernels(); }
    // A thread that prepares or loads, never the audio thread: builds the LINEAR kernel of these
    // bands at this gain scale now; the next block plays it from its first sample.
    void loadLinearKernel (const BandSet& bands, float scale);

    // Processes `left` and `right` (null for mono) in place with the 24 bands; nothing happens
    // before the first prepare.
    void process (float* left, float* right, int numSamples, const BandSet& bands, const ProcessSettings& settings);

    // Views for the slot and for tests.
    BandState& bandState (int band) noexcept { return states[(size_t) band]; }
    const EqLfo& modulationSources() const noexcept { return lfo; }
    Convolver& convolver() noexcept { return linearPath; }
    double autoGainNow() const noexcept { return autoGainCurrent; }
    double mixNow() const noexcept { return mixCurrent; }

    // The character stage's loudness compensation: the linear gain that undoes the level the
    // shaper adds at an amount.
    static double characterCompensation (int character, float amount) noexcept;

private:
    struct PreciseRings
    {
        std::array<double, 256> up {}, down {};
        int upIndex = 0, downIndex = 0;
    };

    void updateBands (const BandSet& bands, int phaseMode, double workRate, float scale) noexcept;
    void updateBand (int index, const Band& source, int phaseMode, double workRate, float scale) noexcept;
    void runBands (double& a0, double& a1, bool stereo, bool withDetector) noexcept;
    void feedDetector (BandState& st, double in0, double in1, bool stereo) noexcept;
    void halfBandUp (PreciseRings& r, double x, double& interpolated, double& direct) const noexcept;
    double halfBandDown (PreciseRings& r, double first, double second) const noexcept;
    void clearChannel (int channel) noexcept;
    void runCharacter (float* left, float* right, int n, int kind, float amount) noexcept;

    double rate = 48000.0;
    bool prepared = false;
    HalfBandFilter halfBand;
    Convolver linearPath;
    std::array<BandState, bandCount> states {};
    std::array<PreciseRings, 2> rings {};
    std::array<std::vector<double>, 2> dry;
    int dryWrite = 0;
    uint32_t updateCounter = 0;
    int lastPhaseMode = zeroLatency;
    bool mixSet = false;
    double mixCurrent = 1.0;
    double mixCoef = 0.001, glideCoef = 0.01, envelopeCoef = 0.999;
    EqLfo lfo;
    DriveUnit character;
    BandSet linearSet {};
    double inputPower = 0.0, outputPower = 0.0, autoGainCurrent = 1.0, autoGainTarget = 1.0;
    bool keyPresent = false;
    double keyLeftNow = 0.0, keyRightNow = 0.0;
};
}  // namespace Wembrix::DSP::CorvaneEQ

// BOOMRIG: the engine of rack unit kind 25 with the macros GLUE, MIX, LOW CUT and PUNCH. Designed
// for 48 kHz: below it, at a rate the bridge serves, it runs at 48 kHz behind the rate bridge;
// elsewhere at the host rate, above 48 kHz with an alignment delay that keeps its latency near 4 ms.
// Always on the heap; value-initialised (zero-filled, then constructed) like every slot engine.
#pragma once

#include "engine/Relaxed.h"
#include "units/BoomrigPunch.h"
#include "units/BoomrigStrip.h"
#include "units/BoomrigTail.h"
#include "units/RateBridge.h"
#include "units/UnitStates.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Wembrix::DSP
{
class BoomrigEngine
{
public:
    using Strip = Boomrig::Strip;
    using Expander = Boomrig::Expander;
    using ThreeBandStage = Boomrig::ThreeBandStage;
    using TanhShaper = Boomrig::TanhShaper;
    using KneeShaper = Boomrig::KneeShaper;
    using PowerShaper = Boomrig::PowerShaper;
    using PunchStage = Boomrig::PunchStage;
    using FilterStage = Boomrig::FilterStage;

    static constexpr int engineLatency = 192;  // samples at the engine rate
    static constexpr int maxExtraDelay = 1344;

    // The tone EQ's switch between its table without and with the low cut.
    struct EqCrossfade
    {
        std::array<std::vector<float>, 2> eqWork;
        int32_t eqActive = 0;
        std::array<uint8_t, 2> eqHasLowCut {};
        uint8_t eqReady = 0;
        float eqFade = 0.0f;
        int32_t eqHold = 0;
        uint8_t eqSwitching = 0;
        int32_t eqHoldLength = 9600;
        int32_t eqFadeLength = 1200;
    };

    // Message thread: rate, bridge, filters, stage lengths and every buffer (allocates).
    void prepare (double sampleRate, int blockSize);
    // Audio thread: n host samples in place; right is null for a mono slot.
    void process (float* left, float* right, int n) noexcept;
    // Clears all signal state and the readouts, keeping sizes and settings, when prepared.
    void reset() noexcept;
    // Clears filter, ring, envelope and stage states; with full also the dry and alignment delays
    // and the PUNCH stage.
    void clearAll (bool full) noexcept;
    // Derives every stage setting of both strips and the engine from GLUE, LOW CUT and PUNCH.
    void prepareChannels() noexcept;
    // The input and output peak readouts of a run of samples (the fully bypassed slot's path).
    void trackLevels (const float* inLeft, const float* inRight, const float* outLeft, const float* outRight, int n,
                      float floorDb) noexcept;

    // One chunk of at most engineBlock samples at the engine rate, in place on both channels.
    void processBlock (float* left, float* right, int n) noexcept;
    void processStrip (int stripIndex, const float* inLeft, const float* inRight, int n, float* readingA,
                       float* readingB, float* sharedReading) noexcept;
    void processEqStage (Strip& strip, bool isFirstStrip, bool useA, float* left, float* right, int n) noexcept;
    void processToneEq (float* left, float* right, int n) noexcept;
    void runStage (float* left, float* right, int n) noexcept;
    void applyDelta (float* left, float* right, const float* refLeft, const float* refRight, int n) noexcept;

    static void buildEqBandsA (Strip& strip, bool isFirstStrip, float glue) noexcept;
    static void buildEqBandsB (Strip& strip, bool isFirstStrip, float glue) noexcept;
    void setEqBand (int index, const CorvaneEQ::Band& band) noexcept;

    bool usesBridge() const noexcept { return bridge.inUse(); }
    // The bridge's round-trip latency in host samples; 0 without the bridge.
    int bridgeLatency() const noexcept;

    std::array<Relaxed<float>, 2> stripReadingA {};
    std::array<Relaxed<float>, 2> stripReadingB {};
    float inputPeakDb = -100.0f;
    float outputPeakDb = -100.0f;
    float stripSharedReading = 0.0f;
    std::array<Strip, 2> strips {};
    std::array<Boomrig::StereoAllpass, 3> dryAllpass {};
    std::array<Boomrig::DelayRing, 2> referenceDelay {};
    std::array<Boomrig::DelayRing, 2> dryDelay {};
    DriveUnit drive;
    TanhShaper shaper;
    std::array<Boomrig::DelayRing, 2> shaperDryDelay {};
    std::array<CorvaneEQ::Engine, 2> eq;
    std::array<CorvaneEQ::BandSet, 2> eqBands {};
    EqCrossfade eqCrossfade;
    std::vector<float> monoScratch;
    std::array<std::vector<float>, 2> dryBuffer;
    std::vector<float> fadeCurve;
    float fade = 0.0f;
    uint8_t fadeInitialised = 0;
    int32_t fadeLength = 1200;
    float glueTarget = 0.0f, lowCutTarget = 0.0f;
    uint8_t targetsValid = 0;
    uint8_t deltaOn = 0;
    uint8_t deltaInitialised = 0;
    float deltaMix = 0.0f;
    float deltaStep = 1.0f / 1200.0f;
    uint8_t snap = 1;
    std::array<std::vector<float>, 2> reference;
    // Modulation settings of every EQ run: LFO rates 1 and 0.25 Hz, both shapes 0, envelope
    // attack 10 ms and release 200 ms.
    std::array<float, 6> eqOptions { 1.0f, 0.25f, 0.0f, 0.0f, 10.0f, 200.0f };
    double engineRate = 48000.0;
    double hostRate = 48000.0;
    int32_t engineBlock = 512;
    uint8_t prepared = 0;
    uint8_t firstBlock = 1;
    RateBridge bridge;
    std::array<std::vector<float>, 2> engineBuffer;
    float glue = 0.7f, mix = 1.0f, lowCut = 0.0f, punch = 0.5f;
    PunchStage scheduler;
    FilterStage tailStage;
    std::array<std::vector<float>, 2> inputCopy;
    int32_t extraDelay = 0;
    int32_t extraPos = 0;
    std::array<std::vector<float>, 2> extraRing;
    std::array<std::vector<float>, 2> delayedInput;
    std::array<float, 2> stripWeight { 1.0f, 0.0f };
    float mixRamp = 1.0f;
    float glueTrimGain = 1.0f, shaperTrimGain = 1.0f;
    float shaperDriveDb = 0.0f;
    float lastGlue = 0.7f;

private:
    bool stripBrokeDown = false;
    void runChunks (float* left, float* right, int n) noexcept;
    void prepareDrive();
};
}  // namespace Wembrix::DSP

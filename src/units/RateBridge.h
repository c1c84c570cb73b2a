// The BOOMRIG engine's sample-rate bridge: a rational polyphase resampler that takes host blocks
// to 48 kHz and the processed signal back, with filter tables shared by every bridge in the process.
#pragma once

#include "units/RateBridgeDesign.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Wembrix::DSP
{
// The modified Bessel function of the first kind and order 0.
double besselI0 (double x) noexcept;

class RateBridge
{
public:
    // The immutable filter tables of one (L, M): each phase stored oldest tap first, normalised to
    // a DC gain of 1 and padded with zeros to a multiple of 16 taps.
    struct Tables
    {
        RateBridgeDesign design;
        std::vector<float> in;  // L x inPhaseLength
        std::vector<float> out;  // M x outPhaseLength

        static void build (const RateBridgeDesign& d, int taps, int half, int phases, int phaseLength,
                           std::vector<float>& table);
    };

    // The process-wide tables for (L, M, engine latency), built on first request. Locks; never on
    // the audio thread.
    static std::shared_ptr<const Tables> sharedTables (int upFactor, int downFactor, int engineLatency);

    // Takes the shared tables, sizes the rings for host blocks of up to hostBlock, then resets.
    void configure (int upFactor, int downFactor, int engineLatency, int hostBlock);
    // Drops the tables and frees the rings.
    void release();
    // Clears the rings, positions and phases (audio thread; no allocation).
    void reset() noexcept;
    bool inUse() const noexcept { return tables != nullptr; }

    // Converts n host samples (n <= maxHostBlock) to the engine rate; returns the engine samples
    // written. Mono (stereo false) feeds the left signal to both rings and copies the left result.
    int toEngine (const float* inLeft, const float* inRight, int n, float* outLeft, float* outRight,
                  bool stereo) noexcept;
    // Takes m processed engine samples and writes exactly n host samples. Mono leaves outRight alone.
    void fromEngine (const float* engineLeft, const float* engineRight, int m, float* outLeft, float* outRight, int n,
                     bool stereo) noexcept;

    std::shared_ptr<const Tables> tables;
    std::array<std::vector<float>, 2> hostHistory;
    std::array<std::vector<float>, 2> engineHistory;
    int32_t hostHistorySize = 0;
    int32_t engineHistorySize = 0;
    int32_t maxHostBlock = 1;
    int32_t maxEngineBlock = 1;
    int64_t hostWritten = 0;
    int64_t inReadPos = 0;
    int64_t engineProduced = 0;
    int64_t engineWritten = 0;
    int64_t outReadPos = 0;
    int32_t inPhase = 0;
    int32_t outPhase = 0;
};

// Whether the engine runs behind a bridge at this host rate, and with which factors: an integral
// rate between 1000 Hz and 48 kHz whose up factor 48000 / gcd(48000, rate) is at most 1280.
struct BridgeFactors
{
    int up = 0, down = 0;
    bool valid() const noexcept { return up > 0; }
};
BridgeFactors bridgeFactorsFor (double hostRate) noexcept;
}  // namespace Wembrix::DSP

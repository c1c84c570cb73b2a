// The design of the BOOMRIG rate bridge's resampling filters, and the round-trip latency it gives.
#pragma once

#include <cstdint>

namespace Wembrix::DSP
{
struct RateBridgeDesign
{
    int32_t upFactor = 1;
    int32_t downFactor = 1;
    int32_t inTaps = 1;
    int32_t outTaps = 1;
    int32_t inHalf = 0;
    int32_t outHalf = 0;
    int32_t inPhaseLength = 16;
    int32_t outPhaseLength = 16;
    double cutoff = 0.0;
    double beta = 11.16326;

    // Filter design for up factor L, down factor M and the engine-side delay.
    static RateBridgeDesign design (int upFactor, int downFactor, int engineLatency);
};

// Round-trip latency of the bridge in host samples.
int rateBridgeLatency (int upFactor, int downFactor, int engineLatency);
}  // namespace Wembrix::DSP

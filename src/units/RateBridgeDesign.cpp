// Kaiser-windowed low-pass design of the rate bridge, at the common rate of host and engine.
#include "units/RateBridgeDesign.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
int roundUpTo16 (int n) { return ((n + 15) / 16) * 16; }
}  // namespace

RateBridgeDesign RateBridgeDesign::design (int L, int M, int c)
{
    RateBridgeDesign d;
    // Factors below 1 are raised to 1, so the divisions by L never divide by zero.
    L = std::max (1, L);
    M = std::max (1, M);
    d.upFactor = L;
    d.downFactor = M;
    const double pi = 3.14159265358979323846;
    const double fsHost = (double) M * 48000.0 / (double) L;
    const double pass = std::min (fsHost * 20000.0 / 44100.0, 20000.0);
    // Example, L = M = 1: fsHost 48000, pass min(21768.7, 20000) = 20000, dw = 2 pi 4000 / 48000 =
    // 0.5236, n = 85.3, g = 43 and inTaps 87.
    const double dw = 2.0 * pi * (fsHost / 2.0 - pass) / ((double) L * fsHost);
    const double n = 102.05 / (2.285 * dw);
    const int g = ((int) std::ceil (n) + 1) / 2;
    d.inHalf = g;
    d.inTaps = 2 * g + 1;
    d.cutoff = ((pass + fsHost / 2.0) / 2.0) / ((double) L * fsHost);
    // The pad makes M c + g + outHalf a whole multiple of L, so the division in rateBridgeLatency
    // is exact.
    const int pad = (L - (int) (((long long) M * c + 2LL * g) % L)) % L;
    d.outHalf = g + pad;
    d.outTaps = 2 * d.outHalf + 1;
    // Rounded up to a multiple of 16: 1 gives 16, 17 gives 32.
    d.inPhaseLength = roundUpTo16 (1 + (2 * g) / L);
    d.outPhaseLength = roundUpTo16 (1 + (2 * d.outHalf) / M);
    d.beta = 11.16326;
    return d;
}

int rateBridgeLatency (int L, int M, int engineLatency)
{
    const auto d = RateBridgeDesign::design (L, M, engineLatency);
    return (int) (((long long) engineLatency * d.downFactor + d.outHalf + d.inHalf) / d.upFactor);
}
}  // namespace Wembrix::DSP

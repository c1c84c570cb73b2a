// Band-set response in dB.
#include "picture/BandSetCurve.h"

#include "engine/BandResponse.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
// |log2 p| ranks a doubling and a halving alike, and the strict > keeps the first target on a tie;
// a product of exactly 1 is skipped, and one at 0 or less is only remembered, since log2 has no
// finite value there.
int dominantTarget (const float response[5])
{
    int best = 0, zero = 0;
    float bestDeviation = 0.0f;
    for (int t = 1; t <= 4; ++t)
    {
        const float p = response[t];
        if (p == 1.0f)
            continue;
        if (p <= 0.0f)
        {
            if (zero == 0)
                zero = t;
            continue;
        }
        const float deviation = std::abs (std::log2 (p));
        if (deviation > bestDeviation)
        {
            bestDeviation = deviation;
            best = t;
        }
    }
    if (best != 0)
        return best;
    if (zero != 0)
    {
        // MID pairs with SIDE and LEFT with RIGHT; e.g. products {_, 0, 1, 1, 1} give partner 2,
        // which passes, so no target is returned.
        const int partner = zero == 1 ? 2 : zero == 2 ? 1 : zero == 3 ? 4 : 3;
        return response[partner] > 0.0f ? 0 : zero;
    }
    return 0;
}

float bandSetCurveDb (const WorkBand bands[workBandCount], double hz)
{
    float a = workBandWeightAt (bands, hz);
    float response[5] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    for (int t = 1; t <= 4; ++t)
        response[t] = cutProductAt (bands, t, hz);
    if (const int t = dominantTarget (response); t != 0)
        a *= response[t];
    if (! (a > 0.0f))
        return -24.0f;
    // For a = 0.5 this gives -12; a = 0.125 would give -36 and is held at -24.
    return std::max (-24.0f, 12.0f * std::log2 (a));
}
}  // namespace Wembrix::DSP

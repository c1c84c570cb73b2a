// EQ value laws. Forward laws clamp their input to 0..1, inverse laws their result.
#include "units/EqValueLaws.h"

#include "engine/EngineMath.h"
#include "units/CorvaneEqBand.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
// 10 × 3000^v Hz: 0 gives 10 Hz, 0.5 about 548 Hz, 1 gives 30 kHz; the inverse first limits to
// that span.
float frequencyFromNormalized (float v) { return 10.0f * std::pow (3000.0f, limit (v, 0.0f, 1.0f)); }
float hzToNormalized (float hz)
{
    return limit (std::log (limit (hz, 10.0f, 30000.0f) / 10.0f) / std::log (3000.0f), 0.0f, 1.0f);
}
// ±30 dB, linear, with 0.5 at 0 dB.
float eqGainFromNormalized (float v) { return (limit (v, 0.0f, 1.0f) - 0.5f) * 60.0f; }
float eqGainToNormalized (float dB) { return limit (dB / 60.0f + 0.5f, 0.0f, 1.0f); }
// 0.025 × 4000^v covers Q 0.025..100; 0.5 gives about 1.58.
float normalizedToEqQ (float v) { return 0.025f * std::pow (4000.0f, limit (v, 0.0f, 1.0f)); }
float eqQToNormalized (float q)
{
    return limit (std::log (limit (q, 0.025f, 100.0f) / 0.025f) / std::log (4000.0f), 0.0f, 1.0f);
}

float normalizedToSlopeDb (float v)
{
    // Nine steps: step 0 is 6 dB and step i is 12i dB, so v = 0.5 → 4.495 → step 4 → 48 dB.
    const int i = std::min ((int) (limit (v, 0.0f, 1.0f) * 8.99f), 8);
    return i == 0 ? 6.0f : (float) (i * 12);
}

float eqSlopeToNormalized (int slope, int type)
{
    // A slope below 1 takes 12 dB per section of the type.
    if (slope < 1)
        slope = eqSectionCount (type) * 12;
    const int c = slope <= 6 ? 0 : std::clamp (slope / 12, 1, 8);
    // Returns the step's centre so the forward law lands on the same step: c = 4 → 0.5 → 48 dB.
    return limit (((float) c + 0.5f) / 9.0f, 0.0f, 1.0f);
}

float normalizedToRangeDb (float v)
{
    // A dead zone around 0.5 gives exactly 0 dB within the ±24 dB range.
    if (std::abs (v - 0.5f) < 0.0002f)
        return 0.0f;
    return (limit (v, 0.0f, 1.0f) - 0.5f) * 48.0f;
}

float rangeDbToNormalized (float dB) { return limit (dB / 48.0f + 0.5f, 0.0f, 1.0f); }
// 0 gives −60 dB and 1 gives 0 dB.
float normalizedToThresholdDb (float v) { return (1.0f - limit (v, 0.0f, 1.0f)) * -60.0f; }
float thresholdDbToNormalized (float dB) { return limit (1.0f - dB / -60.0f, 0.0f, 1.0f); }

float normalizedToRatio (float v)
{
    // A negative value means ratio 1 before any clamping; otherwise 1 + 19v², so 0.5 gives 5.75.
    if (v < 0.0f)
        return 1.0f;
    const float x = limit (v, 0.0f, 1.0f);
    return 1.0f + 19.0f * x * x;
}

float ratioToNormalized (float ratio)
{
    return limit (std::sqrt ((limit (ratio, 1.0f, 20.0f) - 1.0f) / 19.0f), 0.0f, 1.0f);
}
// Attack 0.1..200 ms and release 5..2000 ms, both exponential in v.
float normalizedToEqAttack (float v) { return 0.1f * std::pow (2000.0f, limit (v, 0.0f, 1.0f)); }
float eqAttackToNormalized (float ms)
{
    return limit (std::log (limit (ms, 0.1f, 200.0f) / 0.1f) / std::log (2000.0f), 0.0f, 1.0f);
}
float normalizedToEqRelease (float v) { return 5.0f * std::pow (400.0f, limit (v, 0.0f, 1.0f)); }
float eqReleaseToNormalized (float ms)
{
    return limit (std::log (limit (ms, 5.0f, 2000.0f) / 5.0f) / std::log (400.0f), 0.0f, 1.0f);
}
// 19 types and 24 bands map to equal steps; the inverses return each step's centre.
int eqTypeFromNormalized (float v) { return std::clamp ((int) (limit (v, 0.0f, 1.0f) * 18.99f), 0, 18); }
float eqTypeToNormalized (int type) { return limit (((float) type + 0.5f) / 19.0f, 0.0f, 1.0f); }
int eqBandFromNormalized (float v) { return std::clamp ((int) (limit (v, 0.0f, 1.0f) * 23.99f), 0, 23); }
float eqBandToNormalized (int band) { return limit (((float) band + 0.5f) / 24.0f, 0.0f, 1.0f); }
}  // namespace Wembrix::DSP

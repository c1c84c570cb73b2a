// K-weighting design: bilinear transform of the shelf and high-pass prototypes.
#include "shell/KWeighting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Wembrix::UI
{
namespace
{
// pi x corner frequency of each prototype, in radians per second.
constexpr double shelfPiF0 = 5284.078578647628;
constexpr double shelfGainDb = 3.999843853973347;
constexpr double shelfQ = 0.7071752369554196;
constexpr double shelfBandExponent = 0.4996667741545416;
constexpr double highPassPiF0 = 119.8061151453059;
constexpr double highPassQ = 0.5003270373238773;

// tan() of the pre-warped corner. Below about 3.4 kHz the shelf corner would pass Nyquist, where
// the tangent turns negative and the biquad unstable; the corner is held just under Nyquist so a
// meter at an odd rate still reads finite values.
double warpedCorner (double piF0, double sampleRate)
{
    const double maxAngle = 0.49 * std::numbers::pi;
    return std::tan (std::min (piF0 / sampleRate, maxAngle));
}
}  // namespace

KWeightingStage designKShelf (double sampleRate)
{
    const double k = warpedCorner (shelfPiF0, sampleRate);
    const double vh = std::pow (10.0, shelfGainDb / 20.0);
    const double vb = std::pow (vh, shelfBandExponent);
    const double a0 = 1.0 + k / shelfQ + k * k;

    KWeightingStage s;
    s.b0 = (vh + vb * k / shelfQ + k * k) / a0;
    s.b1 = 2.0 * (k * k - vh) / a0;
    s.b2 = (vh - vb * k / shelfQ + k * k) / a0;
    s.a1 = 2.0 * (k * k - 1.0) / a0;
    s.a2 = (1.0 - k / shelfQ + k * k) / a0;
    return s;
}

KWeightingStage designKHighPass (double sampleRate)
{
    const double k = warpedCorner (highPassPiF0, sampleRate);
    const double a0 = 1.0 + k / highPassQ + k * k;

    KWeightingStage s;
    s.b0 = 1.0;
    s.b1 = -2.0;
    s.b2 = 1.0;
    s.a1 = 2.0 * (k * k - 1.0) / a0;
    s.a2 = (1.0 - k / highPassQ + k * k) / a0;
    return s;
}
}  // namespace Wembrix::UI

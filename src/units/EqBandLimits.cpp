// The gain scale and the design limits of an EQ band.
#include "units/EqBandLimits.h"

#include "units/EqFilter.h"
#include "units/UnitMath.h"

namespace Wembrix::DSP::CorvaneEQ
{
// Only types with a gain are scaled, so the stored gain of any other type stays as it was; for
// example, 6 dB with scale 0.5 becomes 3 dB.
Band scaledEqBand (const Band& band, float scale) noexcept
{
    auto copy = sanitiseEqBand (band);
    if (scale != 1.0f && hasGain (copy.type))
        copy.gainDb *= scale;
    return copy;
}

BandTargets bandTargets (const Band& scaled) noexcept
{
    return { limit ((double) scaled.hz, 10.0, 30000.0),
             hasGain (scaled.type) ? limit ((double) scaled.gainDb, -30.0, 30.0) : 0.0,
             limit ((double) scaled.q, 0.025, 100.0) };
}

Band limitedEqBand (const Band& band, float scale) noexcept
{
    auto copy = scaledEqBand (band, scale);
    const auto t = bandTargets (copy);
    copy.hz = (float) t.hz;
    copy.q = (float) t.q;
    // The gain is written back only for gain types, because bandTargets gives 0 for the others and
    // writing that back would erase their stored gain.
    if (hasGain (copy.type))
        copy.gainDb = (float) t.gainDb;
    return copy;
}
}  // namespace Wembrix::DSP::CorvaneEQ

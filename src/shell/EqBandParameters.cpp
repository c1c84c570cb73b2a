// EQ band host values to band records and back.
#include "shell/EqBandParameters.h"

#include "engine/EngineMath.h"
#include "units/EqValueLaws.h"

#include <cmath>

namespace Wembrix::DSP
{
namespace
{
// Truncates a choice lane's stored index into 0..last. For example, 3.7 with last 18 gives 3, and
// 25 gives 18. The outer clamp keeps the cast result in range as well.
int indexOf (float v, int last) { return std::clamp ((int) limit (v, 0.0f, (float) last), 0, last); }
}  // namespace

bool eqBandParamsDiffer (const EqBandParams& a, const EqBandParams& b) noexcept
{
    // Lanes are compared one by one with ==, and the first mismatch ends the scan. The negated
    // form makes a NaN count as a difference.
    for (size_t i = 0; i < a.size(); ++i)
        if (! (a[i] == b[i]))
            return true;
    return false;
}

CorvaneEQ::Band bandFromParameters (const EqBandParams& p) noexcept
{
    CorvaneEQ::Band b;
    // Indices 0..18 cover the nineteen type names the host's type choice lists.
    b.type = indexOf (p[eqLaneType], 18);
    b.hz = frequencyFromNormalized (p[eqLaneFrequency]);
    b.gainDb = eqGainFromNormalized (p[eqLaneGain]);
    if (isEqCutType (b.type))
    {
        // The slope is truncated to whole dB, so a normalised value that decodes to 11.9 dB
        // becomes 11.
        b.slope = (int) normalizedToSlopeDb (p[eqLaneQ]);
        b.q = 0.70710677f;
    }
    else
    {
        b.q = normalizedToEqQ (p[eqLaneQ]);
        b.slope = 0;
    }
    // Five targets, 0..4, matching the five target choices.
    b.target = indexOf (p[eqLaneTarget], 4);
    b.rangeDb = normalizedToRangeDb (p[eqLaneRange]);
    b.thresholdDb = normalizedToThresholdDb (p[eqLaneThreshold]);
    b.ratio = normalizedToRatio (p[eqLaneRatio]);
    b.attackMs = normalizedToEqAttack (p[eqLaneAttack]);
    b.releaseMs = normalizedToEqRelease (p[eqLaneRelease]);
    // Switch lanes read 0.5 and above as on, so a host value that is not exactly 0 or 1 still
    // decides.
    b.bypass = p[eqLaneBypass] >= 0.5f ? 1 : 0;
    b.externalSidechain = p[eqLaneSidechain] >= 0.5f ? 1 : 0;
    b.adaptive = p[eqLaneAdaptive] >= 0.5f ? 1 : 0;
    // Four sources (0..3) and three targets (0..2), the sizes of their choice lists.
    b.modSource = indexOf (p[eqLaneModSource], 3);
    b.modTarget = indexOf (p[eqLaneModTarget], 2);
    b.modDepth = limit (p[eqLaneModDepth], -1.0f, 1.0f);
    b.modPhase = limit (p[eqLaneModPhase], 0.0f, 1.0f);
    return b;
}

EqBandParams parametersFromBand (const CorvaneEQ::Band& band) noexcept
{
    // The band is sanitised first so each inverse law receives a value inside its own range.
    const auto b = sanitiseEqBand (band);
    EqBandParams p {};
    p[eqLaneType] = (float) b.type;
    p[eqLaneFrequency] = hzToNormalized (b.hz);
    p[eqLaneGain] = eqGainToNormalized (b.gainDb);
    // The slope's normalised form depends on the type as well as the slope, so the type must
    // already be known here.
    p[eqLaneQ] = isEqCutType (b.type) ? eqSlopeToNormalized (b.slope, b.type) : eqQToNormalized (b.q);
    p[eqLaneTarget] = (float) b.target;
    p[eqLaneRange] = rangeDbToNormalized (b.rangeDb);
    p[eqLaneThreshold] = thresholdDbToNormalized (b.thresholdDb);
    p[eqLaneRatio] = ratioToNormalized (b.ratio);
    p[eqLaneAttack] = eqAttackToNormalized (b.attackMs);
    p[eqLaneRelease] = eqReleaseToNormalized (b.releaseMs);
    p[eqLaneBypass] = b.bypass != 0 ? 1.0f : 0.0f;
    p[eqLaneSidechain] = b.externalSidechain != 0 ? 1.0f : 0.0f;
    p[eqLaneAdaptive] = b.adaptive != 0 ? 1.0f : 0.0f;
    p[eqLaneModSource] = (float) std::clamp (b.modSource, 0, 3);
    p[eqLaneModTarget] = (float) std::clamp (b.modTarget, 0, 2);
    p[eqLaneModDepth] = limit (b.modDepth, -1.0f, 1.0f);
    p[eqLaneModPhase] = limit (b.modPhase, 0.0f, 1.0f);
    return p;
}

float eqScaleToNormalized (float scale) noexcept
{
    if (scale < -1.0f)
        return 0.0f;
    // Below 1 the scale moves a quarter per unit, and above it half. Scale -1 gives 0, 0 gives
    // 0.25, 1 gives 0.5 and 2 gives 1. Anything under -1 gives 0, and anything over 2 clamps to 1.
    return limit (0.5f + (scale - 1.0f) * (scale >= 1.0f ? 0.5f : 0.25f), 0.0f, 1.0f);
}
}  // namespace Wembrix::DSP

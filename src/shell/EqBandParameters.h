// The host's view of an EQ band: the seventeen values of one band's host parameters (in a processor
// built for the EQ kind), and their conversions to and from the band record.
#pragma once

#include "engine/Relaxed.h"
#include "units/CorvaneEqBand.h"

#include <array>
#include <cstdint>

namespace Wembrix::DSP
{
// The lanes of one band's parameters, in creation order (the frequency second).
enum EqBandLane : int
{
    eqLaneType = 0,
    eqLaneFrequency,
    eqLaneGain,
    eqLaneQ,  // Q, or the slope for the cut types
    eqLaneTarget,
    eqLaneRange,
    eqLaneThreshold,
    eqLaneRatio,
    eqLaneAttack,
    eqLaneRelease,
    eqLaneBypass,
    eqLaneSidechain,
    eqLaneAdaptive,
    eqLaneModSource,
    eqLaneModTarget,
    eqLaneModDepth,
    eqLaneModPhase,
    eqBandLaneCount
};

// One band's host values: choices as their index, switches as 0 or 1, the value laws' lanes as
// their normalised value, modulation depth -1..1 and phase 0..1. Missing parameters read as 0.
using EqBandParams = std::array<float, eqBandLaneCount>;

// The same values shared between the audio thread's pull and the message thread's push.
struct SharedEqBandParams
{
    std::array<Relaxed<float>, eqBandLaneCount> values {};

    void store (const EqBandParams& p)
    {
        for (size_t i = 0; i < p.size(); ++i)
            values[i] = p[i];
    }
    EqBandParams load() const
    {
        EqBandParams p {};
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = values[i];
        return p;
    }
};

// Whether two snapshots differ; floats compare exactly and a NaN always differs.
bool eqBandParamsDiffer (const EqBandParams& a, const EqBandParams& b) noexcept;

// The band the values describe: cut types take the slope from the Q lane and Q 0.70710677, the
// others the Q and slope 0.
CorvaneEQ::Band bandFromParameters (const EqBandParams& p) noexcept;
// The values that describe a band (the inverse laws, clamped).
EqBandParams parametersFromBand (const CorvaneEQ::Band& band) noexcept;

// The normalised host value of an EQ scale (-1..2).
float eqScaleToNormalized (float scale) noexcept;
}  // namespace Wembrix::DSP

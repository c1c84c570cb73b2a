// The gain scale and the limits of a band's frequency, gain and Q that every phase mode applies
// before it designs the band, so that LINEAR's kernel and the other modes' filters agree.
#pragma once

#include "units/CorvaneEqBand.h"

namespace Wembrix::DSP::CorvaneEQ
{
// The sanitised band with its gain multiplied by the scale when its type has a gain.
Band scaledEqBand (const Band& band, float scale) noexcept;

// What a scaled band is designed for: frequency 10 Hz .. 30 kHz, gain -30 .. 30 dB (0 for the
// types without a gain), Q 0.025 .. 100; NaN takes the lower limit.
struct BandTargets
{
    double hz, gainDb, q;
};
BandTargets bandTargets (const Band& scaled) noexcept;

// The scaled band with its targets written back.
Band limitedEqBand (const Band& band, float scale) noexcept;
}  // namespace Wembrix::DSP::CorvaneEQ

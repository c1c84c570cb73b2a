// The filter of one EQ band: a cascade of up to eight trapezoidal state-variable sections or a
// one-pole tilt, designed from a band's type, frequency, gain, Q and slope; the design of a whole
// band set; and the half-band filter of the oversampled PRECISE mode.
#pragma once

#include "units/CorvaneEqBand.h"

#include <array>
#include <cstdint>

namespace Wembrix::DSP
{
// (m0, m1, m2) of a band type's section for damping k and linear gain a: the output mix
// y = m0 x + m1 bp + m2 lp. Types without an entry pass their input.
std::array<double, 3> eqDesignParameters (int type, double k, double a);

struct EqFilter
{
    struct Section
    {
        double g = 0.1;  // integrator gain
        double k = 1.4;  // damping, 1/Q
        double m0 = 1.0, m1 = 0.0, m2 = 0.0;
        double gain = 1.0;  // linear gain the mix was set for
        double a1 = 0.0, a2 = 0.0, a3 = 0.0;
        uint8_t matched = 0;
        double poleA1 = 0.0, poleA2 = 0.0;  // 1 + poleA1 z^-1 + poleA2 z^-2 of a matched section
        double freq = 1000.0, q = 1.0, rate = 96000.0, refFreq = 0.0;

        // The tick coefficients from g and k.
        void updateTick() noexcept;
        // A new gain with the poles kept: a matched section refits its numerator, any other takes
        // the closed-form mix of the type.
        void setGain (int type, double linearGain) noexcept;
        // Fits the mix to the analog bell of gain g and the section's q at 0 Hz, at freq and at
        // refFreq, for the poles already stored; falls back to the plain bell when that fails.
        void designMatchedBell (double g) noexcept;
    };

    struct Tilt
    {
        double g = 0.1;
        double lowGain = 1.0, highGain = 1.0;
        uint8_t expForm = 0;  // the exponential one-pole instead of the bilinear one
        double expCoef = 0.1;
    };

    static constexpr int maxSections = 8;

    int32_t count = 0;  // sections run; 0: the band does nothing
    uint8_t isTilt = 0;
    std::array<Section, maxSections> sections {};
    Tilt tilt;

    // `rate` is the rate the filter runs at; `prewarped` selects the bilinear bell and the
    // exponential tilt; `refFreq` is where a matched bell is fitted a second time.
    static EqFilter configure (int type, double freq, double designGainDb, double gainDb, double q, double rate,
                               bool prewarped, int slope, double refFreq) noexcept;
};

namespace CorvaneEQ
{
// Whether a band type's gain acts: the bells, shelves, tilt, PULTEC and BAX types.
bool hasGain (int type) noexcept;
// Whether a band type has dynamics and gain offsets: the bells and shelves.
bool isBellOrShelf (int type) noexcept;

// The cut depth in dB of a PULTEC band's dip: the Q control sets 0 to 18 dB.
double pultecCutDb (double q) noexcept;

// A band set designed for one rate and phase mode, as the response maths evaluate it.
struct EqDesignSet
{
    std::array<EqFilter, bandCount> filters {};
    std::array<uint8_t, bandCount> active {};
    double rate = 48000.0;  // the design rate: twice the host rate in PRECISE
    int32_t phaseMode = 0;
};

// Designs every band that is on and not bypassed; gainOffsets (null or 24 dB values) move only
// the bells' and shelves' gains, not their poles.
EqDesignSet buildBandFilters (const BandSet& bands, int phaseMode, double rate, const float* gainOffsets = nullptr);
}  // namespace CorvaneEQ

// The PRECISE mode's half-band filter: a Kaiser-windowed sinc whose even taps are 0 except the
// centre, normalised to unity gain at 0 Hz.
struct HalfBandFilter
{
    static constexpr int maxLength = 159;
    int32_t length = 0, centre = 0, oddCount = 0;
    std::array<double, maxLength> taps {};
    std::array<double, (maxLength + 1) / 4> odd {};  // one side's odd taps, from the centre out
};

HalfBandFilter designWindowedSinc (int length, double beta);
}  // namespace Wembrix::DSP

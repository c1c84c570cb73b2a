// What a set of EQ bands does, evaluated in the frequency domain: the complex response of a
// designed band and of a band set, the magnitude curves the LINEAR mode builds its kernels from,
// their grid and resampling, and the hash by which a changed band set is noticed.
#pragma once

#include "units/EqFilter.h"

#include <complex>
#include <cstdint>

namespace Wembrix::DSP
{
namespace CorvaneEQ
{
constexpr int gridBase = 1536;
constexpr int gridCapacity = gridBase + bandCount;

// The response of one designed band at f for the rate fs.
std::complex<double> bandComplexResponse (const EqFilter& filter, double f, double fs) noexcept;
// The product over a designed set's active bands at f; in PRECISE times the half-band's squared
// response, in LINEAR its magnitude with phase 0.
std::complex<double> eqResponseAt (const EqDesignSet& set, double f) noexcept;
// Designs the bands for the mode and rate and evaluates them at f.
std::complex<double> bandResponseAt (const BandSet& bands, int phaseMode, double rate, double f);

// The kernel curves' frequency grid: 1536 log-spaced points from 5 Hz to the Nyquist frequency
// with the centres of the bands that are on inserted; returns the point count.
int buildResponseGrid (const BandSet& bands, double rate, double* grid) noexcept;
// |response| of the set designed for LINEAR at every grid point, limited to 1e-7..1e7.
void bandSetMagnitudes (const BandSet& bands, double rate, const double* grid, int count, float* out);
// The 2 x 2 gain matrix (left, right in to left, right out) of bands with channel targets, at
// every grid point, as four curves LL, LR, RL, RR.
void stereoMagnitudeMatrix (const BandSet& bands, double rate, const double* grid, int count, float* ll, float* lr,
                            float* rl, float* rr);
// A curve on the grid interpolated onto the n/2 + 1 uniform bins of an n-point transform.
void resampleCurve (const double* grid, const float* curve, int count, double rate, int n, float* out) noexcept;

// A 64-bit hash of the fields that shape the static response and the dynamics of each band.
uint64_t hashEqBandSet (const BandSet& bands) noexcept;

// The half-band filter of the PRECISE mode, designed once per process.
const HalfBandFilter& preciseHalfBand();
}  // namespace CorvaneEQ
}  // namespace Wembrix::DSP

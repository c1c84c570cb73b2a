// Windows and window kernels: the periodic Hann window of the frames and the bass ring, the sliding
// transform's rectangular-window response and the Hann window's power spectrum on the FFT grid.
#pragma once

#include "engine/EngineRecords.h"

namespace Wembrix::DSP
{
// out[k] = (0.5 - 0.5 cos(2 pi k / length)) x scale for k = 0 .. length - 1: the periodic Hann
// window in single precision.
void fillPeriodicHann (float* out, int length, float scale);
// Response of an n-sample rectangular window at x bins: sin(pi x) / (n sin(pi x / n)); 1 where the
// denominator vanishes. Periodic in n.
double dirichletKernel (double x, int n);
// Power spectrum of the Hann window at x frame bins (two FFT bins per frame bin); 0 from |x| >= 2.
double hannPowerKernel (double x);
// FFT-gain taps around a fractional FFT-bin position: bins floor(x) - 4 .. floor(x) + 5 weighted
// by hannPowerKernel((j - x) / 2), positive weights only.
void buildBinKernel (double position, LowBinKernel& out);
}  // namespace Wembrix::DSP

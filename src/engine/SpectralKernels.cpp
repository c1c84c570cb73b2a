// Windows and the window kernels of the low-bin stage.
#include "engine/SpectralKernels.h"

#include <cmath>
#include <numbers>

namespace Wembrix::DSP
{
// The divisor is length, not length - 1, so the window is periodic: out[0] is 0 and the peak,
// equal to scale, sits at k = length / 2 (length 8 gives 0 at k 0 and scale at k 4). A length of 0
// or less writes nothing.
void fillPeriodicHann (float* out, int length, float scale)
{
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    for (int k = 0; k < length; ++k)
        out[k] = (0.5f - 0.5f * std::cos (twoPi * (float) k / (float) length)) * scale;
}

double dirichletKernel (double x, int n)
{
    const double pi = std::numbers::pi;
    const double denominator = n * std::sin (pi * x / n);
    // The guard catches x = 0, where the ratio is 0 / 0 with limit 1. It also catches every other
    // multiple of n, which gets the same 1.
    if (std::abs (denominator) < 1e-12)
        return 1.0;
    return std::sin (pi * x) / denominator;
}

double hannPowerKernel (double x)
{
    const double a = std::abs (x);
    if (a >= 2.0)
        return 0.0;
    // At |x| = 1 the formula is 0 / 0, and its limit there is (1/2) squared, 0.25. At 0 the limit
    // is 1, which the next test handles.
    if (std::abs (a - 1.0) < 1e-9)
        return 0.25;
    if (a == 0.0)
        return 1.0;
    const double pa = std::numbers::pi * a;
    const double v = std::sin (pa) / pa / (1.0 - a * a);
    return v * v;
}

void buildBinKernel (double position, LowBinKernel& out)
{
    out.count = 0;
    out.weightSum = 0.0;
    const auto base = (int) std::floor (position);
    // Taps with |j - position| >= 4 get weight 0 and are dropped. Position 10 keeps bins 7 .. 13
    // (weight 1 at 10, 0.25 at 8 and 12), and position 10.25 keeps bins 7 .. 14.
    for (int j = base - 4; j <= base + 5 && out.count < (int) out.bin.size(); ++j)
    {
        const double w = hannPowerKernel ((j - position) / 2.0);
        if (w > 0.0)
        {
            out.bin[(size_t) out.count] = j;
            out.weight[(size_t) out.count] = w;
            out.weightSum += w;
            ++out.count;
        }
    }
}
}  // namespace Wembrix::DSP

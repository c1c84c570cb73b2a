// EQ response maths: the designed bands evaluated on the unit circle, in double precision.
#include "units/EqResponse.h"

#include "units/UnitMath.h"

#include <cmath>
#include <cstring>

namespace Wembrix::DSP::CorvaneEQ
{
namespace
{
using Complex = std::complex<double>;

// Zero-phase amplitude at w: the centre tap plus twice each odd-offset coefficient times cos((2i +
// 1)w); the filter's linear phase is left out.
double halfBandAt (double w)
{
    const auto& h = preciseHalfBand();
    double sum = 0.0;
    for (int i = 0; i < h.oddCount; ++i)
        sum += h.odd[(size_t) i] * std::cos ((2.0 * i + 1.0) * w);
    return h.taps[(size_t) h.centre] + 2.0 * sum;
}

double magnitudeOf (const EqFilter& filter, double f, double fs)
{
    // Keeps a deep notch or a huge boost finite and non-zero before it enters the gain matrices.
    return limit (std::abs (bandComplexResponse (filter, f, fs)), 1e-7, 1e7);
}

using Matrix = std::array<double, 4>;  // LL, LR, RL, RR

// The band's gain matrix for the magnitude e by its target.
Matrix targetMatrix (int target, double e)
{
    // Case 1 scales (L + R)/2 by e, case 2 scales (L − R)/2, cases 3 and 4 touch one channel and
    // any other target both; e = 2 gives case 1 the matrix {1.5, 0.5, 0.5, 1.5}.
    const double sum = (e + 1.0) / 2.0, difference = (e - 1.0) / 2.0;
    switch (target)
    {
        case 1: return { sum, difference, difference, sum };
        case 2: return { sum, -difference, -difference, sum };
        case 3: return { e, 0.0, 0.0, 1.0 };
        case 4: return { 1.0, 0.0, 0.0, e };
        default: return { e, 0.0, 0.0, e };
    }
}

// Row-major product m·t, so m acts after t.
Matrix multiply (const Matrix& m, const Matrix& t)
{
    return { m[0] * t[0] + m[1] * t[2], m[0] * t[1] + m[1] * t[3], m[2] * t[0] + m[3] * t[2],
             m[2] * t[1] + m[3] * t[3] };
}
}  // namespace

const HalfBandFilter& preciseHalfBand()
{
    // A function-local static: designed on the first call, initialised once, then shared by every
    // caller.
    static const HalfBandFilter filter = designWindowedSinc (95, 7.0);
    return filter;
}

Complex bandComplexResponse (const EqFilter& filter, double f, double fs) noexcept
{
    if (filter.count == 0)
        return 1.0;
    const double w = twoPi * f / fs;
    const Complex z1 = std::polar (1.0, -w);  // z^-1
    if (filter.isTilt != 0)
    {
        const auto& t = filter.tilt;
        // Both low-pass forms are 1 at DC (z1 = 1, giving expCoef / expCoef and 2g / 2g); the
        // bilinear one is 0 at Nyquist (z1 = −1), so the tilt runs from lowGain there to highGain.
        const Complex low = t.expForm != 0 ? t.expCoef / (1.0 - (1.0 - t.expCoef) * z1)
                                           : t.g * (1.0 + z1) / ((1.0 + t.g) - (1.0 - t.g) * z1);
        return low * (t.lowGain - t.highGain) + t.highGain;
    }
    const Complex z2 = z1 * z1;
    Complex product = 1.0;
    for (int i = 0; i < filter.count; ++i)
    {
        const auto& s = filter.sections[(size_t) i];
        // At DC d = 4g², bp = 0 and lp = 1, so a section gives m0 + m2; at Nyquist bp = lp = 0,
        // leaving m0.
        const Complex d = (1.0 - z1) * (1.0 - z1) + s.g * s.k * (1.0 - z2) + s.g * s.g * (1.0 + z1) * (1.0 + z1);
        const Complex bp = s.g * (1.0 - z2) / d;
        const Complex lp = s.g * s.g * (1.0 + z1) * (1.0 + z1) / d;
        product *= s.m0 + s.m1 * bp + s.m2 * lp;
    }
    return product;
}

Complex eqResponseAt (const EqDesignSet& set, double f) noexcept
{
    Complex product = 1.0;
    for (size_t i = 0; i < set.filters.size(); ++i)
        if (set.active[i] != 0)
            product *= bandComplexResponse (set.filters[i], f, set.rate);
    if (set.phaseMode == 1)
    {
        // h·h is real and non-negative, so PRECISE changes the magnitude only and adds no phase.
        const double h = halfBandAt (twoPi * f / set.rate);
        return product * (h * h);
    }
    // LINEAR keeps |product|, a real value with zero phase.
    if (set.phaseMode == 2)
        return std::abs (product);
    return product;
}

Complex bandResponseAt (const BandSet& bands, int phaseMode, double rate, double f)
{
    return eqResponseAt (buildBandFilters (bands, phaseMode, rate), f);
}

int buildResponseGrid (const BandSet& bands, double rate, double* grid) noexcept
{
    const double nyquist = rate / 2.0;
    // Equal steps in ln f: at 48 kHz the ratio 24000 / 5 = 4800 is split into 1535 steps, and the
    // last point is then set to Nyquist exactly against rounding.
    const double step = std::log (nyquist / 5.0) / (gridBase - 1);
    for (int i = 0; i < gridBase; ++i)
        grid[i] = 5.0 * std::exp (i * step);
    grid[gridBase - 1] = nyquist;

    int count = gridBase;
    for (const auto& b : bands)
    {
        const double hz = b.hz;
        // Skips type 0, bypassed bands and centres outside the open span (5 Hz, Nyquist); written
        // as a negation, the test also skips a NaN centre.
        if (b.type == 0 || b.bypass != 0 || ! (hz > 5.0 && hz < nyquist))
            continue;
        const int at = (int) (std::lower_bound (grid, grid + count, hz) - grid);
        // A centre within a millionth of itself from either neighbour counts as present, so
        // coinciding centres go in once.
        const double tolerance = hz * 1e-6;
        if (std::abs (grid[at] - hz) <= tolerance || (at > 0 && std::abs (grid[at - 1] - hz) <= tolerance))
            continue;
        // Shifting the tail keeps the grid ascending; the buffer needs room for one extra point
        // per inserted band.
        std::memmove (grid + at + 1, grid + at, sizeof (double) * (size_t) (count - at));
        grid[at] = hz;
        ++count;
    }
    return count;
}

void bandSetMagnitudes (const BandSet& bands, double rate, const double* grid, int count, float* out)
{
    // The LINEAR design; each grid frequency is limited to 0..Nyquist before evaluation.
    const auto set = buildBandFilters (bands, 2, rate);
    for (int i = 0; i < count; ++i)
        out[i] = (float) limit (std::abs (eqResponseAt (set, limit (grid[i], 0.0, rate / 2.0))), 1e-7, 1e7);
}

void stereoMagnitudeMatrix (const BandSet& bands, double rate, const double* grid, int count, float* ll, float* lr,
                            float* rl, float* rr)
{
    const auto set = buildBandFilters (bands, 2, rate);
    for (int i = 0; i < count; ++i)
    {
        const double f = limit (grid[i], 0.0, rate / 2.0);
        // Left-multiplying from the identity makes each later band act on the earlier bands'
        // output; bands[b] must line up with set.filters[b].
        Matrix t { 1.0, 0.0, 0.0, 1.0 };
        for (size_t b = 0; b < set.filters.size(); ++b)
            if (set.active[b] != 0)
                t = multiply (targetMatrix (bands[b].target, magnitudeOf (set.filters[b], f, set.rate)), t);
        ll[i] = (float) t[0];
        lr[i] = (float) t[1];
        rl[i] = (float) t[2];
        rr[i] = (float) t[3];
    }
}

// Bin j lies at j·rate/n Hz, takes the end values outside the grid and is linear in Hz inside it;
// n = 8 at 48 kHz gives bins at 0, 6000, 12000, 18000 and 24000 Hz.
void resampleCurve (const double* grid, const float* curve, int count, double rate, int n, float* out) noexcept
{
    int i = 0;
    for (int j = 0; j <= n / 2; ++j)
    {
        const double b = rate / n * j;
        if (b <= grid[0])
            out[j] = curve[0];
        else if (b >= grid[count - 1])
            out[j] = curve[count - 1];
        else
        {
            // Bin frequencies only rise, so i only moves forward; i + 2 < count keeps i + 1 a
            // valid index.
            while (i + 2 < count && b >= grid[i + 1])
                ++i;
            const double t = (b - grid[i]) / (grid[i + 1] - grid[i]);
            out[j] = (float) (curve[i] + (curve[i + 1] - curve[i]) * t);
        }
    }
}

uint64_t hashEqBandSet (const BandSet& bands) noexcept
{
    constexpr uint64_t prime = 0x100000001b3ull;
    uint64_t h = 0x14650fb0739d0383ull;
    // Floats enter by bit pattern, so −0.0 and 0.0 hash apart and band order matters; bypass is
    // not among the mixed fields.
    auto mix = [&h] (uint64_t v) { h = (h ^ v) * prime; };
    auto bitsOf = [] (float x)
    {
        uint32_t u;
        std::memcpy (&u, &x, sizeof u);
        return (uint64_t) u;
    };
    for (const auto& b : bands)
    {
        mix ((uint64_t) (int64_t) b.type);
        mix ((uint64_t) (int64_t) b.target);
        for (float v : { b.hz, b.gainDb, b.q, b.rangeDb, b.thresholdDb, b.ratio, b.attackMs, b.releaseMs })
            mix (bitsOf (v));
    }
    return h;
}
}  // namespace Wembrix::DSP::CorvaneEQ

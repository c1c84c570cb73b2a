// Small numeric helpers of the engine: limits that turn NaN into the lower bound (std::clamp
// lets it through), decibel conversions, bin powers, round-half-to-even, the input sample guard,
// the fast logarithm of the key and display levels, a frame's level from its bin powers and the
// median of a few levels.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

// Hot loops with an AVX2 variant chosen at run time: Linux x86-64 with GCC or clang only (the
// Win64 ABI does not align the stack for AVX spills). The variant is AVX2 without FMA, so every
// operation rounds as the baseline build's does and the output stays bit for bit the same.
#if defined(__linux__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HUSH_WIDE_VARIANT 1
#define HUSH_WIDE __attribute__ ((target ("avx2")))
#define HUSH_ALWAYS_INLINE inline __attribute__ ((always_inline))
#define HUSH_LAMBDA_INLINE __attribute__ ((always_inline))
#else
#define HUSH_WIDE_VARIANT 0
#define HUSH_WIDE
#define HUSH_ALWAYS_INLINE inline
#define HUSH_LAMBDA_INLINE
#endif

namespace Wembrix::DSP
{
#if HUSH_WIDE_VARIANT
// Whether this machine runs the AVX2 variants; asked once, before any audio thread starts.
inline const bool wideCpuFlag = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();

// Tests turn the variants off to compare them with the baseline code.
inline bool wideCodeAllowed = true;

inline bool wideCpu() noexcept { return wideCpuFlag && wideCodeAllowed; }

template <typename Pass>
HUSH_WIDE void runWidePass (const Pass& pass)
{
    pass();
}
#endif

// Runs a pass of a few loops as AVX2 code where the machine has it, else as baseline code. The
// pass is a lambda marked HUSH_LAMBDA_INLINE, so that its loops are compiled into each variant.
template <typename Pass>
inline void widePass (const Pass& pass)
{
#if HUSH_WIDE_VARIANT
    if (wideCpu())
    {
        runWidePass (pass);
        return;
    }
#endif
    pass();
}

template <typename T>
constexpr T limit (T x, T lo, T hi) noexcept
{
    return x >= lo ? (x <= hi ? x : hi) : lo;
}

template <typename T>
inline T finiteOr (T x, T fallback) noexcept
{
    return std::isfinite (x) ? x : fallback;
}

constexpr float sqrtHalf = 0.70710677f;  // sqrt(1/2), the mid-side scale
constexpr double sqrtHalfD = 0.7071067811865476;
constexpr float dbToNeper = 0.115129255f;  // ln(10) / 20

// Linear gain of a dB value through exp; -100 dB or below is silence. 0 dB, the state of every bin
// without a cut, is 1 without the call (exp gives exactly that).
inline float linearOf (float db) noexcept
{
    if (db == 0.0f)
        return 1.0f;
    return db > -100.0f ? std::exp (db * dbToNeper) : 0.0f;
}

// Linear gain of a dB value through pow, which rounds differently from linearOf; -100 dB or below
// is silence.
inline float dbToGain (float db) noexcept
{
    if (db == 0.0f)
        return 1.0f;
    return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

// A linear gain in dB, floored at -140; a gain of 1 is 0 dB without the call.
inline float gainToDb (float gain) noexcept
{
    if (gain == 1.0f)
        return 0.0f;
    return gain > 0.0f ? std::max (20.0f * std::log10 (gain), -140.0f) : -140.0f;
}

// A gain in dB seen through a band mask; beside the sliding range (boundary) a cut keeps 2 dB
// more, so that the FFT path and the sliding path do not stack.
inline float maskedDb (float db, float mask, bool boundary) noexcept
{
    return boundary && db < 0.0f ? std::min ((db - 2.0f) * mask + 2.0f, 0.0f) : db * mask;
}

// re^2 + im^2 of bin k of a spectrum interleaved as (re, im).
inline float powerAt (const float* spectrum, int k) noexcept
{
    const float re = spectrum[2 * k], im = spectrum[2 * k + 1];
    return re * re + im * im;
}

// Nearest integer, a value exactly halfway going to the even neighbour.
inline int roundHalfEven (double x) noexcept
{
    const double lower = std::floor (x);
    const double diff = x - lower;
    auto n = (long long) lower;
    if (diff > 0.5 || (diff == 0.5 && (n % 2) != 0))
        ++n;
    return (int) n;
}

// std::lround of a non-negative x below 2^31 without the library call (the fraction x - trunc x is
// exact, so halves round up as lround rounds them).
inline int roundNonNegative (double x) noexcept
{
    const auto whole = (int) x;
    return x - (double) whole >= 0.5 ? whole + 1 : whole;
}

// a x b as std::complex computes it for finite operands, without the NaN recovery the compiler
// wraps around it: that path is a library call, which costs every vector register the loop around
// it holds. One product per statement, so that clang (whose default contracts only within an
// expression) keeps them apart as std::complex does.
inline std::complex<double> multiplyFinite (const std::complex<double>& a, const std::complex<double>& b) noexcept
{
    const double ac = a.real() * b.real();
    const double bd = a.imag() * b.imag();
    const double ad = a.real() * b.imag();
    const double bc = a.imag() * b.real();
    return { ac - bd, ad + bc };
}

// Whether guardedSample passes x unchanged: within +-10000 and a number.
inline bool withinGuard (float x) noexcept { return std::abs (x) <= 10000.0f; }

// An input sample as the analysis reads it: beyond +-10000 or not a number counts as silence.
inline float guardedSample (float x) noexcept { return withinGuard (x) ? x : 0.0f; }

// log2 x from the float's exponent and a five-term series of the mantissa m, d = (m - 1)/(m + 1):
// accurate to about 1e-6 for positive normal x, and much cheaper than std::log.
inline float fastLog2 (float x) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &x, sizeof bits);
    const auto exponent = (int) ((bits >> 23) & 0xffu) - 127;
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m = 1.0f;
    std::memcpy (&m, &bits, sizeof m);
    const float d = (m - 1.0f) / (m + 1.0f);
    const float d2 = d * d;
    const float series = d * (1.0f + d2 * (0.33333334f + d2 * (0.2f + d2 * (0.14285713f + d2 * 0.11111111f))));
    return (float) exponent + 2.88539f * series;
}

// e^x in plain arithmetic (no calls, no branches), so that a loop over bins vectorises: Cephes'
// range reduction e^x = 2^n e^r with |r| <= ln 2 / 2 and its degree-6 polynomial for e^r, within
// a few units in the last place of std::exp. x is held to -87..88, the normal range; e^0 is 1.
inline float expApprox (float x) noexcept
{
    x = x < 88.0f ? x : 88.0f;
    x = x > -87.0f ? x : -87.0f;
    const float t = x * 1.44269504f;
    const auto n = (int32_t) (t + (t >= 0.0f ? 0.5f : -0.5f));
    const auto fn = (float) n;
    const float r = x - fn * 0.693359375f + fn * 2.12194440e-4f;
    const float r2 = r * r;
    const float p = ((((1.9875691500e-4f * r + 1.3981999507e-3f) * r + 8.3334519073e-3f) * r + 4.1665795894e-2f) * r
                     + 1.6666665459e-1f)
            * r
        + 5.0000001201e-1f;
    const float y = p * r2 + r + 1.0f;
    uint32_t bits = (uint32_t) (n + 127) << 23;
    float scale = 0.0f;
    std::memcpy (&scale, &bits, sizeof scale);
    return y * scale;
}

// log2 x for positive normal x in plain arithmetic: the mantissa taken to sqrt(1/2)..sqrt(2), then
// the series of fastLog2, which is then within about 1e-7 (float rounding).
inline float log2Approx (float x) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &x, sizeof bits);
    auto exponent = (int32_t) ((bits >> 23) & 0xffu) - 127;
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m = 1.0f;
    std::memcpy (&m, &bits, sizeof m);
    const bool high = m > 1.41421356f;
    m = high ? m * 0.5f : m;
    exponent += high ? 1 : 0;
    const float d = (m - 1.0f) / (m + 1.0f);
    const float d2 = d * d;
    const float series = d * (1.0f + d2 * (0.33333334f + d2 * (0.2f + d2 * (0.14285713f + d2 * 0.11111111f))));
    return (float) exponent + 2.88539008f * series;
}

// The same conversions as linearOf and gainToDb's 20 log10, through the approximations above
// (within about 1e-6 dB), for the per-bin passes: 0 dB is exactly 1.
inline float linearApprox (float db) noexcept
{
    const float g = expApprox (db * dbToNeper);
    return db > -100.0f ? g : 0.0f;
}
inline float decibelsApprox (float linear) noexcept { return 6.02059991f * log2Approx (linear); }

// 10 log10 x through fastLog2.
inline float fastDecibels (float power) noexcept { return 3.0103f * fastLog2 (power); }

// 10 log10 (sum + 1e-30) as a float, the sum being the n powers added in order in double. The
// order's roundings move a sum of terms that are not negative by under 2n units in the last place,
// which moves its decibels by under 1e-11: a sum in sixteen lanes, which need not wait on each
// addition, gives the same float wherever its decibels lie farther than 1e-10 from a midpoint
// between two floats, which is almost always; elsewhere the powers are added again in order.
inline float powerSumDb (const float* power, int n) noexcept
{
    constexpr int lanes = 16;
    std::array<double, lanes> part {};
    int k = 0;
    for (; k + lanes <= n; k += lanes)
        for (int j = 0; j < lanes; ++j)
            part[(size_t) j] += (double) power[k + j];
    for (int j = 0; k + j < n; ++j)
        part[(size_t) j] += (double) power[k + j];
    double sum = 0.0;
    for (const double p : part)
        sum += p;
    const double db = 10.0 * std::log10 (sum + 1e-30);
    const auto rounded = (float) db;
    if (std::isfinite (rounded))
    {
        const double below = 0.5 * ((double) rounded + (double) std::nextafter (rounded, -HUGE_VALF));
        const double above = 0.5 * ((double) rounded + (double) std::nextafter (rounded, HUGE_VALF));
        const double margin = 1e-10 + std::abs (db) * 1e-14;
        if (db - below > margin && above - db > margin)
            return rounded;
    }
    sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += power[i];
    return (float) (10.0 * std::log10 (sum + 1e-30));
}

// The excess of a bin over its threshold with a quadratic knee 2 dB either side (HARD: none).
inline float softKnee (float x, bool hard = false) noexcept
{
    if (hard)
        return x > 0.0f ? x : 0.0f;
    if (x <= -2.0f)
        return 0.0f;
    if (x >= 2.0f)
        return x;
    return (x + 2.0f) * (x + 2.0f) * 0.125f;
}

// The element of rank n / 2 in ascending order of n levels above -120 dB (n from 1 to 128), as a
// selection finds it: the levels are counted into 1 dB steps (a monotone map, so a lower step holds
// only lower levels) and only the step that holds that rank is sorted.
inline float upperMedianOfLevels (const float* levels, int n) noexcept
{
    constexpr int stepCount = 192;  // -120 dB up; levels from +71 dB share the top step
    std::array<uint8_t, 128> stepOf;
    std::array<uint8_t, stepCount> count {};
    for (int i = 0; i < n; ++i)
    {
        const auto step = (uint8_t) (int) limit (levels[i] + 120.0f, 0.0f, (float) (stepCount - 1));
        stepOf[(size_t) i] = step;
        ++count[step];
    }
    const int rank = n / 2;
    int step = 0, below = 0;
    while (below + count[(size_t) step] <= rank)
        below += count[(size_t) step++];
    std::array<float, 128> inStep;
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (stepOf[(size_t) i] == step)
            inStep[(size_t) m++] = levels[i];
    std::nth_element (inStep.begin(), inStep.begin() + (rank - below), inStep.begin() + m);
    return inStep[(size_t) (rank - below)];
}
}  // namespace Wembrix::DSP

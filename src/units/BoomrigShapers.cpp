// The oversampling tables and filters, the three shaping functions with their antiderivatives,
// and the difference-quotient step that runs them alias-reduced.
#include "units/BoomrigShapers.h"

#include "units/DotProducts.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::DSP
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sqrt2 = 1.4142135623730951;
constexpr double ln2 = 0.6931471805599453;

// Sums the series of (x/2)^(2j)/(j!)^2, building each term from the previous one by multiplying by
// (x/(2j))². It stops once a term falls below 1e-12 of the sum, or after 49 terms.
double kaiserI0 (double x) noexcept
{
    double sum = 1.0, term = 1.0;
    for (int j = 1; j < 50; ++j)
    {
        const double ratio = x / (2.0 * j);
        term *= ratio * ratio;
        sum += term;
        if (term < 1e-12 * sum)
            break;
    }
    return sum;
}

SincTables buildSincTable()
{
    SincTables t;
    double total = 0.0;
    // Builds 513 taps centred on index 256, each a sinc value times a Kaiser window over r from -1
    // to 1.
    for (int k = 0; k <= 512; ++k)
    {
        const double a = k - 256;
        const double s = a == 0.0 ? 0.11520517992459615 : std::sin (0.3619277469066016 * a) / (pi * a);
        const double r = a / 256.0;
        const double w = kaiserI0 (7.86 * std::sqrt (std::max (1.0 - r * r, 0.0))) / 375.1233578557174;
        t.sinc[(size_t) k] = (float) (w * s);
        total += w * s;
    }
    // The taps are scaled to sum to 8, the upsampling factor, so the eight polyphase branches
    // together pass a constant input at its own level.
    for (auto& h : t.sinc)
        h = (float) ((double) h / total * 8.0);
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k <= 64; ++k)
        {
            // Phase i takes every eighth tap from i, reversed in k so that k = 64 meets the newest
            // input. Only phases above 0 at k = 0 reach past 512, and those get zero. phasesByTap
            // is the transpose, for the inner loop.
            const int index = i + 8 * (64 - k);
            t.phases[(size_t) i][(size_t) k] = index <= 512 ? t.sinc[(size_t) index] : 0.0f;
            t.phasesByTap[(size_t) k][(size_t) i] = t.phases[(size_t) i][(size_t) k];
        }
    for (int m = 0; m <= 512; ++m)
        t.decimator[(size_t) m] = t.sinc[(size_t) (512 - m)] * 0.125f;
    return t;
}

template <typename Shaper>
float shape8x (Shaper& shaper, float x, int channel) noexcept
{
    auto& c = shaper.channels[(size_t) std::clamp (channel, 0, 1)];
    // A non-finite input is replaced by zero so that the filter and quotient histories stay
    // finite.
    if (! std::isfinite (x))
        x = 0.0f;
    float up[8], shaped[8];
    applyFirTable (c, x, up);
    for (int i = 0; i < 8; ++i)
    {
        const double y = up[i];
        // On the very first sample, lastX is seeded with y, so D is 0 and the midpoint fallback is
        // used.
        if (! c.hasLast)
        {
            c.lastX = y;
            c.lastF = shaper.F (y);
            c.hasLast = true;
        }
        const double G = shaper.F (y);
        const double D = y - c.lastX;
        // The antiderivative quotient (F(y) - F(lastX)) / (y - lastX) averages f over the step.
        // Under 1e-6 the quotient would cancel, so f at the midpoint is used instead.
        shaped[i] = (float) (std::abs (D) > 1e-6 ? (G - c.lastF) / D : shaper.f (0.5 * (y + c.lastX)));
        c.lastX = y;
        c.lastF = G;
    }
    const float out = pushHistoryBlock (c, shaped);
    return std::isfinite (out) ? out : 0.0f;
}

// A new curve: the stored antiderivative must belong to it, or the next quotient would step.
template <typename Shaper>
void refreshAntiderivatives (Shaper& shaper) noexcept
{
    // Only channels that already hold a last sample need their antiderivative recomputed.
    for (auto& c : shaper.channels)
        if (c.hasLast)
            c.lastF = shaper.F (c.lastX);
}

double sign (double x) noexcept { return x < 0.0 ? -1.0 : 1.0; }
}  // namespace

const SincTables& sincTable()
{
    static const SincTables tables = buildSincTable();
    return tables;
}

void applyFirTable (OversamplerChannel& c, float x, float* out) noexcept
{
    const auto& t = sincTable();
    // Each sample is written twice, 128 slots apart, so the 65-sample window starting at inPos +
    // 64 never wraps. window[k] is the input from 64 - k samples ago.
    c.inRing[(size_t) c.inPos] = x;
    c.inRing[(size_t) c.inPos + 128] = x;
    const float* window = c.inRing.data() + c.inPos + 64;
    float sums[8] {};
    for (size_t k = 0; k < 65; ++k)
    {
        const float v = window[k];
        const auto& taps = t.phasesByTap[k];
        for (size_t i = 0; i < 8; ++i)
            sums[i] += taps[i] * v;
    }
    std::copy (sums, sums + 8, out);
    c.inPos = (c.inPos + 1) & 127;
}

float pushHistoryBlock (OversamplerChannel& c, const float* values) noexcept
{
    for (int i = 0; i < 8; ++i)
    {
        const auto at = (size_t) ((c.outPos + i) & 1023);
        // The output ring is mirrored at +1024, so the 513-value read stays contiguous. The read
        // starts 520 slots back and ends at the first of the eight values just pushed.
        c.outRing[at] = c.outRing[at + 1024] = values[i];
    }
    c.outPos = (c.outPos + 8) & 1023;
    const int start = (c.outPos - 520) & 1023;
    return dotProduct (sincTable().decimator.data(), c.outRing.data() + start, 513);
}

namespace Boomrig
{
void TanhShaper::configure (float driveDb) noexcept
{
    // Drive is clamped to -12..36 dB and made linear. An unchanged value returns early, leaving
    // the histories untouched.
    const double c = std::pow (10.0, (double) std::clamp (driveDb, -12.0f, 36.0f) / 20.0);
    if (configured && c == drive)
        return;
    drive = c;
    configured = true;
    refreshAntiderivatives (*this);
}

// Slope 1 at zero; the output saturates at ±1/drive.
double TanhShaper::f (double x) const noexcept { return std::tanh (drive * x) / drive; }

double TanhShaper::F (double x) const noexcept
{
    // ln cosh(c x) / c^2 in a form that neither overflows nor cancels.
    const double a = std::abs (drive * x);
    // Uses ln cosh a = a + log1p(e^(-2a)) - ln 2 with a = |c·x|, since the function is even. It
    // gives 0 at x = 0.
    return (std::log1p (std::exp (-2.0 * a)) + a - ln2) / (drive * drive);
}

void KneeShaper::configure (float thresholdDb, float kneeFraction) noexcept
{
    const double T = std::pow (10.0, (double) std::clamp (thresholdDb, -40.0f, 12.0f) / 20.0);
    // The fraction is kept between 1e-4 and 0.999, so knee stays above zero for the division by
    // 4·knee, and threshold - knee stays above zero.
    const double fraction = std::clamp (std::clamp ((double) kneeFraction, 0.0, 1.0), 1e-4, 0.999);
    const double K = T * fraction;
    if (configured && T == threshold && K == knee)
        return;
    threshold = T;
    knee = K;
    configured = true;
    refreshAntiderivatives (*this);
}

double KneeShaper::f (double x) const noexcept
{
    // Identity up to T - K, then a quadratic knee that reaches T with slope 0 at T + K: b -
    // (2K)²/(4K) = T.
    const double a = threshold - knee, b = threshold + knee, m = std::abs (x);
    if (m <= a)
        return x;
    if (m < b)
        return sign (x) * (m - (m - a) * (m - a) / (4.0 * knee));
    return sign (x) * threshold;
}

double KneeShaper::F (double x) const noexcept
{
    const double a = threshold - knee, b = threshold + knee, m = std::abs (x);
    if (m <= a)
        return 0.5 * x * x;
    if (m < b)
        return 0.5 * (x * x - a * a) + 0.5 * a * a - (m - a) * (m - a) * (m - a) / (12.0 * knee);
    // atEnd is F at the end of the knee, so F stays continuous there and then grows linearly at
    // the threshold.
    const double atEnd = 0.5 * b * b - 2.0 * knee * knee / 3.0;
    return atEnd + (m - b) * threshold;
}

void PowerShaper::configure (float levelDb, float exponentValue) noexcept
{
    const double c = std::pow (10.0, (double) std::clamp (levelDb, -60.0f, 12.0f) / 20.0);
    const float d = std::clamp (exponentValue, 0.05f, 1.0f);
    if (configured && c == level && d == exponent)
        return;
    level = c;
    exponent = d;
    // The knee spans level/√2 to level·√2. The cubic in u from 0 to 1 starts at a with slope 1 and
    // ends at m with slope s, which matches the power curve at b.
    const double a = c / sqrt2, b = c * sqrt2, w = b - a;
    const double m = c * std::pow (b / c, (double) d);
    const double s = d * std::pow (b / c, (double) d - 1.0);
    kneeStart = a;
    kneeEnd = b;
    cubicA = a;
    kneeWidth = w;
    cubicR = 3.0 * (m - a) - 2.0 * w - s * w;
    cubicO = 2.0 * (a - m) + w + s * w;
    lowArea = 0.5 * a * a;
    areaAtEnd = (cubicR / 3.0 + cubicO / 4.0 + w / 2.0 + a) * w + lowArea;
    // endPower lets F beyond the knee continue from areaAtEnd at b.
    endPower = std::pow (b / c, (double) d + 1.0);
    configured = true;
    refreshAntiderivatives (*this);
}

double PowerShaper::f (double x) const noexcept
{
    const double m = std::abs (x);
    if (m <= kneeStart)
        return x;
    if (m < kneeEnd)
    {
        const double u = (m - kneeStart) / kneeWidth;
        return sign (x) * (cubicA + kneeWidth * u + cubicR * u * u + cubicO * u * u * u);
    }
    // Above the knee the curve is level·(m/level)^exponent. For example, level 1, exponent 0.5 and
    // m = 4 give 2. An exponent of 1 stays linear.
    return sign (x) * level * std::pow (m / level, (double) exponent);
}

double PowerShaper::F (double x) const noexcept
{
    const double m = std::abs (x);
    if (m <= kneeStart)
        return 0.5 * x * x;
    if (m < kneeEnd)
    {
        const double u = (m - kneeStart) / kneeWidth, w = kneeWidth;
        return lowArea + w * u * (cubicA + u * (w / 2.0 + u * (cubicR / 3.0 + u * cubicO / 4.0)));
    }
    const double d1 = (double) exponent + 1.0;
    return areaAtEnd + level * level * (std::pow (m / level, d1) - endPower) / d1;
}
}  // namespace Boomrig

// Each shaper keeps its own per-channel histories, so each one must be called on its own stream of
// samples.
float shapeTanh8x (Boomrig::TanhShaper& shaper, float x, int channel) noexcept { return shape8x (shaper, x, channel); }
float shapeKnee8x (Boomrig::KneeShaper& shaper, float x, int channel) noexcept { return shape8x (shaper, x, channel); }
float shapePower8x (Boomrig::PowerShaper& shaper, float x, int channel) noexcept
{
    return shape8x (shaper, x, channel);
}
}  // namespace Wembrix::DSP

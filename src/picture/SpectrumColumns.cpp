// Column mappings and the column analysis.
#include "picture/SpectrumColumns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace Wembrix::UI
{
namespace
{
// Column edges grow geometrically from columnsLowHz by a total factor of columnsRatio, so column 0
// starts at 10 Hz and the last column ends at 10 x 2400 = 24000 Hz.
constexpr double columnsLowHz = 10.0, columnsRatio = 2400.0;
constexpr int analysisColumns = 420;
// Length of the low-end transform: analyseColumns runs it only when at least this many samples are
// given and the main transform is shorter.
constexpr int longSize = 16384;

// Harmonic mean of two neighbouring bin differences, or 0 when they differ in sign or either is 0,
// so the cubic lies flat at a local peak or dip; e.g. a = 1, b = 3 gives 2 x 3 / 4 = 1.5.
float harmonicSlope (float a, float b) { return a * b > 0.0f ? 2.0f * a * b / (a + b) : 0.0f; }

void mapToColumns (const float* curve, int binCount, float binWidthHz, float* out, int n, bool maxOnly)
{
    // read returns 0 for bin 0 and for any bin past lastBin, so bins above 1024 are ignored even
    // when binCount is larger.
    const int lastBin = std::min (binCount - 1, 1024);
    const auto read = [&] (int k) { return k >= 1 && k <= lastBin ? curve[k] : 0.0f; };
    for (int i = 0; i < n; ++i)
    {
        const double lo = logColumnLowHz (i, n), hi = logColumnHighHz (i, n);
        // With 420 columns each column is about 1.9 % wide (2400^(1/420)), so at 48 kHz with
        // 2048-point bins (23.4 Hz) the column at 1 kHz (about 19 Hz wide) is interpolated, while
        // the one at 2 kHz (about 37 Hz wide) takes the largest bin.
        if (maxOnly || binWidthHz <= hi - lo)
        {
            const int k0 = std::clamp ((int) std::floor (lo / binWidthHz), 1, binCount - 1);
            // k1 is never below k0, so every column reads at least one bin; m starts at 0, so the
            // result is never negative.
            const int k1 = std::max (std::min ((int) std::floor (hi / binWidthHz), binCount - 1), k0);
            float m = 0.0f;
            for (int k = k0; k <= k1; ++k)
                m = std::max (m, read (k));
            out[i] = m;
            continue;
        }
        // Narrow columns sample the curve at the geometric centre sqrt(lo x hi), measured in
        // fractional bins; t is the position between bin k and bin k + 1.
        const double l = std::sqrt (lo * hi) / binWidthHz;
        const int k = std::clamp ((int) std::floor (l), 0, binCount - 2);
        const auto t = (float) std::clamp (l - k, 0.0, 1.0);
        const float u = read (k), v = read (k + 1);
        // Bin 0 has no usable left neighbour for a slope, so this case falls back to linear
        // interpolation, with bin 0 read as 0.
        if (k < 1)
        {
            out[i] = u + (v - u) * t;
            continue;
        }
        // d0, d1 and d2 are the steps around the segment; m0 and m1 are the slopes at u and at v.
        const float d0 = u - read (k - 1), d1 = v - u, d2 = read (k + 2) - v;
        const float m0 = harmonicSlope (d0, d1), m1 = harmonicSlope (d1, d2);
        const float t2 = t * t, t3 = t2 * t;
        // Cubic Hermite basis: it gives u at t = 0 and v at t = 1.
        out[i] = (2.0f * t3 - 3.0f * t2 + 1.0f) * u + (t3 - 2.0f * t2 + t) * m0 + (3.0f * t2 - 2.0f * t3) * v
            + (t3 - t2) * m1;
    }
}

// The symmetric Hann window of a length, made once per length.
void makeWindow (std::vector<float>& window, int length)
{
    // The window is rebuilt only when the length changes, so each caller's vector acts as a
    // one-entry cache.
    if ((int) window.size() == length)
        return;
    window.resize ((size_t) length);
    for (int i = 0; i < length; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (length - 1)));
}

// Magnitudes of the newest length samples through the window (buffer: 2 x length floats).
void magnitudes (const float* samples, int count, int length, std::vector<float>& window, std::vector<float>& buffer)
{
    makeWindow (window, length);
    if ((int) buffer.size() != 2 * length)
        buffer.resize ((size_t) (2 * length));
    // Reads the last length samples; callers must keep count >= length, which analyseColumns
    // checks before each call.
    const float* newest = samples + (count - length);
    for (int i = 0; i < length; ++i)
        buffer[(size_t) i] = newest[i] * window[(size_t) i];
    // JUCE's frequency-only transform works in place on 2 x length floats, so the upper half is
    // cleared; passing true computes only the non-negative frequencies.
    std::fill (buffer.begin() + length, buffer.end(), 0.0f);
    sharedFft (juce::roundToInt (std::log2 (length))).performFrequencyOnlyForwardTransform (buffer.data(), true);
}

// Power of the column lo .. hi Hz from magnitudes x with bin width w and half size h.
float columnPower (const std::vector<float>& x, double w, int h, double lo, double hi)
{
    // q and f are the column edges expressed in bins.
    const double q = lo / w, f = hi / w;
    // A column narrower than one bin interpolates the magnitude linearly at its centre and squares
    // it; k is clamped so that k + 1 stays at or below h - 1.
    if (f - q < 1.0)
    {
        const double centre = (q + f) / 2.0;
        const int k = std::clamp ((int) centre, 1, h - 2);
        const auto t = (float) std::clamp (centre - k, 0.0, 1.0);
        const float m = x[(size_t) k] + (x[(size_t) k + 1] - x[(size_t) k]) * t;
        return m * m;
    }
    const int k0 = std::clamp ((int) q, 1, h - 1);
    const int k1 = std::max (std::min ((int) f, h - 1), k0);
    float largest = 0.0f;
    double harmonic = 0.0;
    for (int k = k0; k <= k1; ++k)
    {
        largest = std::max (largest, x[(size_t) k] * x[(size_t) k]);
        // Sums the harmonic number of the bin count; e.g. 3 bins give 1 + 1/2 + 1/3 = 1.83, which
        // divides the peak power.
        harmonic += 1.0 / (k - k0 + 1);
    }
    return (float) (largest / std::max (1.0, harmonic));
}
}  // namespace

namespace
{
// For example, i = 210 of n = 420 gives 10 x 2400^0.5, about 490 Hz.
double columnEdgeHz (int i, int n) { return columnsLowHz * std::pow (columnsRatio, (double) i / n); }

// The edges of the 420 and 1680 columns, worked out once: the curves ask for thousands a frame.
template <int n>
const std::array<double, n + 1>& columnEdges()
{
    // A function-local static, built on the first call for each n and reused afterwards.
    static const auto edges = []
    {
        std::array<double, n + 1> e {};
        for (int i = 0; i <= n; ++i)
            e[(size_t) i] = columnEdgeHz (i, n);
        return e;
    }();
    return edges;
}
}  // namespace

double logColumnLowHz (int i, int n)
{
    // Only 420 and 1680 columns have tables; any other n, or an i outside 0..n, is computed
    // directly.
    if (i >= 0 && i <= n && n == 420)
        return columnEdges<420>()[(size_t) i];
    if (i >= 0 && i <= n && n == 1680)
        return columnEdges<1680>()[(size_t) i];
    return columnEdgeHz (i, n);
}

// The high edge of column i is the low edge of column i + 1, so the columns tile without gaps.
double logColumnHighHz (int i, int n) { return logColumnLowHz (i + 1, n); }

void mapSpectrumTo420Columns (const float* curve, int binCount, float binWidthHz, float* out, bool maxOnly)
{
    mapToColumns (curve, binCount, binWidthHz, out, 420, maxOnly);
}

void mapSpectrumTo1680Columns (const float* curve, int binCount, float binWidthHz, float* out, bool maxOnly)
{
    mapToColumns (curve, binCount, binWidthHz, out, 1680, maxOnly);
}

juce::dsp::FFT& sharedFft (int order)
{
    static std::array<std::unique_ptr<juce::dsp::FFT>, 16> table;
    // Orders outside 0..15 are clamped, so order 16 returns the order-15 transform.
    auto& slot = table[(size_t) std::clamp (order, 0, 15)];
    if (slot == nullptr)
        slot = std::make_unique<juce::dsp::FFT> (std::clamp (order, 0, 15));
    return *slot;
}

void analyseColumns (const float* samples, int count, double sampleRate, ColumnAnalysis& state, double now,
                     float fallRate, float riseTime, int fftSize)
{
    // For example, fftSize 5000 becomes 8192 and fftSize 100 becomes 256.
    const int size = juce::nextPowerOfTwo (std::clamp (fftSize, 256, 32768));
    if (samples == nullptr || count < size)
        return;

    magnitudes (samples, count, size, state.mainWindow, state.mainBuffer);
    // When the main transform is already 16384 points or larger, or there are fewer samples than
    // that, the main transform covers every column.
    const bool low = count >= longSize && size < longSize;
    if (low)
        magnitudes (samples, count, longSize, state.lowWindow, state.lowBuffer);

    // At 48 kHz this gives 48000 / 8192 = 5.86 Hz per main bin and 2.93 Hz per low bin.
    const double mainWidth = sampleRate / size, lowWidth = sampleRate / longSize;
    // Divides the power by (size / 4)^2, for example by 2048^2 when size is 8192.
    const auto norm = (float) ((size / 4.0) * (size / 4.0));
    for (int i = 0; i < analysisColumns; ++i)
    {
        const double lo = logColumnLowHz (i, analysisColumns), hi = logColumnHighHz (i, analysisColumns);
        float p = columnPower (state.mainBuffer, mainWidth, size / 2, lo, hi);
        if (low && lo < 400.0)
        {
            const float e = columnPower (state.lowBuffer, lowWidth, longSize / 2, lo, hi);
            // The weight of the low transform is 1 up to 200 Hz and falls linearly per octave to 0
            // at 400 Hz; e.g. lo = 283 Hz gives 1 - log2(1.415), about 0.5.
            const auto u = (float) (lo <= 200.0 ? 1.0 : std::clamp (1.0 - std::log2 (lo / 200.0), 0.0, 1.0));
            p = p * (1.0f - u) + e * u;
        }
        state.power[(size_t) i] = p / norm;
    }

    if (now < 0.0)
        now = juce::Time::getMillisecondCounterHiRes();
    // dt is in seconds and capped at 0.5; it is 0 on the first update and whenever the clock has
    // not moved forward.
    const double dt = state.last > 0.0 && state.last <= now ? std::min (0.5, (now - state.last) / 1000.0) : 0.0;
    state.last = now;
    // For example, dt = 0.016 s with riseTime = 0.1 s gives a rise of 1 - e^-0.16, about 0.15 of
    // the gap per update.
    const auto rise = (float) (riseTime > 0.0f && dt > 0.0 ? 1.0 - std::exp (-dt / riseTime) : 1.0);
    const auto fall = (float) (fallRate * dt);

    const auto& p = state.power;
    for (int i = 0; i < analysisColumns; ++i)
    {
        // A 1-2-1 blur across neighbouring columns, with the edge columns repeated.
        const float s = 0.25f * p[(size_t) std::max (i - 1, 0)] + 0.5f * p[(size_t) i]
            + 0.25f * p[(size_t) std::min (i + 1, analysisColumns - 1)];
        const double lo = logColumnLowHz (i, analysisColumns);
        // Adds 4.5 dB per octave relative to 1 kHz (lo = 2000 Hz gives +4.5, lo = 250 Hz gives
        // -9), then clamps the level to -84 .. 6 dB.
        const auto level = std::clamp (
            (float) (10.0 * std::log10 (std::max ((double) s, 1e-14)) + 4.5 * std::log2 (std::max (lo / 1000.0, 1e-6))),
            -84.0f, 6.0f);
        auto& v = state.values[(size_t) i];
        // The first analysis stands as it is: there is nothing yet to rise or fall from.
        if (! state.valid)
            v = level;
        else
            v = level > v ? v + (level - v) * rise : std::max (v - fall, level);
    }
    // From here on, later calls move the values instead of replacing them.
    state.valid = true;
}
}  // namespace Wembrix::UI

// Short synthetic sources for listening to presets in tests: noise, ringing resonators, plucked
// harmonic notes and hits, mixed as mono or mid/side pairs at 48 kHz.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace Wembrix::Testing
{
constexpr double signalRate = 48000.0;

using Samples = std::vector<float>;

inline Samples whiteNoise (int length, uint32_t seed)
{
    std::mt19937 random (seed);
    std::normal_distribution<float> white (0.0f, 1.0f);
    Samples x ((size_t) length);
    for (auto& v : x)
        v = white (random);
    return x;
}

// A two-pole resonator: rings at hz and dies away by 60 dB in ringMs.
inline Samples resonate (const Samples& x, double hz, double ringMs)
{
    const double r = std::pow (10.0, -3.0 / (ringMs * signalRate / 1000.0));
    const double a1 = 2.0 * r * std::cos (2.0 * std::numbers::pi * hz / signalRate), a2 = -r * r;
    Samples y (x.size());
    double y1 = 0.0, y2 = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double v = (1.0 - r) * x[i] + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = v;
        y[i] = (float) v;
    }
    return y;
}

// One-pole high-pass (a first-order tilt away from the lows).
inline Samples highPass (const Samples& x, double hz)
{
    const double a = std::exp (-2.0 * std::numbers::pi * hz / signalRate);
    Samples y (x.size());
    double low = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        low = (1.0 - a) * x[i] + a * low;
        y[i] = (float) (x[i] - low);
    }
    return y;
}

// Unit impulses every periodMs, for exciting resonators as hits.
inline Samples impulses (int length, double periodMs)
{
    Samples x ((size_t) length, 0.0f);
    const auto step = (size_t) (periodMs * signalRate / 1000.0);
    for (size_t i = 0; i < x.size(); i += step)
        x[i] = 1.0f;
    return x;
}

// Multiplies x by a decay of 60 dB over decayMs after every start a period apart, or, with gate
// set, by a plain on/off gate of decayMs length.
inline Samples everyPeriod (Samples x, double periodMs, double decayMs, bool gate = false)
{
    const auto period = (size_t) (periodMs * signalRate / 1000.0);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) (i % period) / signalRate * 1000.0;
        x[i] *= gate ? (t < decayMs ? 1.0f : 0.0f) : (float) std::pow (10.0, -3.0 * t / decayMs);
    }
    return x;
}

// Plucked notes: harmonics 1..count of each f0 in turn (a new note every noteMs), partial n at
// 1/n amplitude, each note dying away over decayMs.
inline Samples pluckedNotes (int length, const std::vector<double>& f0s, int count, double noteMs, double decayMs)
{
    Samples x ((size_t) length, 0.0f);
    const auto note = (size_t) (noteMs * signalRate / 1000.0);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double f0 = f0s[(i / note) % f0s.size()];
        const double t = (double) (i % note) / signalRate;
        double v = 0.0;
        for (int n = 1; n <= count && n * f0 < 20000.0; ++n)
            v += std::sin (2.0 * std::numbers::pi * n * f0 * t) / n;
        x[i] = (float) (v * std::pow (10.0, -3.0 * t * 1000.0 / decayMs));
    }
    return x;
}

inline double rms (const Samples& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += (double) v * v;
    return std::sqrt (sum / std::max<size_t> (x.size(), 1));
}

// x scaled to an RMS level in dBFS.
inline Samples atLevel (Samples x, double dbfs)
{
    const double gain = std::pow (10.0, dbfs / 20.0) / std::max (rms (x), 1e-12);
    for (auto& v : x)
        v = (float) (v * gain);
    return x;
}

inline Samples sum (std::initializer_list<Samples> parts)
{
    Samples out (parts.begin()->size(), 0.0f);
    for (const auto& part : parts)
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += part[i];
    return out;
}
}  // namespace Wembrix::Testing

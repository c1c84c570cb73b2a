// Shared set-up of the low-bin tests: a prepared engine, the FFT-path gains the frame hands over,
// and the level of one tone in a recorded signal.
#pragma once

#include "engine/HushwardenEngine.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace LowBinTest
{
using Wembrix::DSP::HushwardenEngine;

inline std::unique_ptr<HushwardenEngine> preparedEngine (double rate = 48000.0)
{
    auto e = std::make_unique<HushwardenEngine>();
    e->prepare (rate);
    return e;
}

// Linear FFT-path gains: 0 dB below firstCutBin, cutDb from there on, and the hand-over bins
// just below the top sliding bin 2 dB shallower, as the frame leaves them.
inline std::vector<float> frameGains (const HushwardenEngine& e, float cutDb, int firstCutBin)
{
    std::vector<float> gains ((size_t) e.binCount, 1.0f);
    for (int k = firstCutBin; k < e.binCount; ++k)
    {
        const bool handOver = k <= e.slidingTopBin;
        gains[(size_t) k] = std::pow (10.0f, (handOver ? std::min (cutDb + 2.0f, 0.0f) : cutDb) / 20.0f);
    }
    return gains;
}

// Amplitude of the component at hz in signal[start .. start + count).
inline double toneAmplitude (const std::vector<double>& signal, size_t start, size_t count, double hz, double rate)
{
    double c = 0.0, s = 0.0;
    for (size_t i = start; i < start + count; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * hz * (double) i / rate;
        c += signal[i] * std::cos (phase);
        s += signal[i] * std::sin (phase);
    }
    return 2.0 * std::sqrt (c * c + s * s) / (double) count;
}

inline double toDb (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1e-12)); }
}  // namespace LowBinTest

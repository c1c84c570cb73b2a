// Test helpers for the engine through the real processor: steady spectra measured with the
// engine's own frame, and levels of sines and bands in input and output.
#pragma once

#include "engine/AlignedBuffer.h"
#include "engine/RealFft.h"
#include "shell/HushwardenProcessor.h"
#include "support/ProcessorProbe.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Wembrix::Testing
{
// Mean power per bin of an 1024-sample Hann frame zero-padded to 2048 points, as the engine's
// hop measures at 48 kHz, over frames hopping by 256 from `from` to `to`.
inline std::vector<double> frameSpectrum (const float* x, int from, int to)
{
    constexpr int frame = 1024, size = 2048;
    DSP::RealFft fft;
    fft.prepare (11);
    DSP::AlignedFloats work ((size_t) size + 2, 0.0f);
    std::vector<double> power (size / 2 + 1, 0.0);
    int count = 0;
    for (int start = from; start + frame <= to; start += 256, ++count)
    {
        std::fill (work.begin(), work.end(), 0.0f);
        for (int i = 0; i < frame; ++i)
            work[(size_t) i] =
                x[start + i] * (0.5f - 0.5f * std::cos (2.0f * std::numbers::pi_v<float> * (float) i / frame));
        fft.forward (work.data(), work.data());
        for (int k = 0; k <= size / 2; ++k)
            power[(size_t) k] += (double) work[(size_t) (2 * k)] * work[(size_t) (2 * k)]
                + (double) work[(size_t) (2 * k + 1)] * work[(size_t) (2 * k + 1)];
    }
    for (auto& v : power)
        v /= std::max (count, 1);
    return power;
}

// Level in dB of the summed power of bins lo..hi.
inline double bandDb (const std::vector<double>& power, int lo, int hi)
{
    double sum = 0.0;
    for (int k = lo; k <= hi; ++k)
        sum += power[(size_t) k];
    return 10.0 * std::log10 (sum + 1e-30);
}

// Amplitude of the component at hz over x[from..to) (a least-squares fit of a sine and cosine).
inline double sineAmplitude (const float* x, int from, int to, double hz, double rate = 48000.0)
{
    double c = 0.0, s = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * hz * i / rate;
        c += x[i] * std::cos (phase);
        s += x[i] * std::sin (phase);
    }
    return 2.0 * std::sqrt (c * c + s * s) / (to - from);
}

inline juce::AudioBuffer<float> stereoOf (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> b (2, (int) left.size());
    std::copy (left.begin(), left.end(), b.getWritePointer (0));
    std::copy (right.begin(), right.end(), b.getWritePointer (1));
    return b;
}
}  // namespace Wembrix::Testing

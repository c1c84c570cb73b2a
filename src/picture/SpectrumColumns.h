// The editor's spectrum columns: a per-bin curve mapped onto logarithmic columns from 10 Hz to
// 24 kHz (420 for DOME, 1680 for NEEDLE), taking the largest bin where a column spans bins and
// interpolating where it is narrower than one; and the 420-column spectrum straight from a block
// of samples, with a longer transform for the low end, a tilt of 4.5 dB per octave about 1 kHz and
// time smoothing. Message thread; the analysis keeps its buffers, so repeated calls never allocate.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace Wembrix::UI
{
// Column i of n spans 10 x 2400^(i / n) Hz to 10 x 2400^((i + 1) / n) Hz.
double logColumnLowHz (int i, int n);
double logColumnHighHz (int i, int n);

// Fills out (420 or 1680 values) from curve (binCount values, bins binWidthHz apart; bin 0 and
// bins beyond 1 .. 1024 are never read): the largest value of the bins inside a column (never
// below 0) where the column is at least a bin wide or maxOnly is set, else a monotone cubic between
// the bins around the column's geometric centre.
void mapSpectrumTo420Columns (const float* curve, int binCount, float binWidthHz, float* out, bool maxOnly);
void mapSpectrumTo1680Columns (const float* curve, int binCount, float binWidthHz, float* out, bool maxOnly);

// The shared transform of 2^order points (order 0..15), made on first use and kept for the process.
juce::dsp::FFT& sharedFft (int order);

// The 420 column values of analyseColumns with their time and the buffers its transforms use.
struct ColumnAnalysis
{
    std::array<float, 420> values {};  // dB
    double last = 0.0;  // ms of the last update; 0 or less before the first
    bool valid = false;

    // Kept between calls: the transform buffers and windows of the main and the low transform.
    std::vector<float> mainBuffer, lowBuffer, mainWindow, lowWindow;
    std::array<float, 420> power {};
};

// Updates state from the newest samples (count of them): nothing when samples is null or count is
// below the transform size (fftSize clamped to 256 .. 32768, rounded up to a power of two). Rising
// columns follow with the time constant riseTime (s; 0: at once), falling ones fall at fallRate dB/s.
// now: ms (negative: the high-resolution counter now).
void analyseColumns (const float* samples, int count, double sampleRate, ColumnAnalysis& state, double now,
                     float fallRate, float riseTime, int fftSize);
}  // namespace Wembrix::UI

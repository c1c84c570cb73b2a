// The two moving curves of the picture: the analysis spectrum (420 log columns, from the engine's
// analysis history) and the cut curve (1680 log columns: how deep the engine cuts after MIX). Each
// paint builds their targets and moves them toward them: a rise with a time constant, a fall at a
// fixed rate (both from the view speed), a peak hold falling 14 dB/s, a snap when close and a
// 110 ms fade when the cut stops being shown. Message thread; buffers are sized once.
#pragma once

#include "picture/PictureField.h"
#include "picture/SpectrumColumns.h"

#include <array>
#include <vector>

namespace Wembrix::UI
{
class PictureSource;

// Speed 0 SLOW, 1 MED, 2 FAST, 3 RAW.
struct Ballistics
{
    float fallStep = 0.0f;  // dB per paint
    float rise = 1.0f;  // 1 - e^(-dt / tau), 1 for tau 0 or dt 0
    float peakFall = 0.0f;  // 14 dB/s
    float preRise = 1.0f;  // the cut's first stage: tau x 0.35

    static Ballistics make (double dt, int speed);
};

// A binomial window of 2 n + 1 taps (n clamped to 1..8, edges repeated) over src, after a running
// maximum over the same reach when widen is set.
void smoothCurve (const float* src, float* dst, int n, bool widen);

class AnalysisSpectrum
{
public:
    static constexpr float floorDb = -84.0f;
    static constexpr int historySize = 16384;

    AnalysisSpectrum();

    // One paint that is not frozen; returns whether the curve moved (always while fresh).
    // estimate: the editor's data-interval estimate, fed by this clock.
    bool update (PictureSource& source, double now, double dt, const Ballistics& b, double& estimate, bool needle);

    // Some column of the displayed curve stands above -66 dB.
    bool anyAbove (float dB) const;

    std::array<float, levelColumns> target {}, smooth {}, peak {};
    bool targetPresent = false;
    bool ready = false;  // an analysis has arrived (for the analysis layer)
    int32_t lastCounter = 0;
    double changeTime = 0.0;

private:
    std::vector<float> history;  // sized on first use
    ColumnAnalysis columns;
    std::array<float, levelColumns> raw {};
};

class CutCurve
{
public:
    static constexpr double fadeMs = 110.0;

    // One paint that is not frozen; returns whether the curve moved. gains: 1025 per-bin gains.
    bool update (const float* gains, float binHz, float mix, bool hidden, double now, const Ballistics& b, bool needle);

    // Every motion ends at once: the hidden cut's fade, the rise and fall toward the target and
    // the peak hold.
    void snap();
    bool fading() const { return hidden && fade > 0.0f; }

    std::array<float, cutColumns> stage1 {}, display {}, peak {}, fadeCopy {};
    bool initialised = false;
    bool hidden = false;
    double hiddenTime = 0.0;
    float fade = 1.0f;

private:
    std::vector<float> effective;  // 1025 cuts after MIX, sized on first use
    std::array<float, cutColumns> target {};
    std::array<float, levelColumns> coarse {}, coarseSmooth {};
};
}  // namespace Wembrix::UI

// The analysis spectrum and the cut curve of the picture.
#include "picture/SpectrumCurves.h"

#include "picture/FrameInterval.h"
#include "picture/PictureSource.h"
#include "shell/ValueMappings.h"

#include <algorithm>
#include <cmath>

namespace Wembrix::UI
{
namespace
{
struct SpeedRow
{
    float fallRate;  // dB/s
    float tau;  // s
};
// One row per view speed 0..3; tau 0 makes the rise immediate.
constexpr SpeedRow speeds[] = { { 8.0f, 0.18f }, { 16.0f, 0.12f }, { 64.0f, 0.04f }, { 260.0f, 0.0f } };

// Within 0.05 dB a curve jumps onto its target and no longer counts as moving.
constexpr float snapDb = 0.05f;
constexpr float peakAwakeDb = 0.1f;

// Data stays fresh for the larger of 60 and 2.5 x estimate; e.g. an estimate of 40 gives 100.
float staleLimit (double estimate) { return (float) std::max (60.0, 2.5 * estimate); }

// For example, dt = 0.016 s and tau = 0.12 s give 1 - e^-0.133, about 0.125.
float riseFor (double dt, double tau) { return tau > 0.0 && dt > 0.0 ? (float) (1.0 - std::exp (-dt / tau)) : 1.0f; }
}  // namespace

Ballistics Ballistics::make (double dt, int speed)
{
    const auto& row = speeds[std::clamp (speed, 0, 3)];
    Ballistics b;
    // dt is in seconds; at speed 1 with dt = 0.016 s, fallStep is 0.256 dB and peakFall is 0.224
    // dB.
    b.fallStep = (float) (dt * row.fallRate);
    b.rise = riseFor (dt, row.tau);
    b.peakFall = (float) (14.0 * dt);
    b.preRise = riseFor (dt, 0.35 * row.tau);
    return b;
}

void smoothCurve (const float* src, float* dst, int n, bool widen)
{
    constexpr int size = levelColumns;
    // The reach is clamped to 1..8, so 2w + 1 never exceeds the 17 taps.
    const int w = std::clamp (n, 1, 8);
    const auto at = [] (const float* v, int i) { return v[std::clamp (i, 0, size - 1)]; };
    std::array<float, size> a;
    for (int i = 0; i < size; ++i)
    {
        float m = src[i];
        // With widen, a running maximum over ±w comes first, so a narrow peak keeps its height
        // through the blur.
        if (widen)
            for (int k = -w; k <= w; ++k)
                m = std::max (m, at (src, i + k));
        a[(size_t) i] = m;
    }
    // Binomial weights C (2w, k) / 2^(2w).
    std::array<float, 17> taps {};
    taps[0] = 1.0f;
    // Pascal's triangle built in place; k runs downward so each sum still reads the previous row.
    // For w = 1 the taps are 1, 2, 1.
    for (int row = 1; row <= 2 * w; ++row)
        for (int k = row; k > 0; --k)
            taps[(size_t) k] += taps[(size_t) k - 1];
    // 2^-2w is the sum of the taps; for w = 1 this gives the weights 0.25, 0.5 and 0.25.
    const float norm = std::ldexp (1.0f, -2 * w);
    for (int i = 0; i < size; ++i)
    {
        float sum = 0.0f;
        for (int k = 0; k <= 2 * w; ++k)
            sum += at (a.data(), i - w + k) * taps[(size_t) k];
        dst[i] = sum * norm;
    }
}

AnalysisSpectrum::AnalysisSpectrum()
{
    // The curves start on the floor: a picture that opens rises to the sound instead of falling
    // from 0 dB through the whole display.
    target.fill (floorDb);
    smooth.fill (floorDb);
    peak.fill (floorDb);
}

bool AnalysisSpectrum::update (PictureSource& source, double now, double dt, const Ballistics& b, double& estimate,
                               bool needle)
{
    // Without an engine the counter reads 0, so losing the engine counts as a change once.
    const int32_t counter = source.hasEngine() ? source.analysisHistoryCount() : 0;
    const bool changed = counter != lastCounter;
    if (changed)
    {
        // The interval is measured from the previous change, so the estimate is fed before
        // changeTime moves on.
        Hushwarden::trackFrameInterval (estimate, changeTime, now);
        changeTime = now;
    }
    const bool fresh = now - changeTime < staleLimit (estimate);
    lastCounter = counter;

    bool moving = changed;
    bool decay = false;
    if (changed)
    {
        if (history.size() != (size_t) historySize)
            history.resize ((size_t) historySize);
        // If the copy fails, the previous target stays in place.
        if (source.hasEngine() && source.copyAnalysisHistory (history.data(), historySize))
        {
            const double rate = source.sampleRate() > 0.0 ? source.sampleRate() : 48000.0;
            // A huge fall rate and zero rise time make the stored values follow each new analysis,
            // leaving all the motion to the ballistics below.
            analyseColumns (history.data(), historySize, rate, columns, now, 1000000.0f, 0.0f, 8192);
            targetPresent = true;
            raw = columns.values;
            // The 420-column view is widened and blurred with reach 2; the needle view keeps the
            // raw columns.
            if (! needle)
                smoothCurve (columns.values.data(), raw.data(), 2, true);
            for (size_t i = 0; i < raw.size(); ++i)
                target[i] = std::max (floorDb, raw[i] + 6.8f);
        }
    }
    else
        decay = ! fresh && dt > 0.0;

    if (targetPresent || decay)
        for (size_t i = 0; i < smooth.size(); ++i)
        {
            const float t = decay ? floorDb : target[i];
            float& p = peak[i];
            // The peak follows any rise at once and otherwise falls by peakFall, never below the
            // target.
            p = t >= p ? t : std::max (t, p - b.peakFall);
            float& s = smooth[i];
            s = t > s ? s + b.rise * (t - s) : std::max (t, s - b.fallStep);
            if (std::abs (s - t) <= snapDb)
                s = t;
            // While decaying, the curve keeps moving until the peak reaches floorDb + 0.1 dB;
            // otherwise until the peak is within 0.1 dB of the target.
            moving = moving || std::abs (s - t) > snapDb || (decay ? p > floorDb + peakAwakeDb : p > t + peakAwakeDb);
        }
    if (targetPresent)
        ready = true;
    // Returns true throughout the fresh period, even when every column has settled.
    return moving || fresh;
}

bool AnalysisSpectrum::anyAbove (float dB) const
{
    return std::any_of (smooth.begin(), smooth.end(), [dB] (float v) { return v > dB; });
}

bool CutCurve::update (const float* gains, float binHz, float mix, bool hide, double now, const Ballistics& b,
                       bool needle)
{
    // Zeroes the arrays on the first call, because this object has no constructor.
    if (! initialised)
    {
        display.fill (0.0f);
        peak.fill (0.0f);
        stage1.fill (0.0f);
        initialised = true;
    }
    bool moved = false;
    // On the change to hidden, records the start time and freezes the shown curve, which then
    // fades out.
    if (hide && ! hidden)
    {
        hiddenTime = now;
        fadeCopy = display;
    }
    hidden = hide;
    if (hidden)
    {
        // The fade goes from 1 to 0 over fadeMs along ease(2); the curve counts as moved while the
        // fade is above 0.
        fade = 1.0f - DSP::ease (2, std::clamp ((now - hiddenTime) / fadeMs, 0.0, 1.0));
        moved = fade > 0.0f;
    }
    else
        fade = 1.0f;

    // The target stays all 0 while the cut is hidden or no gains are given.
    target.fill (0.0f);
    if (! hidden && gains != nullptr && binHz > 0.0f)
    {
        if (effective.size() != (size_t) displayBins)
            effective.resize ((size_t) displayBins);
        const float m = std::min (1.0f, mix);
        // Bin 0 is never read by the column mapping.
        effective[0] = 0.0f;
        for (int k = 1; k < displayBins; ++k)
            effective[(size_t) k] = cutAfterMix (gains[k], m);
        if (needle)
            mapSpectrumTo1680Columns (effective.data(), displayBins, binHz, target.data(), false);
        else
        {
            mapSpectrumTo420Columns (effective.data(), displayBins, binHz, coarse.data(), false);
            smoothCurve (coarse.data(), coarseSmooth.data(), 3, true);
            for (int i = 0; i < cutColumns; ++i)
            {
                // Each coarse column is spread over four cut columns; e.g. i = 6 blends coarse
                // columns 1 and 2 at 2/4, and the last index is clamped.
                const float a = coarseSmooth[(size_t) (i / 4)];
                const float c = coarseSmooth[(size_t) std::min (i / 4 + 1, levelColumns - 1)];
                target[(size_t) i] = a + (float) (i % 4) / 4.0f * (c - a);
            }
        }
    }

    for (size_t i = 0; i < target.size(); ++i)
    {
        const float t = target[i];
        float& s1 = stage1[i];
        // The first stage chases the target exponentially in both directions (jumping to it when
        // hidden); the display then chases the first stage with rise and fallStep.
        s1 = hidden ? t : s1 + b.preRise * (t - s1);
        if (std::abs (s1 - t) <= snapDb)
            s1 = t;
        moved = moved || std::abs (s1 - t) > snapDb;

        float& d = display[i];
        if (hidden)
            d = fade > 0.0f ? fade * fadeCopy[i] : 0.0f;
        else
        {
            d = s1 > d ? d + b.rise * (s1 - d) : std::max (s1, d - b.fallStep);
            if (std::abs (d - s1) <= snapDb)
                d = s1;
        }
        float& p = peak[i];
        // The peak hold tracks the target itself, not the displayed curve.
        p = t >= p ? t : std::max (t, p - b.peakFall);
        moved = moved || std::abs (d - s1) > snapDb || p > s1 + peakAwakeDb;
    }
    return moved;
}

void CutCurve::snap()
{
    if (hidden)
    {
        fade = 0.0f;
        // A far-past start time keeps the fade at 0 on later updates while the cut stays hidden.
        hiddenTime = -1.0e12;
        target.fill (0.0f);
    }
    // All three stages and the peak land on the target, so the next update starts with nothing in
    // motion.
    stage1 = target;
    display = target;
    peak = target;
}

}  // namespace Wembrix::UI

// Paint statistics, trace lines and the visibility line.
#include "services/PaintStatistics.h"

#include "services/PlainNumbers.h"

#include <algorithm>

namespace Wembrix::Hushwarden
{
namespace
{
// The paint budget and the inferred frame interval when neither a display rate above 1 Hz nor a
// positive frame interval from the editor is known.
constexpr double fallbackFrameMs = 8.33;

// Wraps the locale-free fixed-point text, so trace and summary lines always use a point for
// decimals, whatever C locale the host has set.
juce::String fixed (double value, int decimals) { return juce::String (fixedText (value, decimals)); }
}  // namespace

// Only a reference is kept, so the diagnostics object must outlive these statistics.
PaintStatistics::PaintStatistics (PaintDiagnostics& s) : shared (s) {}

double PaintStatistics::budgetMs (double frameIntervalMs) const
{
    // A rate of 1 Hz or less counts as unknown and falls through; for example, 60 Hz gives 1000 /
    // 60 ≈ 16.67 ms.
    if (shared.displayRate() > 1.0)
        return 1000.0 / shared.displayRate();
    return frameIntervalMs > 0.0 ? frameIntervalMs : fallbackFrameMs;
}

void PaintStatistics::logPaintStats (double nowMs, double paintMs, const PaintReport& report, PaintTallies& tallies,
                                     Standalone::HostWriteStats& hostWrites)
{
    // Called first, so the display rate and the switches read below come after the refresh for
    // this paint's time and bounds.
    shared.refresh (nowMs, report.screenBounds);

    const double budget = budgetMs (report.frameIntervalMs);
    // The first paint has nothing before it, so its gap is 0 and it adds to no gap tally.
    const double gap = painted ? nowMs - lastPaintMs : 0.0;

    lastCost = paintMs;
    // Exponential smoothing seeded by the first paint; a smoothed cost of 0, also when set to 0
    // from outside, reseeds with the latest paint. For example, 4 ms before and 14 ms now give
    // 0.9·4 + 0.1·14 = 5 ms.
    smoothedCost = smoothedCost > 0.0 ? 0.9 * smoothedCost + 0.1 * paintMs : paintMs;
    paintSum += paintMs;
    paintMax = std::max (paintMax, paintMs);

    if (painted)
    {
        ++gaps;
        gapSum += gap;
        gapMax = std::max (gapMax, gap);
        // With a 16.67 ms budget, a 20 ms gap counts as 1x, 35 ms as 2x, and 50 ms as neither,
        // though it still enters the mean and the max.
        if (gap < 1.5 * budget)
            ++gaps1x;
        else if (gap < 2.5 * budget)
            ++gaps2x;
    }
    if (paintMs > budget)
        ++overBudget;
    // These two survive resetSummary, so the first gap after a summary still measures from the
    // paint before it.
    lastPaintMs = nowMs;
    painted = true;

    // One CRLF-ended line per paint: time, duration, gap, divider and engaged as 1 or 0.
    if (shared.traceOn())
        shared.appendTrace (fixed (nowMs, 3) + "," + fixed (paintMs, 3) + "," + fixed (gap, 3) + ","
                            + juce::String (report.divider) + "," + (report.engaged ? "1" : "0") + "\r\n");

    // Counts this paint; only the 120th goes on, and resetSummary then starts the next window at
    // 0.
    if (++paints < paintsPerSummary)
        return;

    // Host writes and drag events are cleared only when a summary is written, so with statistics
    // off they keep growing. The legacy counts and this object's window figures are reset every
    // 120 paints either way.
    if (shared.statisticsOn())
    {
        // Built before anything is reset, since it reads the tallies, the host writes and the
        // window figures.
        const auto text = summary (report, tallies, hostWrites);
        hostWrites = {};
        tallies.dragEvents = 0;
        shared.appendPaintLog (text);
    }
    tallies.legacy1x = tallies.legacy2x = 0;
    resetSummary();
}

juce::String PaintStatistics::summary (const PaintReport& report, const PaintTallies& tallies,
                                       const Standalone::HostWriteStats& hostWrites) const
{
    const double rate = shared.displayRate();
    // Unlike budgetMs, this ignores the display rate and shows only what the editor measured, or
    // the fallback.
    const double inferred = report.frameIntervalMs > 0.0 ? report.frameIntervalMs : fallbackFrameMs;
    const auto n = juce::String (paints);
    const auto& b = report.screenBounds;

    juce::String text;
    // paints is at least 120 here, so the paint mean needs no guard; the gap count is clamped to 1
    // so that a window without gaps gives a mean of 0.
    text << "[WEM_HUSH_PAINT] n=" << n << " paint mean " << fixed (paintSum / paints, 2) << " max "
         << fixed (paintMax, 2) << " ms | gap mean " << fixed (gapSum / std::max (gaps, 1), 2) << " max "
         << fixed (gapMax, 2) << " ms | display " << fixed (rate, 1) << " Hz ("
         << fixed (budgetMs (report.frameIntervalMs), 2) << " ms) vblank-inferred " << fixed (inferred, 2)
         << " ms | over budget " << overBudget << " | div " << report.divider << " | engaged "
         << (report.engaged ? 1 : 0) << " | metal 0 | 1x " << gaps1x << " 2x " << gaps2x << " (vs display) | legacy 1x "
         << tallies.legacy1x << " 2x " << tallies.legacy2x << " (vs inferred)\r\n";
    text << "[WEM_HUSH_GOV]  win " << b.getX() << "," << b.getY() << " " << b.getWidth() << "x" << b.getHeight()
         << " | display " << fixed (rate, 1) << " Hz | peers " << std::max (report.visibleEditors, 1) << "\r\n";
    text << "[WEM_HUSH_HAND] drag events " << tallies.dragEvents << " | grip " << report.dragKind << " | host writes "
         << hostWrites.count << ", " << fixed (hostWrites.totalMs, 3) << " ms in all, worst "
         << fixed (hostWrites.maxMs, 3) << " ms | presenter shown 0 skipped 0\r\n";
    return text;
}

// Leaves lastCost, smoothedCost, lastPaintMs and painted as they are, so smoothing and gap timing
// carry across windows.
void PaintStatistics::resetSummary()
{
    paints = gaps = 0;
    paintSum = paintMax = gapSum = gapMax = 0.0;
    gaps1x = gaps2x = overBudget = 0;
}

void PaintStatistics::logVisibilityChange (double nowMs, bool shown, juce::Rectangle<int> b, int32_t visibleEditors)
{
    // Refreshes with the new bounds even when statistics are off, as logPaintStats does.
    shared.refresh (nowMs, b);
    if (! shared.statisticsOn())
        return;
    juce::String line;
    line << "[WEM_HUSH_WIN]  " << (shown ? "shown: frames again" : "hidden: two frames a second until it shows")
         << " | win " << b.getX() << "," << b.getY() << " " << b.getWidth() << "x" << b.getHeight()
         << " | showing editors " << visibleEditors << "\r\n";
    shared.appendPaintLog (line);
}
}  // namespace Wembrix::Hushwarden

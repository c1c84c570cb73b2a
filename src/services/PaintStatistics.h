// Paint statistics of one editor: after every paint the editor hands over how long it took; this
// keeps the paint cost its frame divider reads, appends a trace line per paint while the trace is
// switched on, and every 120 paints appends a three-line summary to the paint log while the
// statistics are switched on. Message thread only; times are the editor's clock in ms.
#pragma once

#include "services/PaintDiagnostics.h"
#include "shell/WorkBandHandover.h"

#include <cstdint>

namespace Wembrix::Hushwarden
{
// What the editor knows about itself at the end of a paint.
struct PaintReport
{
    double frameIntervalMs = 0.0;  // measured from the display callbacks; 0 or less: not yet
    int32_t divider = 1;  // the frame divider
    bool engaged = false;  // whether the paint throttling is engaged
    int32_t dragKind = 0;  // the current drag kind (0 none)
    juce::Rectangle<int> screenBounds;  // the editor on the screen
    int32_t visibleEditors = 0;  // the process-wide count of visible editors
};

// Counts the editor keeps and the summary reads and resets.
struct PaintTallies
{
    int32_t dragEvents = 0;  // drag events since the last summary (reset when a summary is written)
    int32_t legacy1x = 0, legacy2x = 0;  // frame-tick gaps within 1.5 and 2.5 frame intervals
};

class PaintStatistics
{
public:
    static constexpr int paintsPerSummary = 120;

    explicit PaintStatistics (PaintDiagnostics& shared = PaintDiagnostics::process());

    // After every paint: now and the paint's duration in ms. hostWrites are the processor's timed
    // host writes, reset with each written summary.
    void logPaintStats (double nowMs, double paintMs, const PaintReport& report, PaintTallies& tallies,
                        Standalone::HostWriteStats& hostWrites);

    // When the editor is shown or hidden: appends a "[WEM_HUSH_WIN]" line to the paint log while the
    // statistics are switched on; visibleEditors is the count after the change.
    void logVisibilityChange (double nowMs, bool shown, juce::Rectangle<int> screenBounds, int32_t visibleEditors);

    // The last paint's duration and the smoothed cost (first paint's duration, then 0.9 previous
    // + 0.1 latest); the divider reads both, and a successful probe replaces the smoothed cost.
    double lastPaintCostMs() const noexcept { return lastCost; }
    double smoothedPaintCostMs() const noexcept { return smoothedCost; }
    void setSmoothedPaintCostMs (double ms) noexcept { smoothedCost = ms; }

    // The paint budget: one display refresh, else the editor's frame interval, else 8.33 ms.
    double budgetMs (double frameIntervalMs) const;

private:
    PaintDiagnostics& shared;

    double lastCost = 0.0, smoothedCost = 0.0;
    double lastPaintMs = 0.0;
    bool painted = false;

    // Per summary.
    int32_t paints = 0, gaps = 0;
    double paintSum = 0.0, paintMax = 0.0, gapSum = 0.0, gapMax = 0.0;
    int32_t gaps1x = 0, gaps2x = 0, overBudget = 0;

    juce::String summary (const PaintReport& report, const PaintTallies& tallies,
                          const Standalone::HostWriteStats& hostWrites) const;
    void resetSummary();
};
}  // namespace Wembrix::Hushwarden

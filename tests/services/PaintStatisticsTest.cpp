// Paint statistics and trace logs, driven with made-up times: the switches and when they are looked
// at, the budget and gap classes, the summary lines and what they reset, the trace and its cap.
#include "services/PaintStatistics.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Wembrix;
using namespace Wembrix::Hushwarden;

// A named namespace: the tests' classes derive from the fixture, and GCC warns when a base of theirs
// has no linkage (this file may be compiled within a batch of sources).
namespace PaintStatisticsTests
{
class PaintStats : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("paint-home", "");
        ASSERT_TRUE (home.createDirectory());
    }
    void TearDown() override
    {
        Wembrix::Testing::removeEnvironmentVariable ("WEM_PAINT_STATS");
        home.deleteRecursively();
    }

    PaintDiagnostics::Sources sources()
    {
        auto s = PaintDiagnostics::systemSources();
        s.home = [this] { return home; };
        s.displayRate = [this] (juce::Rectangle<int>) { return displayHz; };
        return s;
    }

    void switchOn (const char* file) { ASSERT_TRUE (home.getChildFile (file).create().wasOk()); }

    // Paints at the given gaps after a first paint at `start`; every paint takes paintMs.
    void paintAt (PaintStatistics& stats, double t, double paintMs = 2.0)
    {
        stats.logPaintStats (t, paintMs, report, tallies, hostWrites);
    }

    juce::StringArray paintLog (PaintDiagnostics& shared) const
    {
        juce::StringArray lines;
        lines.addTokens (shared.paintLogFile().loadFileAsString(), "\n", {});
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File home;
    double displayHz = 60.0;
    PaintReport report;
    PaintTallies tallies;
    Standalone::HostWriteStats hostWrites;
};
}  // namespace PaintStatisticsTests

using PaintStatisticsTests::PaintStats;

TEST_F (PaintStats, AnEmptyEnvironmentValueSwitchesTheStatisticsOn)
{
    PaintDiagnostics shared (sources());
    shared.refresh (0.0, {});
    EXPECT_FALSE (shared.statisticsOn());
    EXPECT_FALSE (shared.traceOn());

    Wembrix::Testing::setEnvironmentVariable ("WEM_PAINT_STATS", "");
    shared.refresh (500.0, {});
    EXPECT_FALSE (shared.statisticsOn());  // looked at no more than once a second
    shared.refresh (1000.5, {});
    EXPECT_TRUE (shared.statisticsOn());
    EXPECT_FALSE (shared.traceOn());
}

TEST_F (PaintStats, FirstSummaryCountsEveryPaintButOneGapFewer)
{
    PaintDiagnostics shared (sources());
    switchOn (".wembrix-paint-stats");
    PaintStatistics stats (shared);
    report.screenBounds = { 10, 20, 1200, 786 };
    report.visibleEditors = 1;
    report.dragKind = 2;
    tallies = { 7, 3, 1 };
    hostWrites = { 4, 1.5, 0.75 };

    // Gaps of 16 ms, except one of 30 ms (2x at 60 Hz); the 50th paint takes 20 ms (over budget).
    double t = 1000.0;
    for (int i = 0; i < 120; ++i)
    {
        t += i == 0 ? 0.0 : (i == 60 ? 30.0 : 16.0);
        paintAt (stats, t, i == 49 ? 20.0 : 2.0);
    }

    const auto lines = paintLog (shared);
    ASSERT_EQ (lines.size(), 3);
    // 118 gaps of 16 and one of 30 over 119 gaps: 16.12 (a division by 120 would give 15.98).
    EXPECT_EQ (lines[0],
               "[WEM_HUSH_PAINT] n=120 paint mean 2.15 max 20.00 ms | gap mean 16.12 max 30.00 ms | "
               "display 60.0 Hz (16.67 ms) vblank-inferred 8.33 ms | over budget 1 | div 1 | engaged 0 | "
               "metal 0 | 1x 118 2x 1 (vs display) | legacy 1x 3 2x 1 (vs inferred)\r");
    EXPECT_EQ (lines[1], "[WEM_HUSH_GOV]  win 10,20 1200x786 | display 60.0 Hz | peers 1\r");
    EXPECT_EQ (lines[2],
               "[WEM_HUSH_HAND] drag events 7 | grip 2 | host writes 4, 1.500 ms in all, worst 0.750 ms | "
               "presenter shown 0 skipped 0\r");

    // The summary reset what it reported.
    EXPECT_EQ (tallies.dragEvents, 0);
    EXPECT_EQ (tallies.legacy1x, 0);
    EXPECT_EQ (tallies.legacy2x, 0);
    EXPECT_EQ (hostWrites.count, 0);
    EXPECT_EQ (hostWrites.totalMs, 0.0);
    EXPECT_EQ (hostWrites.maxMs, 0.0);

    // The next summary has 120 gaps, one of them across the summary, and divides by 120.
    for (int i = 0; i < 120; ++i)
        paintAt (stats, t += (i == 0 ? 40.0 : 16.0));
    const auto next = paintLog (shared);
    ASSERT_EQ (next.size(), 6);
    EXPECT_TRUE (
        next[3].startsWith ("[WEM_HUSH_PAINT] n=120 paint mean 2.00 max 2.00 ms | gap mean 16.20 max 40.00 ms"))
        << next[3];
    EXPECT_TRUE (next[3].contains ("| 1x 119 2x 1 (vs display) | legacy 1x 0 2x 0"));
}

TEST_F (PaintStats, GapsCountAgainstTheBudget)
{
    const struct
    {
        double hz, frameInterval, gap;
        const char* budget;
        int oneX, twoX;
    } cases[] = {
        { 60.0, 0.0, 24.0, "(16.67 ms)", 1, 0 },
        { 60.0, 0.0, 40.0, "(16.67 ms)", 0, 1 },
        { 60.0, 0.0, 42.0, "(16.67 ms)", 0, 0 },
        { 60.0, 12.0, 42.0, "(16.67 ms)", 0, 0 },  // a known display rate wins over the frame interval
        { 0.0, 20.0, 29.0, "(20.00 ms)", 1, 0 },  // no display rate: the editor's frame interval
        { 1.0, 20.0, 31.0, "(20.00 ms)", 0, 1 },  // 1 Hz and below count as unknown
        { 0.0, 0.0, 12.0, "(8.33 ms)", 1, 0 },  // neither: 8.33 ms
        { 0.0, 0.0, 20.9, "(8.33 ms)", 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz, interval " + juce::String (c.frameInterval) + ", gap "
                      + juce::String (c.gap));
        home.getChildFile ("wembrix-hush-paint-" + processIdText() + ".log").deleteFile();
        displayHz = c.hz;
        report.frameIntervalMs = c.frameInterval;
        PaintDiagnostics shared (sources());
        switchOn (".wembrix-paint-stats");
        PaintStatistics stats (shared);

        // One gap under test, the other 118 far beyond any class.
        double t = 0.0;
        paintAt (stats, t);
        paintAt (stats, t += c.gap);
        for (int i = 2; i < 120; ++i)
            paintAt (stats, t += 100.0);

        const auto line = paintLog (shared)[0];
        EXPECT_TRUE (line.contains (c.budget)) << line;
        EXPECT_TRUE (line.contains ("| 1x " + juce::String (c.oneX) + " 2x " + juce::String (c.twoX) + " (vs display)"))
            << line;
    }
}

TEST_F (PaintStats, WithStatisticsOffNothingIsWrittenAndTheEditorsCountsStay)
{
    PaintDiagnostics shared (sources());
    PaintStatistics stats (shared);
    tallies = { 5, 9, 4 };
    hostWrites = { 3, 1.0, 0.5 };
    for (int i = 0; i < 120; ++i)
        paintAt (stats, 16.0 * i);

    EXPECT_FALSE (shared.paintLogFile().exists());
    EXPECT_FALSE (shared.traceFile().exists());
    EXPECT_EQ (tallies.dragEvents, 5);  // only a written summary takes these
    EXPECT_EQ (hostWrites.count, 3);
    EXPECT_EQ (tallies.legacy1x, 0);  // the frame-tick counts start again every 120 paints
    EXPECT_EQ (tallies.legacy2x, 0);

    stats.logVisibilityChange (2000.0, true, { 0, 0, 600, 393 }, 1);
    EXPECT_FALSE (shared.paintLogFile().exists());
}

TEST_F (PaintStats, TheTraceFileStartsAndStopsWithinASecond)
{
    PaintDiagnostics shared (sources());
    PaintStatistics stats (shared);
    report.divider = 2;
    report.engaged = true;

    paintAt (stats, 0.0);
    switchOn (".wembrix-paint-trace");
    paintAt (stats, 500.0, 1.25);
    EXPECT_FALSE (shared.traceFile().exists());
    paintAt (stats, 1000.5, 3.5);
    ASSERT_TRUE (home.getChildFile (".wembrix-paint-trace").deleteFile());
    paintAt (stats, 1016.25, 0.0005);
    paintAt (stats, 2001.0);  // looked at again: off

    EXPECT_EQ (shared.traceFile().getFileName(), "wembrix-hush-trace-" + processIdText() + ".csv");
    EXPECT_EQ (shared.traceFile().loadFileAsString(),
               "1000.500,3.500,500.500,2,1\r\n"
               "1016.250,0.001,15.750,2,1\r\n");
}

TEST_F (PaintStats, TheTraceStopsAtItsCapAndSaysSoOnce)
{
    PaintDiagnostics shared (sources());
    shared.traceCapBytes = 60;  // two lines of 25 bytes fit, a third does not
    switchOn (".wembrix-paint-trace");
    PaintStatistics stats (shared);
    for (int i = 0; i < 5; ++i)
        paintAt (stats, 10.0 * i);

    EXPECT_EQ (shared.traceFile().loadFileAsString(), "0.000,2.000,0.000,1,0\r\n10.000,2.000,10.000,1,0\r\n");
    const auto lines = paintLog (shared);
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0],
               "[WEM_HUSH_PAINT] trace stopped: wembrix-hush-trace-" + processIdText()
                   + ".csv reached its cap of 60 bytes\r");
}

TEST_F (PaintStats, PaintCostIsKeptForTheDivider)
{
    PaintDiagnostics shared (sources());
    PaintStatistics stats (shared);
    paintAt (stats, 0.0, 10.0);
    EXPECT_EQ (stats.lastPaintCostMs(), 10.0);
    EXPECT_EQ (stats.smoothedPaintCostMs(), 10.0);
    paintAt (stats, 16.0, 20.0);
    EXPECT_EQ (stats.lastPaintCostMs(), 20.0);
    EXPECT_DOUBLE_EQ (stats.smoothedPaintCostMs(), 11.0);
    stats.setSmoothedPaintCostMs (4.0);  // a successful probe
    paintAt (stats, 32.0, 14.0);
    EXPECT_DOUBLE_EQ (stats.smoothedPaintCostMs(), 5.0);
}

TEST_F (PaintStats, VisibilityLines)
{
    PaintDiagnostics shared (sources());
    switchOn (".wembrix-paint-stats");
    PaintStatistics stats (shared);
    stats.logVisibilityChange (0.0, true, { -5, 40, 900, 590 }, 2);
    stats.logVisibilityChange (10.0, false, { -5, 40, 900, 590 }, 1);
    const auto lines = paintLog (shared);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "[WEM_HUSH_WIN]  shown: frames again | win -5,40 900x590 | showing editors 2\r");
    EXPECT_EQ (lines[1],
               "[WEM_HUSH_WIN]  hidden: two frames a second until it shows | win -5,40 900x590 | "
               "showing editors 1\r");
}

TEST_F (PaintStats, UnwritableFilesAreIgnoredAndTheFiguresGoOn)
{
    auto s = sources();
    s.home = [this] { return home.getChildFile ("missing/folder"); };
    PaintDiagnostics shared (s);
    Wembrix::Testing::setEnvironmentVariable ("WEM_PAINT_STATS", "1");
    ASSERT_TRUE (home.getChildFile ("missing").replaceWithText ("a file, not a folder"));
    PaintStatistics stats (shared);
    for (int i = 0; i < 121; ++i)
        paintAt (stats, 16.0 * i, 3.0);
    EXPECT_TRUE (shared.statisticsOn());
    EXPECT_EQ (stats.smoothedPaintCostMs(), 3.0);
    EXPECT_FALSE (shared.paintLogFile().exists());
}

// What the paint statistics add to every paint: with both switches off (the usual case), and with
// the trace on, which appends a line to the trace file per paint.
#include "services/PaintStatistics.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Wembrix::Hushwarden;

void paintStatistics (benchmark::State& state)
{
    const bool trace = state.range (0) != 0;
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("bench", "");
    home.createDirectory();
    if (trace)
        home.getChildFile (".wembrix-paint-trace").create();

    auto sources = PaintDiagnostics::systemSources();
    sources.home = [home] { return home; };
    sources.displayRate = [] (juce::Rectangle<int>) { return 60.0; };
    PaintDiagnostics shared (sources);
    PaintStatistics stats (shared);
    PaintReport report;
    PaintTallies tallies;
    Wembrix::Standalone::HostWriteStats hostWrites;

    // 16.67 ms apart, so the switches are looked at again every 60 paints, as in a real editor.
    double now = 0.0;
    for (auto _ : state)
        stats.logPaintStats (now += 16.67, 2.0, report, tallies, hostWrites);
    home.deleteRecursively();
}
}  // namespace

BENCHMARK (paintStatistics)->Arg (0)->Arg (1)->ArgName ("trace");

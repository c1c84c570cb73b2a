// The benchmark binary's entry: every benchmark runs in a home folder of the process's own, and
// JUCE lives for the whole run and is shut down before main returns. JUCE's shutdown list holds
// releases of the look's function-local caches; run at exit instead (from a static initialiser),
// it would reach caches whose statics were already destroyed.
#include "BenchHome.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    // Before any benchmark: the preset benches delete and rewrite the preset root, and a processor
    // reads the switch files and settings of the home.
    if (! Wembrix::Bench::enterTemporaryHome ("hushwarden_bench", "hushwarden-bench-"))
        return 3;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
        juce::DeletedAtShutdown::deleteAll();
    }
    benchmark::Shutdown();
    return 0;
}

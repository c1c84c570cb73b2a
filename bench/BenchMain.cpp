// The benchmark binary's entry: JUCE lives for the whole run and is shut down before main returns.
// JUCE's shutdown list holds releases of the look's function-local caches; run at exit instead
// (from a static initialiser), it would reach caches whose statics were already destroyed.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
        juce::DeletedAtShutdown::deleteAll();
    }
    benchmark::Shutdown();
    return 0;
}

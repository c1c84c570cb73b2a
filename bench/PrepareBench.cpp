// The cost of preparing an engine on the message thread: cold (no FFTW wisdom in the process yet,
// as for the first instance) and warm (every later preparation of the same sizes; above the base
// size the transforms are planned again, since the recorded plans' wisdom is forgotten after use).
// Both include the warm-up hops.
#include "engine/HushwardenEngine.h"

#include <benchmark/benchmark.h>

#if HUSH_HAVE_FFTW
#include <fftw3.h>
#endif

namespace
{
void prepareEngine (benchmark::State& state, double rate, bool high, bool cold)
{
    for (auto _ : state)
    {
        state.PauseTiming();
#if HUSH_HAVE_FFTW
        if (cold)
            fftwf_forget_wisdom();
#endif
        auto engine = std::make_unique<Wembrix::DSP::HushwardenEngine>();
        engine->highResolution = high ? 1 : 0;
        state.ResumeTiming();
        engine->prepare (rate);
        benchmark::DoNotOptimize (engine->window.data());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
}  // namespace

BENCHMARK_CAPTURE (prepareEngine, cold48kNormal, 48000.0, false, true)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (prepareEngine, warm48kNormal, 48000.0, false, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (prepareEngine, cold96kHigh, 96000.0, true, true)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (prepareEngine, cold384kHigh, 384000.0, true, true)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (prepareEngine, warm384kHigh, 384000.0, true, false)->Unit (benchmark::kMillisecond);

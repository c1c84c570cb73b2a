// The BOOMRIG engine's cost: one second of stereo noise in 512-sample host blocks at the common
// rates, as processor time per second of audio (the "realtime" counter: 0.1 is a tenth of one core).
#include "units/BoomrigEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
void boomrigSecond (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int block = 512, n = (int) rate;
    auto engine = std::make_unique<Wembrix::DSP::BoomrigEngine>();
    engine->prepare (rate, block);
    engine->prepareChannels();
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> source[2], work[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < n; ++i)
            source[ch].push_back (noise (random));
        work[ch].resize ((size_t) n);
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        work[0] = source[0];
        work[1] = source[1];
        for (int start = 0; start < n; start += block)
        {
            const int length = std::min (block, n - start);
            engine->prepareChannels();
            engine->process (work[0].data() + start, work[1].data() + start, length);
        }
        benchmark::DoNotOptimize (work[0].data());
        seconds += 1.0;
    }
    state.counters["realtime"] =
        benchmark::Counter (seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}  // namespace

BENCHMARK (boomrigSecond)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMillisecond);

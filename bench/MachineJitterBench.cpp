// How steady this machine runs a fixed piece of work: chunks of register-only arithmetic (about
// 100 microseconds each, no memory traffic) timed by wall clock and by the thread's CPU time. Their
// spread is what the machine adds to any block time; on a virtual machine the thread's CPU time
// also runs on while the host has taken the processor away, so it cannot remove that spread.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace Wembrix::Bench;

void machineJitter (benchmark::State& state)
{
    const int chunks = 20000;
    std::vector<double> wall, cpu;
    wall.reserve ((size_t) chunks * (size_t) state.max_iterations);
    cpu.reserve (wall.capacity());
    uint64_t x = 1;
    for (auto _ : state)
    {
        for (int i = 0; i < chunks; ++i)
        {
            const double cpu0 = threadCpuSeconds();
            const auto t0 = Clock::now();
            // A serial chain no compiler can fold into a closed form.
            for (int j = 0; j < 40000; ++j)
                x = (x * 6364136223846793005ull + 1442695040888963407ull) ^ (x >> 29);
            benchmark::DoNotOptimize (x);
            wall.push_back (secondsSince (t0));
            cpu.push_back (threadCpuSeconds() - cpu0);
        }
    }
    const double median = quantile (cpu, 0.5);
    state.counters["cpu_us_median"] = 1e6 * median;
    state.counters["cpu_p99_over_median"] = quantile (cpu, 0.99) / median;
    state.counters["cpu_p999_over_median"] = quantile (cpu, 0.999) / median;
    state.counters["cpu_worst_over_median"] = quantile (cpu, 1.0) / median;
    state.counters["wall_worst_over_median"] = quantile (wall, 1.0) / quantile (wall, 0.5);
}
}  // namespace

BENCHMARK (machineJitter)->Unit (benchmark::kMillisecond)->Iterations (1);

// The output meter's cost per host block of 256 samples at 48 kHz, stereo and one channel, on
// noise; the items processed are samples, so the rate reads as samples per second.
#include "shell/LoudnessMeter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
void loudnessMeter (benchmark::State& state, bool stereo)
{
    constexpr int block = 256;
    constexpr int blocks = 750;  // four seconds, past the short-term window
    std::mt19937 random (5);
    std::normal_distribution<float> noise (0.0f, 0.1f);
    std::vector<float> left ((size_t) (block * blocks)), right (left.size());
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = noise (random);
        right[i] = noise (random);
    }
    Wembrix::UI::LoudnessMeter meter;
    meter.prepare (48000.0);
    int b = 0;
    for (auto _ : state)
    {
        const size_t at = (size_t) (b * block);
        meter.process (left.data() + at, stereo ? right.data() + at : nullptr, block);
        b = b + 1 < blocks ? b + 1 : 0;
    }
    benchmark::DoNotOptimize (meter.momentaryLufs.load());
    state.SetItemsProcessed (state.iterations() * block);
}
}  // namespace

BENCHMARK_CAPTURE (loudnessMeter, stereo, true);
BENCHMARK_CAPTURE (loudnessMeter, mono, false);

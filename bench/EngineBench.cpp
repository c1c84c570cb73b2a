// The engine's cost per sample in its main settings (48 kHz stereo LINK, SPLIT and MID-SIDE with a
// sidechain key, 96 kHz HIGH, and with a work band dragged every block), under the denormal flush
// the processor sets, against the bare cost of exactly the transforms the engine ran, measured on
// the same transform objects in the same run; and the worst 64-sample block against its real-time
// period. On a shared machine the single worst block also catches preemption, so the cost of the
// blocks that run a hop and of the quiet blocks without one (median and 99th percentile) and the
// 99.9th percentile of all blocks are reported beside it.
#include "BenchSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace Wembrix::Bench;
using Wembrix::DSP::HushwardenEngine;
using Wembrix::DSP::WorkBand;

struct Setting
{
    double rate;
    bool high;
    int stereoMode;  // 0 LINK, 1 SPLIT, 2 MID-SIDE
    bool key;
    bool drag = false;  // a band moves every block, so the band tables are rebuilt every block
};

void setUp (HushwardenEngine& e, const Setting& s)
{
    setUpFreshStart (e, s.rate, s.high, s.stereoMode, s.key, warmUpWanted());
}

void engineBlocks (benchmark::State& state, Setting setting, const char* name)
{
    // The material first, so that making it does not push out of the caches what prepare left.
    const int seconds = 10;
    const auto input = material (setting.rate, seconds);
    HushwardenEngine e;
    setUp (e, setting);
    const int n = passSamples (input);
    juce::AudioBuffer<float> block (2, 64);
    auto bands = freshStartBands();
    BlockTimes times;
    times.reserve ((size_t) state.max_iterations * (size_t) (n / 64 + 1));
    times.blocksPerPass = (size_t) (n / 64);
    int64_t hops = 0, blocks = 0;
    const auto before = TransformCounts::of (e);

    // The plug-in processes under this flush; without it the release tails turn denormal.
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int start = 0; start + 64 <= n; start += 64)
        {
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (input.getReadPointer (ch) + start, 64, block.getWritePointer (ch));
            e.keyChannels = { setting.key ? input.getReadPointer (2) + start : nullptr, nullptr };
            timeBlock (times, hops, e, 64,
                       [&]
                       {
                           if (setting.drag)
                           {
                               // What the slot hands over while an editor drags the 5 kHz band.
                               bands[1].hz = (float) (3000.0 * std::pow (2.0, (double) (blocks++ % 200) / 100.0));
                               e.setWorkBands (bands.data(), 8);
                           }
                           e.processBlock (block);
                       });
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto counts = TransformCounts::of (e) - before;
    reportBlocks (state, name, times, setting.rate, bareTransformSeconds (e, counts), counts, hops);
}
}  // namespace

BENCHMARK_CAPTURE (engineBlocks, link48k_key, Setting { 48000.0, false, 0, true }, "engine_link48k_key")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (engineBlocks, split48k_key, Setting { 48000.0, false, 1, true }, "engine_split48k_key")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (engineBlocks, midside48k_key, Setting { 48000.0, false, 2, true }, "engine_midside48k_key")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (engineBlocks, link96kHigh, Setting { 96000.0, true, 0, false }, "engine_link96kHigh")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (engineBlocks, split96kHigh, Setting { 96000.0, true, 1, false }, "engine_split96kHigh")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (engineBlocks, link48k_drag, Setting { 48000.0, false, 0, false, true }, "engine_link48k_drag")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (engineBlocks, link96kHigh_drag, Setting { 96000.0, true, 0, false, true }, "engine_link96kHigh_drag")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);

namespace
{
// One rebuild of the band tables while an editor drags FRESH START's 5 kHz band: what every block
// of a drag pays before its audio.
void bandTableRebuild (benchmark::State& state, double rate, bool high)
{
    HushwardenEngine e;
    e.highResolution = high ? 1 : 0;
    e.prepare (rate);
    auto bands = freshStartBands();
    e.setWorkBands (bands.data(), 8);
    int64_t step = 0;
    for (auto _ : state)
    {
        bands[1].hz = (float) (3000.0 * std::pow (2.0, (double) (step++ % 200) / 100.0));
        e.setWorkBands (bands.data(), 8);
        benchmark::DoNotOptimize (e.stereoBandWeight.data());
    }
    state.counters["bins"] = e.analysedBins;
}
}  // namespace

BENCHMARK_CAPTURE (bandTableRebuild, drag48k, 48000.0, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (bandTableRebuild, drag96kHigh, 96000.0, true)->Unit (benchmark::kMicrosecond);

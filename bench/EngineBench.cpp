// The engine's cost per sample in its main settings (48 kHz stereo LINK, SPLIT and MID-SIDE with a
// sidechain key, 96 kHz HIGH), against the bare transforms of the same hops measured in the same
// run, and the worst 64-sample block against its real-time period. On a shared machine the single
// worst block also catches preemption, so the cost of the blocks that run a hop (median and 99th
// percentile) and the 99.9th percentile of all blocks are reported beside it.
#include "engine/HushwardenEngine.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using Wembrix::DSP::EngineSwitches;
using Wembrix::DSP::HushwardenEngine;
using Wembrix::DSP::WorkBand;
using Clock = std::chrono::steady_clock;

struct Setting
{
    double rate;
    bool high;
    int stereoMode;  // 0 LINK, 1 SPLIT, 2 MID-SIDE
    bool key;
};

// Ten seconds of stereo material: resonant tones with vibrato, a bass line and pink-ish noise.
juce::AudioBuffer<float> material (double rate, int seconds)
{
    const int n = (int) rate * seconds;
    juce::AudioBuffer<float> b (3, n);
    std::mt19937 random (5);
    std::normal_distribution<float> white (0.0f, 1.0f);
    float lp0 = 0.0f, lp1 = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double vibrato = 1.0 + 0.003 * std::sin (2.0 * 3.14159 * 5.0 * t);
        const auto tones =
            (float) (0.2 * std::sin (2.0 * 3.14159 * 1870.0 * vibrato * t)
                     + 0.15 * std::sin (2.0 * 3.14159 * 3300.0 * t)
                     + 0.3
                         * std::sin (2.0 * 3.14159 * (55.0 + 20.0 * std::floor (t * 2.0 - 4.0 * std::floor (t / 2.0)))
                                     * t));
        lp0 = 0.98f * lp0 + 0.02f * white (random);
        lp1 = 0.98f * lp1 + 0.02f * white (random);
        b.setSample (0, i, tones + 0.3f * lp0 + 0.01f * white (random));
        b.setSample (1, i, 0.8f * tones + 0.3f * lp1 + 0.01f * white (random));
        b.setSample (2, i, 0.2f * white (random));
    }
    return b;
}

// The q-quantile (0..1) of the values, by rank; 0 for none. Reorders the values.
double quantile (std::vector<double>& values, double q)
{
    if (values.empty())
        return 0.0;
    const auto rank = (size_t) std::lround (q * (double) (values.size() - 1));
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) rank, values.end());
    return values[rank];
}

// An engine as a FRESH START slot at AMOUNT 1 runs it, with the law-2 switches.
void setUp (HushwardenEngine& e, const Setting& s)
{
    EngineSwitches block;
    for (int index : { (int) EngineSwitches::bankOwnTargets, (int) EngineSwitches::phraseRestart,
                       (int) EngineSwitches::sharpWholeKnob, (int) EngineSwitches::bassSeries })
        block[index] = 1;
    e.applySwitches (block);
    e.highResolution = s.high ? 1 : 0;
    e.prepare (s.rate);
    e.setParameters (1.0f, 0.5f, 0.65f, 1.0f, 0.5f, s.stereoMode, 1.0f, 0.5f, 0.5f, 0.5f, 0);
    WorkBand bands[8];
    bands[0] = { 600.0f, 0.0f, 1.0f, WorkBand::lowCut, WorkBand::stereo, 1 };
    bands[1] = { 5000.0f, 0.5f, 1.4f, WorkBand::bell, WorkBand::stereo, 1 };
    bands[2] = { 16000.0f, 0.0f, 1.0f, WorkBand::highCut, WorkBand::stereo, 1 };
    e.setWorkBands (bands, 8);
    // A connected key only does work with some duck; without it the key path is skipped.
    e.duck = s.key ? 0.5f : 0.0f;
}

// Seconds of CPU for the transforms of one hop: forward and inverse per row-channel, the key's
// forward when a key is analysed, and every other hop one bass transform per row.
double transformSecondsPerHop (HushwardenEngine& e, int rows, bool key)
{
    auto& work = e.fftWork[0];
    auto& bass = e.bassFftWork;
    const int hops = 2000;
    const auto start = Clock::now();
    for (int hop = 0; hop < hops; ++hop)
    {
        for (int c = 0; c < (key ? 3 : 2); ++c)
            e.frameFft().forward (work.data(), work.data());
        for (int c = 0; c < 2; ++c)
            e.frameFft().inverse (work.data(), work.data());
        if ((hop & 1) == 0)
            for (int r = 0; r < rows; ++r)
                e.bassFft.forward (bass.data(), bass.data());
        benchmark::DoNotOptimize (work.data());
    }
    return std::chrono::duration<double> (Clock::now() - start).count() / hops;
}

void engineBlocks (benchmark::State& state, Setting setting)
{
    HushwardenEngine e;
    setUp (e, setting);
    const int seconds = 10;
    const auto input = material (setting.rate, seconds);
    const int n = input.getNumSamples();
    juce::AudioBuffer<float> block (2, 64);
    double worst = 0.0, busy = 0.0;
    int64_t samples = 0;
    std::vector<double> blockSeconds, hopSeconds;
    blockSeconds.reserve ((size_t) state.max_iterations * (size_t) (n / 64 + 1));
    hopSeconds.reserve (blockSeconds.capacity());

    for (auto _ : state)
    {
        for (int start = 0; start + 64 <= n; start += 64)
        {
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (input.getReadPointer (ch) + start, 64, block.getWritePointer (ch));
            e.keyChannels = { setting.key ? input.getReadPointer (2) + start : nullptr, nullptr };
            const int hopCounter = e.hopCounter;
            const auto t0 = Clock::now();
            e.processBlock (block);
            const double spent = std::chrono::duration<double> (Clock::now() - t0).count();
            worst = std::max (worst, spent);
            blockSeconds.push_back (spent);
            if (e.hopCounter != hopCounter + 64)  // a hop ran inside this block
                hopSeconds.push_back (spent);
            busy += spent;
            samples += 64;
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const double perSample = busy / (double) samples;
    const int rows = setting.stereoMode == 0 ? 1 : 2;
    const double transformPerSample = transformSecondsPerHop (e, rows, setting.key) / e.hopSize;
    state.counters["ns_per_sample"] = perSample * 1e9;
    state.counters["realtime_factor"] = 1.0 / (perSample * setting.rate);
    state.counters["transform_ratio"] = perSample / transformPerSample;
    const double period = 64.0 / setting.rate;
    state.counters["worst_64_block_pct"] = 100.0 * worst / period;
    state.counters["p999_64_block_pct"] = 100.0 * quantile (blockSeconds, 0.999) / period;
    state.counters["hop_block_us_median"] = 1e6 * quantile (hopSeconds, 0.5);
    state.counters["hop_block_us_p99"] = 1e6 * quantile (hopSeconds, 0.99);
}
}  // namespace

BENCHMARK_CAPTURE (engineBlocks, link48k_key, Setting { 48000.0, false, 0, true })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
BENCHMARK_CAPTURE (engineBlocks, split48k_key, Setting { 48000.0, false, 1, true })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
BENCHMARK_CAPTURE (engineBlocks, midside48k_key, Setting { 48000.0, false, 2, true })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
BENCHMARK_CAPTURE (engineBlocks, link96kHigh, Setting { 96000.0, true, 0, false })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
BENCHMARK_CAPTURE (engineBlocks, split96kHigh, Setting { 96000.0, true, 1, false })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);

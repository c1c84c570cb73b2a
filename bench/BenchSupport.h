// Shared pieces of the engine and processor benchmarks: the test material, quantiles of block
// times, the per-block statistics against the real-time period, and the price of exactly the
// transforms a piece of processing ran, measured on the same transform objects in the same run.
#pragma once

#include "engine/HushwardenEngine.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace Wembrix::Bench
{
using Clock = std::chrono::steady_clock;

inline double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// Stereo material and a key on channel 2: resonant tones with vibrato, a bass line and
// pink-ish noise that differs between the channels.
inline juce::AudioBuffer<float> material (double rate, int seconds)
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

// The work bands of FRESH START as the slot hands them to the engine.
inline std::array<DSP::WorkBand, DSP::workBandCount> freshStartBands()
{
    using DSP::WorkBand;
    std::array<WorkBand, DSP::workBandCount> bands {};
    bands[0] = { 600.0f, 0.0f, 1.0f, WorkBand::lowCut, WorkBand::stereo, 1 };
    bands[1] = { 5000.0f, 0.5f, 1.4f, WorkBand::bell, WorkBand::stereo, 1 };
    bands[2] = { 16000.0f, 0.0f, 1.0f, WorkBand::highCut, WorkBand::stereo, 1 };
    return bands;
}

// The q-quantile (0..1) of the values, by rank; 0 for none. Reorders the values.
inline double quantile (std::vector<double>& values, double q)
{
    if (values.empty())
        return 0.0;
    const auto rank = (size_t) std::lround (q * (double) (values.size() - 1));
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) rank, values.end());
    return values[rank];
}

// Block times of a run: all blocks, those in which a hop ran, and the quiet ones without a hop.
struct BlockTimes
{
    std::vector<double> all, hops, quiet;
    double busy = 0.0, worst = 0.0;
    int64_t samples = 0;

    void reserve (size_t blocks)
    {
        all.reserve (blocks);
        hops.reserve (blocks);
        quiet.reserve (blocks);
    }

    void add (double seconds, int blockSamples, bool hop)
    {
        all.push_back (seconds);
        (hop ? hops : quiet).push_back (seconds);
        busy += seconds;
        worst = std::max (worst, seconds);
        samples += blockSamples;
    }

    double perSample() const { return busy / (double) std::max<int64_t> (samples, 1); }
};

// Times one block of `process`, noting whether the engine ran a hop in it (blocks are shorter than
// a hop).
template <typename Process>
void timeBlock (BlockTimes& times, int64_t& hops, const DSP::HushwardenEngine& e, int blockSamples, Process process)
{
    const int hopCounter = e.hopCounter;
    const auto t0 = Clock::now();
    process();
    const bool hop = e.hopCounter != hopCounter + blockSamples;
    times.add (secondsSince (t0), blockSamples, hop);
    hops += hop ? 1 : 0;
}

// The transforms the engine ran, as counts per transform object.
struct TransformCounts
{
    uint64_t frameForward = 0, frameInverse = 0, bassForward = 0;

    static TransformCounts of (DSP::HushwardenEngine& e)
    {
        return { e.frameFft().forwardCount(), e.frameFft().inverseCount(), e.bassFft.forwardCount() };
    }

    TransformCounts operator- (const TransformCounts& o) const
    {
        return { frameForward - o.frameForward, frameInverse - o.frameInverse, bassForward - o.bassForward };
    }
};

// Seconds of one transform on the object, the fastest of a few repeated averages (the bare cost
// only ever rises with interference).
template <typename Run>
double secondsPerTransform (Run run)
{
    double best = 1e30;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const int reps = 400;
        const auto start = Clock::now();
        for (int i = 0; i < reps; ++i)
            run();
        best = std::min (best, secondsSince (start) / reps);
    }
    return best;
}

// Seconds the counted transforms take bare: the same objects and sizes on aligned noise frames.
inline double bareTransformSeconds (DSP::HushwardenEngine& e, const TransformCounts& counts)
{
    auto& frame = e.frameFft();
    DSP::AlignedFloats work ((size_t) frame.getSize() + 2, 0.0f);
    DSP::AlignedFloats bass ((size_t) std::max (e.bassFft.getSize(), 2) + 2, 0.0f);
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const auto refill = [&] (DSP::AlignedFloats& v, int size)
    {
        for (int i = 0; i < size; ++i)
            v[(size_t) i] = noise (random) * 0.1f;
    };
    double total = 0.0;
    if (counts.frameForward > 0 || counts.frameInverse > 0)
    {
        refill (work, frame.getSize());
        const double forward = secondsPerTransform (
            [&]
            {
                frame.forward (work.data(), work.data());
                benchmark::DoNotOptimize (work.data());
            });
        const double inverse = secondsPerTransform (
            [&]
            {
                frame.inverse (work.data(), work.data());
                benchmark::DoNotOptimize (work.data());
            });
        total += forward * (double) counts.frameForward + inverse * (double) counts.frameInverse;
    }
    if (counts.bassForward > 0)
    {
        refill (bass, e.bassFft.getSize());
        total += (double) counts.bassForward
            * secondsPerTransform (
                     [&]
                     {
                         e.bassFft.forward (bass.data(), bass.data());
                         benchmark::DoNotOptimize (bass.data());
                     });
    }
    return total;
}

// The counters every block benchmark reports.
inline void reportBlocks (benchmark::State& state, BlockTimes& times, double rate, double bareSeconds,
                          const TransformCounts& counts, int64_t hops)
{
    const double perSample = times.perSample();
    state.counters["ns_per_sample"] = perSample * 1e9;
    state.counters["realtime_factor"] = 1.0 / (perSample * rate);
    state.counters["transform_ratio"] = times.busy / std::max (bareSeconds, 1e-30);
    const double period = 64.0 / rate;
    state.counters["worst_64_block_pct"] = 100.0 * times.worst / period;
    state.counters["p999_64_block_pct"] = 100.0 * quantile (times.all, 0.999) / period;
    state.counters["hop_block_us_median"] = 1e6 * quantile (times.hops, 0.5);
    state.counters["hop_block_us_p99"] = 1e6 * quantile (times.hops, 0.99);
    state.counters["quiet_block_us_median"] = 1e6 * quantile (times.quiet, 0.5);
    state.counters["quiet_block_us_p99"] = 1e6 * quantile (times.quiet, 0.99);
    const double perHop = 1.0 / (double) std::max<int64_t> (hops, 1);
    state.counters["fwd_per_hop"] = (double) counts.frameForward * perHop;
    state.counters["inv_per_hop"] = (double) counts.frameInverse * perHop;
    state.counters["bass_per_hop"] = (double) counts.bassForward * perHop;
}
}  // namespace Wembrix::Bench

// Shared pieces of the engine and processor benchmarks: the test material, quantiles of block
// times, the per-block statistics against the real-time period (by wall time and by the thread's
// own CPU time, so that compute can be told from preemption), and the price of exactly the
// transforms a piece of processing ran, measured on the same transform objects in the same run.
#pragma once

#include "engine/HushwardenEngine.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>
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

// An engine as a FRESH START slot at AMOUNT 1 runs it, with the law-2 switches. A key only does
// work with some duck; without it the key path is skipped.
inline void setUpFreshStart (DSP::HushwardenEngine& e, double rate, bool high, int stereoMode, bool key,
                             uint8_t warmUp = 1)
{
    using DSP::EngineSwitches;
    EngineSwitches block;
    for (int index : { (int) EngineSwitches::bankOwnTargets, (int) EngineSwitches::phraseRestart,
                       (int) EngineSwitches::sharpWholeKnob, (int) EngineSwitches::bassSeries })
        block[index] = 1;
    e.applySwitches (block);
    e.highResolution = high ? 1 : 0;
    e.warmUpOnPrepare = warmUp;
    e.prepare (rate);
    e.setParameters (1.0f, 0.5f, 0.65f, 1.0f, 0.5f, stereoMode, 1.0f, 0.5f, 0.5f, 0.5f, 0);
    e.setWorkBands (freshStartBands().data(), 8);
    e.duck = key ? 0.5f : 0.0f;
}

// HUSH_BENCH_NO_WARMUP=1 prepares the engines without their warm-up hops, for comparison of the
// first blocks after prepare.
inline uint8_t warmUpWanted()
{
    const char* off = std::getenv ("HUSH_BENCH_NO_WARMUP");
    return off != nullptr && *off != 0 && *off != '0' ? 0 : 1;
}

// Samples of a pass over the material: whole multiples of 8192, so that every pass spans whole
// hops and whole bass-series periods at every rate and resolution.
inline int passSamples (const juce::AudioBuffer<float>& material) { return material.getNumSamples() / 8192 * 8192; }

// The q-quantile (0..1) of the values, by rank; 0 for none. Reorders the values.
inline double quantile (std::vector<double>& values, double q)
{
    if (values.empty())
        return 0.0;
    const auto rank = (size_t) std::lround (q * (double) (values.size() - 1));
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) rank, values.end());
    return values[rank];
}

// CPU time this thread has run: unlike the wall clock it stands still while the thread is
// preempted (on a virtual machine, also while the host runs something else in the guest's place,
// where the kernel accounts steal time).
inline double threadCpuSeconds()
{
    timespec t {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

// Times this thread was switched out against its will, and page faults it took (first touches of
// memory included).
struct ThreadEvents
{
    long switches = 0, faults = 0;

    static ThreadEvents now()
    {
        rusage usage {};
        ::getrusage (RUSAGE_THREAD, &usage);
        return { usage.ru_nivcsw, usage.ru_minflt + usage.ru_majflt };
    }
};

// One timed block: wall and thread CPU seconds, whether a hop ran in it and which hop it was (from
// the first block of the benchmark), whether the thread was switched out during it, and the page
// faults it took.
struct BlockRecord
{
    double wall, cpu;
    int64_t hopIndex;  // -1: no hop in the block
    bool switched;
    long faults;
};

// Block times of a run: all blocks, those in which a hop ran, and the quiet ones without a hop.
struct BlockTimes
{
    std::vector<double> all, hops, quiet;
    std::vector<BlockRecord> records;
    double busy = 0.0, worst = 0.0;
    int64_t samples = 0;
    // Blocks in one pass over the material; passes span whole hops (and whole bass-series
    // periods), so the same position in every pass runs the same work on the same input.
    size_t blocksPerPass = 0;

    void reserve (size_t blocks)
    {
        all.reserve (blocks);
        hops.reserve (blocks);
        quiet.reserve (blocks);
        records.reserve (blocks);
    }

    void add (const BlockRecord& r, int blockSamples)
    {
        all.push_back (r.wall);
        (r.hopIndex >= 0 ? hops : quiet).push_back (r.wall);
        records.push_back (r);
        busy += r.wall;
        worst = std::max (worst, r.wall);
        samples += blockSamples;
    }

    double perSample() const { return busy / (double) std::max<int64_t> (samples, 1); }
};

// Under a real-time policy (run as `chrt -f 80 taskset -c 5 ...`, as a DAW runs its audio thread)
// nothing else in the machine can take the core from the bench; but the kernel throttles real-time
// threads that keep a core busy for more than 95 % of a second (50 ms stalls, sched_rt_runtime_us),
// which a DAW's audio thread, idle between its blocks, never meets. So the bench rests 10 ms,
// between blocks and untimed, after every 80 ms of work. Does nothing under the normal policy.
inline void restBelowRealTimeLimit()
{
    static const bool realTime = []
    {
        const int p = ::sched_getscheduler (0);
        return p == SCHED_FIFO || p == SCHED_RR;
    }();
    static auto since = Clock::now();
    if (! realTime || Clock::now() - since < std::chrono::milliseconds (80))
        return;
    std::this_thread::sleep_for (std::chrono::milliseconds (10));
    since = Clock::now();
}

// Times one block of `process`, noting whether the engine ran a hop in it (blocks are shorter than
// a hop).
template <typename Process>
void timeBlock (BlockTimes& times, int64_t& hops, const DSP::HushwardenEngine& e, int blockSamples, Process process)
{
    const int hopCounter = e.hopCounter;
    const auto events0 = ThreadEvents::now();
    const double cpu0 = threadCpuSeconds();
    const auto t0 = Clock::now();
    process();
    const double wall = secondsSince (t0);
    const double cpu = threadCpuSeconds() - cpu0;
    const auto events = ThreadEvents::now();
    const bool hop = e.hopCounter != hopCounter + blockSamples;
    times.add ({ wall, cpu, hop ? hops : -1, events.switches != events0.switches, events.faults - events0.faults },
               blockSamples);
    hops += hop ? 1 : 0;
    restBelowRealTimeLimit();
}

// With HUSH_BENCH_BLOCK_LOG set to a folder, every block of the benchmark goes to NAME.csv there
// (block, hop index or -1, wall and CPU microseconds, switched out or not, page faults), for study
// of which hops cost the most.
inline void writeBlockLog (const std::string& name, const BlockTimes& times)
{
    const char* folder = std::getenv ("HUSH_BENCH_BLOCK_LOG");
    if (folder == nullptr || *folder == 0)
        return;
    std::string file = std::string (folder) + "/" + name + ".csv";
    for (auto& c : file)
        if (c == '<' || c == '>' || c == ':' || c == ' ')
            c = '_';
    if (auto* f = std::fopen (file.c_str(), "w"))
    {
        std::fprintf (f, "block,hop,wall_us,cpu_us,switched,faults\n");
        for (size_t i = 0; i < times.records.size(); ++i)
        {
            const auto& r = times.records[i];
            std::fprintf (f, "%zu,%lld,%.3f,%.3f,%d,%ld\n", i, (long long) r.hopIndex, 1e6 * r.wall, 1e6 * r.cpu,
                          r.switched ? 1 : 0, r.faults);
        }
        std::fclose (f);
    }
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
inline void reportBlocks (benchmark::State& state, const std::string& name, BlockTimes& times, double rate,
                          double bareSeconds, const TransformCounts& counts, int64_t hops)
{
    const double perSample = times.perSample();
    state.counters["ns_per_sample"] = perSample * 1e9;
    state.counters["realtime_factor"] = 1.0 / (perSample * rate);
    state.counters["transform_ratio"] = times.busy / std::max (bareSeconds, 1e-30);
    const double period = 64.0 / rate;
    state.counters["worst_64_block_pct"] = 100.0 * times.worst / period;
    state.counters["p999_64_block_pct"] = 100.0 * quantile (times.all, 0.999) / period;
    // The same by the thread's CPU time, and the worst wall time of the blocks during which the
    // thread was never switched out: what the work itself costs, without preemption.
    std::vector<double> cpu, cpuHops, unswitched;
    cpu.reserve (times.records.size());
    cpuHops.reserve (times.hops.size());
    unswitched.reserve (times.records.size());
    int64_t switchedBlocks = 0;
    for (const auto& r : times.records)
    {
        cpu.push_back (r.cpu);
        if (r.hopIndex >= 0)
            cpuHops.push_back (r.cpu);
        if (r.switched)
            ++switchedBlocks;
        else
            unswitched.push_back (r.wall);
    }
    const double worstCpu = cpu.empty() ? 0.0 : *std::max_element (cpu.begin(), cpu.end());
    const double worstUnswitched = unswitched.empty() ? 0.0 : *std::max_element (unswitched.begin(), unswitched.end());
    state.counters["cpu_worst_64_block_pct"] = 100.0 * worstCpu / period;
    state.counters["cpu_p999_64_block_pct"] = 100.0 * quantile (cpu, 0.999) / period;
    state.counters["unswitched_worst_64_block_pct"] = 100.0 * worstUnswitched / period;
    state.counters["unswitched_p999_64_block_pct"] = 100.0 * quantile (unswitched, 0.999) / period;
    state.counters["switched_blocks"] = (double) switchedBlocks;
    // The work of a block repeats in every pass over the same material; interference does not. The
    // cheapest CPU time each block position took over the passes is the cost of its work alone (as
    // long as one pass ran it undisturbed); the worst of those is the costliest work any block has.
    if (times.blocksPerPass > 0 && times.records.size() >= 2 * times.blocksPerPass)
    {
        std::vector<double> cheapest (times.blocksPerPass, 1e30);
        for (size_t i = 0; i < times.records.size(); ++i)
            cheapest[i % times.blocksPerPass] = std::min (cheapest[i % times.blocksPerPass], times.records[i].cpu);
        state.counters["repeat_worst_64_block_pct"] =
            100.0 * *std::max_element (cheapest.begin(), cheapest.end()) / period;
        // The hops alternate (the bass series runs every other hop): the costliest of each kind.
        std::array<double, 2> costliestHop {};
        for (size_t i = 0; i < times.blocksPerPass; ++i)
            if (const auto hop = times.records[i].hopIndex; hop >= 0)
                costliestHop[(size_t) (hop % 2)] = std::max (costliestHop[(size_t) (hop % 2)], cheapest[i]);
        state.counters["repeat_even_hop_us_worst"] = 1e6 * costliestHop[0];
        state.counters["repeat_odd_hop_us_worst"] = 1e6 * costliestHop[1];
        state.counters["repeat_p999_64_block_pct"] = 100.0 * quantile (cheapest, 0.999) / period;  // reorders
    }
    // The blocks right after prepare run with cold caches: the first block and the first two hops.
    if (! times.records.empty())
        state.counters["first_block_cpu_us"] = 1e6 * times.records.front().cpu;
    int firstHops = 0;
    for (const auto& r : times.records)
        if (r.hopIndex >= 0 && firstHops < 2)
            state.counters[firstHops++ == 0 ? "first_hop_cpu_us" : "second_hop_cpu_us"] = 1e6 * r.cpu;
    state.counters["cpu_hop_block_us_median"] = 1e6 * quantile (cpuHops, 0.5);
    state.counters["cpu_hop_block_us_p99"] = 1e6 * quantile (cpuHops, 0.99);
    writeBlockLog (name, times);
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

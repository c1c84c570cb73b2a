// The cost of the DRIVE, FILTER, CHORUS, FLANGER and PHASER kinds on 512-sample stereo chunks at
// 48 kHz, reported per second of audio (the share of one core they take).
#include "units/ChorusEngine.h"
#include "units/DriveUnit.h"
#include "units/FilterKind.h"
#include "units/FlangerEngine.h"
#include "units/PhaserStage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

namespace
{
using namespace Wembrix::DSP;

// Used both to prepare each kind and to turn iterations into seconds of audio for the core-share
// counter.
constexpr double rate = 48000.0;
constexpr int chunk = 512;

// Seed 3 makes every case process the same noise; left and right take alternate draws from one
// generator, so the two channels differ.
struct Signal
{
    std::vector<float> left, right;
    Signal() : left (chunk), right (chunk)
    {
        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        for (int i = 0; i < chunk; ++i)
        {
            left[(size_t) i] = noise (random);
            right[(size_t) i] = noise (random);
        }
    }
};

// Unlisted entries of the 12-macro array are zero, because std::array aggregate initialisation
// fills the rest with zeros.
template <typename Kind, typename Run>
void runKind (benchmark::State& state, Kind& kind, std::array<float, 12> macros, Run run)
{
    Signal source;
    std::vector<float> left (chunk), right (chunk);
    for (auto _ : state)
    {
        // The kinds process in place, so each iteration restores the noise; otherwise later
        // iterations would process the previous output.
        left = source.left;
        right = source.right;
        // A fresh UnitChunk per iteration points at the restored buffers and the case's macros.
        UnitChunk c;
        c.left = left.data();
        c.right = right.data();
        c.stereo = true;
        c.numSamples = chunk;
        c.macros = macros.data();
        run (kind, c);
        benchmark::DoNotOptimize (left.data());
    }
    // Seconds of audio per iteration; the time per second of audio is the share of one core.
    state.counters["coreShare"] = benchmark::Counter ((double) state.iterations() * chunk / rate,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The third macro carries the captured mode; the other four are fixed across the drive cases.
void drive (benchmark::State& state, float mode)
{
    DriveUnit unit;
    unit.prepare (rate);
    runKind (state, unit, { 1.0f, 0.7f, mode, 0.5f, 1.0f }, [] (DriveUnit& u, UnitChunk& c) { u.process (c); });
}

void filter (benchmark::State& state, float model)
{
    FilterKind kind;
    kind.prepare (rate);
    runKind (state, kind, { 0.6f, 1.0f, model, 1.0f, 1.0f }, [] (FilterKind& k, UnitChunk& c) { k.process (c); });
}

void chorus (benchmark::State& state, float model)
{
    ChorusEngine engine;
    engine.prepare (rate);
    runKind (state, engine, { 0.2f, 0.6f, 1.0f, 1.0f, 0.5f, model },
             [] (ChorusEngine& e, UnitChunk& c) { e.process (c); });
}

// The model reaches the flanger as a process argument captured by the lambda, not through a macro
// slot.
void flanger (benchmark::State& state, int model)
{
    FlangerEngine engine;
    engine.prepare (rate);
    runKind (state, engine, { 0.2f, 0.7f, 0.8f, 0.5f, 0.0f, 0.5f },
             [model] (FlangerEngine& e, UnitChunk& c) { e.process (c, model); });
}

void phaser (benchmark::State& state, float model)
{
    PhaserStage stage;
    stage.prepare (rate);
    runKind (state, stage, { 0.3f, 0.7f, 0.6f, 0.5f, 1.0f, model },
             [] (PhaserStage& p, UnitChunk& c) { p.process (c); });
}
}  // namespace

// Each capture registers one case named after its second argument, running its function with the
// given value.
BENCHMARK_CAPTURE (drive, tube8x, 0.05f);
BENCHMARK_CAPTURE (drive, tape4x, 0.15f);
BENCHMARK_CAPTURE (drive, fuzz16x, 0.35f);
BENCHMARK_CAPTURE (filter, lp24, 1.5f / 23.0f);
BENCHMARK_CAPTURE (filter, moogLp2x, 9.5f / 23.0f);
BENCHMARK_CAPTURE (filter, ms20Lp2x, 13.5f / 23.0f);
BENCHMARK_CAPTURE (chorus, dimFourVoices, 0.7f);
BENCHMARK_CAPTURE (flanger, bbd, (int) FlangerEngine::BBD);
BENCHMARK_CAPTURE (flanger, tape, (int) FlangerEngine::TAPE);
BENCHMARK_CAPTURE (phaser, ldrEightStages, 0.9f);

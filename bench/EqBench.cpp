// The EQ kind's costs: one LINEAR kernel build (one curve, and the four of a channel matrix) as the
// worker thread runs it, and the engine's block of 512 stereo samples at 48 kHz in each phase mode
// with eight bands on, two of them dynamic and one modulated.
#include "units/CorvaneEqEngine.h"
#include "units/EqKernel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using namespace Wembrix::DSP::CorvaneEQ;

Band bandOf (int type, float hz, float gainDb, int target = 0)
{
    Band b;
    b.type = type;
    b.hz = hz;
    b.gainDb = gainDb;
    b.q = 1.2f;
    b.target = target;
    return b;
}

BandSet busySet (bool matrix)
{
    BandSet set {};
    set[0] = bandOf (9, 40.0f, 0.0f);
    set[1] = bandOf (4, 120.0f, 3.0f);
    set[2] = bandOf (1, 400.0f, -4.0f);
    set[3] = bandOf (1, 1200.0f, 5.0f, matrix ? 1 : 0);
    set[4] = bandOf (2, 3000.0f, -3.0f);
    set[5] = bandOf (5, 8000.0f, 2.0f, matrix ? 2 : 0);
    set[6] = bandOf (12, 16000.0f, 0.0f);
    set[7] = bandOf (7, 6000.0f, 0.0f);
    set[2].rangeDb = -9.0f;
    set[4].rangeDb = 6.0f;
    set[3].modSource = 1;
    set[3].modDepth = 0.3f;
    return set;
}

void KernelBuild (benchmark::State& state)
{
    const bool matrix = state.range (0) != 0;
    KernelDesigner designer;
    KernelSet kernels;
    auto set = busySet (matrix);
    for (auto _ : state)
    {
        set[1].gainDb += 0.001f;  // a new set each time, as a moving band gives
        designer.build (set, 48000.0, kernels);
        benchmark::DoNotOptimize (kernels.kernels[0].data());
    }
    state.SetLabel (matrix ? "four curves (channel matrix)" : "one curve");
}
BENCHMARK (KernelBuild)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void EngineBlock (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    Engine engine;
    engine.prepare (48000.0);
    const auto set = busySet (false);
    ProcessSettings settings;
    settings.phaseMode = mode;
    std::vector<float> left (512), right (512);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = 0.3f * (float) std::sin (0.05 * (double) i);
    // LINEAR: the kernel arrives from the worker before the measurement.
    for (int i = 0; i < 2000 && mode == linear && ! engine.convolver().kernelCurrent(); ++i)
    {
        engine.process (left.data(), right.data(), 512, set, settings);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    for (auto _ : state)
    {
        engine.process (left.data(), right.data(), 512, set, settings);
        benchmark::DoNotOptimize (left.data());
    }
    // Per second of audio: 93.75 blocks of 512 at 48 kHz.
    state.SetItemsProcessed (state.iterations() * 512);
    static const char* names[] = { "ZERO LATENCY", "PRECISE", "LINEAR", "NATURAL" };
    state.SetLabel (names[mode]);
}
BENCHMARK (EngineBlock)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
}  // namespace

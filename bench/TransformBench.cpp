// The bare cost of the engine's transforms: single transforms per size and backend, and the
// transforms one second of audio needs (forward and inverse per hop and channel, plus the bass
// series) at 48 kHz stereo and at 96 kHz HIGH resolution. Later engine work compares against it.
#include "engine/AlignedBuffer.h"
#include "engine/RealFft.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using Wembrix::DSP::AlignedFloats;
using Wembrix::DSP::RealFft;

RealFft::Backend backendOf (int64_t index) { return index == 0 ? RealFft::Backend::fftw : RealFft::Backend::juce; }
const char* backendName (int64_t index) { return index == 0 ? "fftw" : "juce"; }

AlignedFloats testFrame (int size)
{
    AlignedFloats data ((size_t) size + 2, 0.0f);
    for (int i = 0; i < size; ++i)
        data[(size_t) i] = (float) std::sin (0.37 * i) * (float) (0.5 - 0.5 * std::cos (6.283185307 * i / size));
    return data;
}

bool skipWithoutFftw (benchmark::State& state, int64_t backend)
{
    if (backend == 0 && ! RealFft::fftwAvailable())
    {
        state.SkipWithError ("built without FFTW");
        return true;
    }
    return false;
}

// One forward or inverse transform, in place on an aligned buffer (the engine's layout).
void singleTransform (benchmark::State& state, bool inverse)
{
    const auto order = (int) state.range (0);
    if (skipWithoutFftw (state, state.range (1)))
        return;
    RealFft fft;
    fft.prepare (order, backendOf (state.range (1)), state.range (2) != 0 ? RealFft::Plans::recorded : RealFft::Plans::estimated);
    auto input = testFrame (1 << order);
    if (inverse)
        fft.forward (input.data(), input.data());
    auto work = input;
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), work.begin());
        if (inverse)
            fft.inverse (work.data(), work.data());
        else
            fft.forward (work.data(), work.data());
        benchmark::DoNotOptimize (work.data());
    }
    state.SetLabel (std::string (backendName (state.range (1))) + (state.range (2) != 0 ? " recorded" : ""));
}

// A forward transform between unaligned, separate buffers: the copying path.
void forwardTransformCopying (benchmark::State& state)
{
    const auto order = (int) state.range (0);
    if (skipWithoutFftw (state, state.range (1)))
        return;
    RealFft fft;
    fft.prepare (order, backendOf (state.range (1)));
    const auto frame = testFrame (1 << order);
    std::vector<float> in (frame.size() + 1), out (frame.size() + 1);
    std::copy (frame.begin(), frame.end(), in.begin() + 1);
    for (auto _ : state)
    {
        fft.forward (in.data() + 1, out.data() + 1);
        benchmark::DoNotOptimize (out.data());
    }
    state.SetLabel (backendName (state.range (1)));
}

// The transforms of one hop: forward and inverse for each channel, and every other hop one
// 8192-point bass transform per row. Reported as seconds of audio per second of CPU.
struct Setting
{
    double sampleRate;
    int frameOrder;  // log2 of fftSize
    int hopSize;
    int channels;  // transformed channels = rows with SPLIT or MID-SIDE
};

void engineTransformsPerSecond (benchmark::State& state, Setting setting)
{
    if (skipWithoutFftw (state, state.range (0)))
        return;
    const auto backend = backendOf (state.range (0));
    RealFft frameFft, bassFft;
    frameFft.prepare (setting.frameOrder, backend);
    bassFft.prepare (13, backend);
    const auto frame = testFrame (1 << setting.frameOrder);
    const auto bassFrame = testFrame (8192);
    AlignedFloats work[2] = { frame, frame };
    AlignedFloats bassWork = bassFrame;
    int64_t hop = 0;

    for (auto _ : state)
    {
        for (int c = 0; c < setting.channels; ++c)
        {
            std::copy (frame.begin(), frame.end() - 2, work[c].begin());
            frameFft.forward (work[c].data(), work[c].data());
        }
        for (int c = 0; c < setting.channels; ++c)
            frameFft.inverse (work[c].data(), work[c].data());
        if ((hop++ & 1) == 0)
        {
            for (int row = 0; row < setting.channels; ++row)
            {
                std::copy (bassFrame.begin(), bassFrame.end() - 2, bassWork.begin());
                bassFft.forward (bassWork.data(), bassWork.data());
            }
        }
        benchmark::DoNotOptimize (work[0].data());
    }
    const double hopsPerSecond = setting.sampleRate / setting.hopSize;
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter (1.0 / hopsPerSecond, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel (backendName (state.range (0)));
}

// Sizes 2^11 to 2^15: FFTW with estimated and with recorded plans, and JUCE's FFT.
void sizesAndBackends (benchmark::internal::Benchmark* b)
{
    for (int backend = 0; backend < 2; ++backend)
        for (int recorded = 0; recorded < (backend == 0 ? 2 : 1); ++recorded)
            for (int order = 11; order <= 15; ++order)
                b->Args ({ order, backend, recorded });
}
}  // namespace

BENCHMARK_CAPTURE (singleTransform, forward, false)->Apply (sizesAndBackends);
BENCHMARK_CAPTURE (singleTransform, inverse, true)->Apply (sizesAndBackends);
BENCHMARK (forwardTransformCopying)->Args ({ 11, 0 })->Args ({ 13, 0 });
BENCHMARK_CAPTURE (engineTransformsPerSecond, stereo48kNormal, Setting { 48000.0, 11, 256, 2 })->Arg (0)->Arg (1);
BENCHMARK_CAPTURE (engineTransformsPerSecond, stereo96kHigh, Setting { 96000.0, 13, 1024, 2 })->Arg (0)->Arg (1);

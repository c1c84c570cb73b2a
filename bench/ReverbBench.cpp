// The REVERB engine's cost per second of stereo audio at 48 kHz in 480-sample blocks, one case per
// mode, every macro at its default but MODE and with modulation on.
#include "shell/FxRack.h"
#include "shell/UnitVocabulary.h"
#include "units/ReverbEngine.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
void reverbMode (benchmark::State& state, int mode)
{
    using Wembrix::DSP::ReverbEngine;
    const double rate = 48000.0;
    const int block = 480, blocks = (int) rate / block;  // exactly one second
    ReverbEngine engine;
    engine.prepare (rate, block);
    engine.values = Wembrix::DSP::defaultUnitParameters (Wembrix::DSP::FxRack::REVERB);
    engine.values[ReverbEngine::modeMacro] = ((float) mode + 0.5f) / (float) ReverbEngine::modeCount;

    juce::AudioBuffer<float> input (2, block), buffer (2, block);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            input.setSample (ch, i, noise (random));

    for (auto _ : state)
        for (int b = 0; b < blocks; ++b)
        {
            buffer.makeCopyOf (input, true);
            engine.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    state.SetLabel ("one second of audio per iteration");
}
}  // namespace

BENCHMARK_CAPTURE (reverbMode, hall, 0)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (reverbMode, plate, 1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (reverbMode, room, 3)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (reverbMode, nonlin, 5)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (reverbMode, spring, 6)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (reverbMode, ethereal, 7)->Unit (benchmark::kMillisecond);

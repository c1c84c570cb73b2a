// What the whole plug-in costs a host against the floor of its transforms. The built VST3 bundle is
// loaded through JUCE's VST3 hosting (the command-line host's library), as a DAW loads it, and fed
// stereo music as dense as a recording's (the sparse engine-bench material and the host's demo for
// comparison) in 256-sample blocks at FRESH START on a render thread of its own; its CPU time
// per second of audio is set against the floor: FFTW in single precision with measured plans doing
// only the engine's fixed transforms (per channel a forward and an inverse real transform of the
// frame size every hop, and one 8192-point real transform per hop for the bass series, which runs
// on every other hop for each of the two channels of a linked row whose channels differ). Plug-in
// passes and floor passes alternate on the same thread, so both meet the same machine.
#include "BenchSupport.h"
#include "MusicMaterial.h"
#include "PluginHost.h"
#include "shell/HushwardenProcessor.h"

#include <fftw3.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using namespace Wembrix::Bench;

struct Setting
{
    enum Material
    {
        music,  // a mix as dense as recorded music: what a host meets
        sparse,  // the engine benches' few tones and noise
        demo  // the command-line host's demo music
    };
    double rate;
    bool high;
    Material material = music;
};

juce::AudioBuffer<float> materialFor (const Setting& setting, int seconds)
{
    switch (setting.material)
    {
        case Setting::sparse: return material (setting.rate, seconds);
        case Setting::demo: return Wembrix::Tools::demoSignal (setting.rate, seconds);
        case Setting::music: break;
    }
    return musicMaterial (setting.rate, seconds);
}

constexpr int hostBlock = 256;

// The engine's fixed transforms for a stretch of audio, with plans FFTW measured in this process.
class TransformFloor
{
public:
    TransformFloor (int frameSize, int hopSize) : size (frameSize), hop (hopSize)
    {
        time = fftwf_alloc_real ((size_t) size + 2);
        bins = fftwf_alloc_complex ((size_t) size / 2 + 1);
        back = fftwf_alloc_real ((size_t) size + 2);
        bassTime = fftwf_alloc_real (bassSize + 2);
        bassBins = fftwf_alloc_complex (bassSize / 2 + 1);
        forward = fftwf_plan_dft_r2c_1d (size, time, bins, FFTW_MEASURE);
        inverse = fftwf_plan_dft_c2r_1d (size, bins, back, FFTW_MEASURE | FFTW_DESTROY_INPUT);
        bassForward = fftwf_plan_dft_r2c_1d ((int) bassSize, bassTime, bassBins, FFTW_MEASURE);
        // Planning wrote the buffers: noise now, as the engine's windowed frames are.
        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
        for (int i = 0; i < size; ++i)
            time[i] = noise (random);
        for (size_t i = 0; i < bassSize; ++i)
            bassTime[i] = noise (random);
    }

    ~TransformFloor()
    {
        for (auto* plan : { forward, inverse, bassForward })
            if (plan != nullptr)
                fftwf_destroy_plan (plan);
        fftwf_free (time);
        fftwf_free (bins);
        fftwf_free (back);
        fftwf_free (bassTime);
        fftwf_free (bassBins);
    }

    bool valid() const { return forward != nullptr && inverse != nullptr && bassForward != nullptr; }

    // Runs the transforms of `samples` samples of stereo audio; returns the thread's CPU seconds.
    double run (int64_t samples)
    {
        const int64_t hops = samples / hop;
        const double start = threadCpuSeconds();
        for (int64_t h = 0; h < hops; ++h)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                fftwf_execute (forward);
                fftwf_execute (inverse);  // takes the bins the forward transform just made
            }
            fftwf_execute (bassForward);
        }
        benchmark::DoNotOptimize (back[0]);
        benchmark::DoNotOptimize (bassBins[0][0]);
        return threadCpuSeconds() - start;
    }

private:
    static constexpr size_t bassSize = 8192;
    const int size, hop;
    float* time = nullptr;
    fftwf_complex* bins = nullptr;
    float* back = nullptr;
    float* bassTime = nullptr;
    fftwf_complex* bassBins = nullptr;
    fftwf_plan forward = nullptr, inverse = nullptr, bassForward = nullptr;
};

// The plug-in's own state at FRESH START, with the resolution asked for, as a host stores it.
juce::MemoryBlock freshStartState (bool high)
{
    juce::MemoryBlock state;
    Wembrix::Hushwarden::HushwardenProcessor source;
    source.setResolution (high);
    source.getStateInformation (state);
    return Wembrix::Tools::hostStateFromComponentState (state);
}

// The bundle built with the bench, or another one named by HUSH_BENCH_BUNDLE (a copy of main's, to
// compare a branch with its base back to back under the same floor).
juce::File bundleFile()
{
    const char* other = std::getenv ("HUSH_BENCH_BUNDLE");
    return juce::File (other != nullptr && *other != 0 ? juce::String (other) : juce::String (HUSH_VST3_BUNDLE));
}

std::unique_ptr<juce::AudioPluginInstance> loadPrepared (const Setting& setting, juce::String& error)
{
    auto plugin = Wembrix::Tools::loadVst3 (bundleFile(), setting.rate, hostBlock, error);
    if (plugin == nullptr)
        return nullptr;
    auto layout = plugin->getBusesLayout();
    layout.getChannelSet (true, 0) = juce::AudioChannelSet::stereo();
    layout.getChannelSet (false, 0) = juce::AudioChannelSet::stereo();
    if (layout.inputBuses.size() > 1)
        layout.getChannelSet (true, 1) = juce::AudioChannelSet::disabled();
    if (! plugin->setBusesLayout (layout))
    {
        error = "the plug-in refused the stereo layout";
        return nullptr;
    }
    if (setting.high)
    {
        const auto state = freshStartState (true);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
    }
    plugin->prepareToPlay (setting.rate, hostBlock);
    // A latency set while preparing reaches the host through an asynchronous restart.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    return plugin;
}

void bundleRatio (benchmark::State& state, Setting setting)
{
    const int seconds = 10;
    const auto input = materialFor (setting, seconds);
    const int samples = passSamples (input);
    juce::String error;
    auto plugin = loadPrepared (setting, error);
    if (plugin == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    // The engine's size scale: the resolution's factor times the rate's (doubled while the rate
    // divided by it is at least 56 kHz, at most 8).
    int rateFactor = 1;
    while (rateFactor < 8 && setting.rate / rateFactor >= 56000.0)
        rateFactor *= 2;
    const int scale = (setting.high ? 2 : 1) * rateFactor;
    TransformFloor floor (2048 * scale, 256 * scale);
    if (! floor.valid())
    {
        state.SkipWithError ("FFTW made no plans");
        return;
    }

    double pluginCpu = 0.0, floorCpu = 0.0, cheapestPass = 1e30, cheapestFloor = 1e30;
    int passes = 0;
    for (auto _ : state)
    {
        // One pass of the plug-in and one of the floor on a render thread, as a DAW's audio thread.
        double passCpu = 0.0, passFloor = 0.0;
        std::thread render (
            [&]
            {
                const juce::ScopedNoDenormals noDenormals;
                juce::AudioBuffer<float> block (
                    std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), hostBlock);
                juce::MidiBuffer midi;
                const double start = threadCpuSeconds();
                for (int at = 0; at + hostBlock <= samples; at += hostBlock)
                {
                    block.clear();
                    for (int ch = 0; ch < 2; ++ch)
                        block.copyFrom (ch, 0, input, ch, at, hostBlock);
                    plugin->processBlock (block, midi);
                }
                passCpu = threadCpuSeconds() - start;
                passFloor = floor.run (samples);
            });
        render.join();
        pluginCpu += passCpu;
        floorCpu += passFloor;
        cheapestPass = std::min (cheapestPass, passCpu);
        cheapestFloor = std::min (cheapestFloor, passFloor);
        ++passes;
    }
    plugin->releaseResources();

    const double audioSeconds = (double) samples / setting.rate * passes;
    state.counters["plugin_cpu_pct"] = 100.0 * pluginCpu / audioSeconds;
    state.counters["floor_cpu_pct"] = 100.0 * floorCpu / audioSeconds;
    state.counters["floor_ratio"] = pluginCpu / std::max (floorCpu, 1e-30);
    state.counters["cheapest_pass_ratio"] = cheapestPass / std::max (cheapestFloor, 1e-30);
}
}  // namespace

BENCHMARK_CAPTURE (bundleRatio, freshStart48k, Setting { 48000.0, false })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (bundleRatio, high96k, Setting { 96000.0, true })->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK_CAPTURE (bundleRatio, freshStart48k_sparse, Setting { 48000.0, false, Setting::sparse })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (bundleRatio, high96k_sparse, Setting { 96000.0, true, Setting::sparse })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (bundleRatio, freshStart48k_demo, Setting { 48000.0, false, Setting::demo })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (bundleRatio, high96k_demo, Setting { 96000.0, true, Setting::demo })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);

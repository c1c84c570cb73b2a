// What a host pays: the whole HUSHWARDEN processor (parameter pull, rack, slot, engine, meter,
// band solo, output fade) at FRESH START on 64-sample host blocks with a silent sidechain, against
// the bare cost of exactly the transforms its engine ran, measured in the same run, and the worst
// 64-sample block against its real-time period; also while an editor drags a band every block.
#include "BenchSupport.h"
#include "shell/FindParameter.h"
#include "shell/HushwardenProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace Wembrix::Bench;
using Wembrix::Hushwarden::HushwardenProcessor;

struct Setting
{
    double rate;
    bool high;
    float stereo;  // normalised STEREO: 0 LINK, 0.5 SPLIT, 1 MID-SIDE
    int soloMask = 0;  // work bands soloed
    bool drag = false;  // the editor moves FRESH START's 5 kHz band before every block
};

void setHost (juce::AudioProcessor& p, const juce::String& id, float normalised)
{
    if (auto* ranged = Wembrix::Hushwarden::findParameter (p, id))
        ranged->setValueNotifyingHost (normalised);
}

void processorBlocks (benchmark::State& state, Setting setting, const char* name)
{
    // The material first: made between prepare and the first block, it would push out of the
    // caches whatever prepare left there.
    const int seconds = 10;
    const auto input = material (setting.rate, seconds);
    auto p = std::make_unique<HushwardenProcessor>();
    if (setting.high)
        p->setResolution (true);
    p->getRack().slots[0].hushwarden->warmUpOnPrepare = warmUpWanted();
    p->prepareToPlay (setting.rate, 64);
    setHost (*p, "p4", setting.stereo);
    p->bandListenMask = setting.soloMask;
    auto& engine = *p->getRack().slots[0].hushwarden;

    const int n = passSamples (input);
    const int channels = p->getTotalNumInputChannels();
    juce::AudioBuffer<float> block (channels, 64);
    juce::MidiBuffer midi;
    BlockTimes times;
    times.reserve ((size_t) state.max_iterations * (size_t) (n / 64 + 1));
    times.blocksPerPass = (size_t) (n / 64);
    int64_t hops = 0, blocks = 0;
    auto dragged = freshStartBands()[1];
    const auto before = TransformCounts::of (engine);

    for (auto _ : state)
    {
        for (int start = 0; start + 64 <= n; start += 64)
        {
            block.clear();
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (input.getReadPointer (ch) + start, 64, block.getWritePointer (ch));
            if (setting.drag)
            {
                // The editor's edit happens on its own thread; only the block that hears it is timed.
                dragged.hz = (float) (3000.0 * std::pow (2.0, (double) (blocks++ % 200) / 100.0));
                p->editWorkBand (1, dragged);
            }
            timeBlock (times, hops, engine, 64, [&] { p->processBlock (block, midi); });
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto counts = TransformCounts::of (engine) - before;
    reportBlocks (state, name, times, setting.rate, bareTransformSeconds (engine, counts), counts, hops);
}
}  // namespace

BENCHMARK_CAPTURE (processorBlocks, freshStart48k_link, Setting { 48000.0, false, 0.0f },
                   "processor_freshStart48k_link")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (processorBlocks, freshStart48k_split, Setting { 48000.0, false, 0.5f },
                   "processor_freshStart48k_split")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (processorBlocks, freshStart48k_midside, Setting { 48000.0, false, 1.0f },
                   "processor_freshStart48k_midside")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (processorBlocks, freshStart48k_link_solo, Setting { 48000.0, false, 0.0f, 2 },
                   "processor_freshStart48k_link_solo")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (processorBlocks, freshStart96kHigh_link, Setting { 96000.0, true, 0.0f },
                   "processor_freshStart96kHigh_link")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (processorBlocks, freshStart48k_link_drag, Setting { 48000.0, false, 0.0f, 0, true },
                   "processor_freshStart48k_link_drag")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (processorBlocks, freshStart96kHigh_link_drag, Setting { 96000.0, true, 0.0f, 0, true },
                   "processor_freshStart96kHigh_link_drag")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);

// The parts of one hop at FRESH START (96 kHz HIGH and 48 kHz, LINK), each run again and again on
// the same frame of steady material: the whole hop (alternately with and without the bass series),
// the row smoothing and the row analysis. Without the block path around them and on a frame that
// stays in the caches, small savings in a part show through the noise of a shared machine.
#include "BenchSupport.h"

#include <algorithm>

namespace
{
using namespace Wembrix::Bench;
using Wembrix::DSP::HushwardenEngine;

enum class Part
{
    hop,
    smoothRow,
    analyseRow
};

void hopParts (benchmark::State& state, double rate, bool high, Part part)
{
    const auto input = material (rate, 2);
    HushwardenEngine e;
    setUpFreshStart (e, rate, high, 0, false);
    const juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> block (2, 64);
    for (int start = 0; start + 64 <= input.getNumSamples(); start += 64)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (input.getReadPointer (ch) + start, 64, block.getWritePointer (ch));
        e.processBlock (block);
    }
    // The row state of the last hop, as the parts find it.
    auto& row = e.detectors[0];
    for (auto _ : state)
    {
        if (part == Part::hop)
            e.processFrame (2);
        else if (part == Part::smoothRow)
            e.smoothRow (row, false);
        else
            e.analyseRow (row, 0, 2, false);
        benchmark::ClobberMemory();
    }
}
}  // namespace

BENCHMARK_CAPTURE (hopParts, hop96kHigh, 96000.0, true, Part::hop)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, smoothRow96kHigh, 96000.0, true, Part::smoothRow)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, analyseRow96kHigh, 96000.0, true, Part::analyseRow)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, hop48k, 48000.0, false, Part::hop)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, smoothRow48k, 48000.0, false, Part::smoothRow)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, analyseRow48k, 48000.0, false, Part::analyseRow)->Unit (benchmark::kMicrosecond);

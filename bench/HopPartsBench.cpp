// The parts of one hop at FRESH START (96 kHz HIGH and 48 kHz, LINK), each run again and again on
// the same frame of steady material: the whole hop (alternately with and without the bass series),
// the row smoothing and the row analysis. Without the block path around them and on a frame that
// stays in the caches, small savings in a part show through the noise of a shared machine.
#include "BenchSupport.h"

#include <algorithm>
#include <vector>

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

// The row smoothing over the rows of two seconds of material, one after another as the hops meet
// them: unlike the repeated frame above, the branches meet the changing rows of streaming audio.
void smoothRowStream (benchmark::State& state, double rate, bool high)
{
    const auto input = material (rate, 2);
    HushwardenEngine e;
    setUpFreshStart (e, rate, high, 0, false);
    const juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> block (2, 64);
    struct Row
    {
        std::vector<float> levels;
        float frameLevel, maxLevel;
    };
    std::vector<Row> rows;
    const int bins = e.analysedBins;
    for (int start = 0; start + 64 <= input.getNumSamples(); start += 64)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (input.getReadPointer (ch) + start, 64, block.getWritePointer (ch));
        e.processBlock (block);
        if (rows.empty() || ! std::equal (rows.back().levels.begin(), rows.back().levels.end(), e.rowLevelDb.begin()))
            rows.push_back ({ std::vector<float> (e.rowLevelDb.begin(), e.rowLevelDb.begin() + bins), e.frameLevelDb,
                              e.maxLevelDb });
    }
    auto& row = e.detectors[0];
    for (auto _ : state)
    {
        for (const auto& r : rows)
        {
            std::copy (r.levels.begin(), r.levels.end(), e.rowLevelDb.begin());
            e.frameLevelDb = r.frameLevel;
            e.maxLevelDb = r.maxLevel;
            e.smoothRow (row, false);
        }
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = (double) rows.size();
}
}  // namespace

BENCHMARK_CAPTURE (smoothRowStream, at48k, 48000.0, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (smoothRowStream, at96kHigh, 96000.0, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, hop96kHigh, 96000.0, true, Part::hop)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, smoothRow96kHigh, 96000.0, true, Part::smoothRow)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, analyseRow96kHigh, 96000.0, true, Part::analyseRow)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, hop48k, 48000.0, false, Part::hop)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, smoothRow48k, 48000.0, false, Part::smoothRow)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (hopParts, analyseRow48k, 48000.0, false, Part::analyseRow)->Unit (benchmark::kMicrosecond);

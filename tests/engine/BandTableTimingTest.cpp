// When a band change reaches the engine: the slot hands the bands over before every block and the
// tables are rebuilt at once, so the hops of the block the change arrives in already hear it,
// whatever the block size and wherever the block ends against the hops.
#include "EngineAudioProbe.h"
#include "shell/WorkBandAccess.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Wembrix;
using namespace Wembrix::Testing;
using Hushwarden::HushwardenProcessor;

namespace
{
constexpr double rate = 48000.0;

// Two resonances, the one at 2.5 kHz where the moved band lands, and noise that differs per channel.
juce::AudioBuffer<float> material (int n)
{
    juce::AudioBuffer<float> buffer (2, n);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const double t = i / rate;
            const auto noise = (float) ((i * 7919 + ch * 104729) % 2000 - 1000) / 1000.0f;
            buffer.setSample (ch, i,
                              (float) (0.3 * std::sin (2.0 * std::numbers::pi * 2500.0 * t)
                                       + 0.2 * std::sin (2.0 * std::numbers::pi * 1000.0 * t))
                                  + 0.05f * noise);
        }
    return buffer;
}

struct Move
{
    int at;  // sample
    float hz;
};

// Output of a fresh processor in blocks of `size`, with its band 1 moved (as an editor's drag
// writes the slot) before the blocks that start at each move's sample.
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int size, const std::vector<Move>& moves)
{
    HushwardenProcessor p;
    p.prepareToPlay (rate, 512);
    setParameter (p, "p0", 1.0f);
    setParameter (p, "p4", 1.0f);  // MID-SIDE, so that the MID band below builds masks too
    auto& rack = p.getRack();
    DSP::setWorkBandFromRecord (rack, 0, 0, makeBand (1000.0f, 6.0f, 0.5f));
    DSP::setWorkBandFromRecord (rack, 0, 2, makeBand (300.0f, 0.8f, 1.0f, DSP::WorkBand::bell, DSP::WorkBand::mid));
    const int n = input.getNumSamples();
    juce::AudioBuffer<float> out (2, n), work (4, size);
    juce::MidiBuffer midi;
    size_t next = 0;
    for (int start = 0; start < n; start += size)
    {
        while (next < moves.size() && moves[next].at <= start)
            DSP::setWorkBandFromRecord (rack, 0, 0, makeBand (moves[next++].hz, 6.0f, 0.5f));
        const int len = std::min (size, n - start);
        work.setSize (4, len, false, false, true);
        work.clear();
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, input, ch, start, len);
        p.processBlock (work, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, work, ch, 0, len);
    }
    return out;
}
}  // namespace

TEST (BandTableTiming, AMoveIsHeardFromTheHopOfItsOwnBlockAtAnyBlockSize)
{
    // 48 kHz: a hop every 256 samples. 6592 = 64 x 103 lies 192 samples after a hop: a block of 64
    // or 103 samples that starts there runs the next hop and the block after it runs none, while
    // single samples take the move long before that hop. 13184 lies 128 samples after a hop, 19776
    // 64. Blocks of 824 run three hops each.
    const std::vector<Move> moves = { { 6592, 2500.0f }, { 13184, 1800.0f }, { 19776, 2500.0f } };
    const auto input = material (26000);
    const auto reference = render (input, 1, moves);
    EXPECT_FALSE (bitIdentical (reference, render (input, 1, {})));  // the moves are heard
    for (int size : { 64, 103, 824 })
        EXPECT_TRUE (bitIdentical (render (input, size, moves), reference)) << "blocks of " << size;
}

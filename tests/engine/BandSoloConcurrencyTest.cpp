// The solo mask under load: the message thread toggles solo bits and moves and removes bands while
// an audio thread runs blocks that narrow the mask. Run under ThreadSanitizer too; the narrowing
// must never clear the bit of a present band.
#include "shell/WorkBandAccess.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Wembrix;

TEST (BandSoloConcurrency, NarrowingKeepsTheBitsOfPresentBands)
{
    Hushwarden::HushwardenProcessor p;
    p.prepareToPlay (48000.0, 64);
    DSP::WorkBand kept;
    kept.hz = 800.0f;
    DSP::setWorkBandFromRecord (p.getRack(), 0, 0, kept);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> b (4, 64);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                b.clear();
                b.setSample (0, 0, 0.5f);
                p.processBlock (b, midi);
                ++blocks;
            }
        });

    // Band 3 comes and goes; band 0 stays and is soloed and unsoloed as the editor does it.
    for (int k = 0; k < 3000 || blocks.load() < 500; ++k)
    {
        DSP::WorkBand moving;
        moving.hz = k % 2 == 0 ? 200.0f + (float) k : 0.0f;
        DSP::setWorkBandFromRecord (p.getRack(), 0, 3, moving);
        if (k % 3 == 0)
            p.bandListenMask.fetch_and (~1);
        else
            p.bandListenMask.fetch_or (1 | 1 << 3);
        ASSERT_EQ (p.bandListenMask.load() & 1, k % 3 == 0 ? 0 : 1) << k;
        if (k % 100 == 0)
            std::this_thread::yield();
    }
    stop = true;
    audio.join();

    DSP::setWorkBandFromRecord (p.getRack(), 0, 3, DSP::WorkBand {});
    p.bandListenMask.fetch_or (1 | 1 << 3);
    juce::AudioBuffer<float> b (4, 64);
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    EXPECT_EQ (p.bandListenMask.load(), 1);
}

// Band solo inside the processor: it filters the rack's output with slot 0's bands, narrows the
// mask to present bands, fades out every way solo can end, and stays real-time safe.
#include "shell/WorkBandAccess.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorProbe.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Wembrix;
using namespace Wembrix::DSP;
using Hushwarden::HushwardenProcessor;

namespace
{
WorkBand band (float hz, int shape = WorkBand::bell, float width = 1.6f)
{
    // Gives weight 1, unlike the zero-weight helper in the band-listen tests; the solo filters
    // depend on frequency, shape and width.
    return Testing::makeBand (hz, 1.0f, width, shape);
}

void setBands (HushwardenProcessor& p, std::initializer_list<std::pair<int, WorkBand>> bands)
{
    // Writes each record into rack slot 0 at its band index.
    for (const auto& [index, rec] : bands)
        setWorkBandFromRecord (p.getRack(), 0, index, rec);
}

WorkBands slotBands (HushwardenProcessor& p)
{
    // Reads back what slot 0 stores, so the reference listener sees the same values the processor
    // uses.
    WorkBands bands;
    for (int i = 0; i < workBandCount; ++i)
        bands[(size_t) i] = workBand (p.getRack(), 0, i);
    return bands;
}

// Stereo noise into a main-plus-key buffer; one block through the processor.
juce::AudioBuffer<float> runBlock (HushwardenProcessor& p, int n, int seed, bool bypassedEntry = false)
{
    // Four channels: the stereo main pair, then a key pair that clear() leaves silent.
    juce::AudioBuffer<float> b (4, n);
    b.clear();
    // The same seed gives both processors identical input.
    juce::Random random (seed);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, random.nextFloat() - 0.5f);
    juce::MidiBuffer midi;
    // bypassedEntry sends the block through the host-bypass entry instead of normal processing.
    if (bypassedEntry)
        p.processBlockBypassed (b, midi);
    else
        p.processBlock (b, midi);
    return b;
}

}  // namespace

TEST (BandSoloPath, SoloFiltersTheRackOutputWithSlotZerosBands)
{
    // Two identical processors, one soloed: the soloed output is the other's output run through
    // band solo with slot 0's bands. Bit 6 names an empty band and leaves the mask at once.
    HushwardenProcessor plain, soloed;
    for (auto* p : { &plain, &soloed })
    {
        p->prepareToPlay (48000.0, 512);
        setBands (*p, { { 0, band (1000.0f) }, { 3, band (200.0f, WorkBand::lowCut) }, { 5, band (6000.0f) } });
    }
    // This solos bands 0, 3 and 6; slot 6 is empty.
    soloed.bandListenMask = 0b1001001;

    BandListen reference;
    reference.prepare (48000.0);
    for (int block = 0; block < 40; ++block)
    {
        auto expected = runBlock (plain, 512, block);
        const auto out = runBlock (soloed, 512, block);
        // The reference uses 0b1001, the mask after narrowing. Block 0 must already match, so the
        // empty band's bit must be dropped before the first block's solo.
        reference.process ({ expected.getWritePointer (0), expected.getWritePointer (1) }, 2, 512, slotBands (plain),
                           0b1001, true);
        ASSERT_TRUE (Testing::bitIdentical (out, expected)) << "block " << block;
    }
    EXPECT_EQ (soloed.bandListenMask.load(), 0b1001);
    // The 1 kHz bell and the 200 Hz low cut form two separate regions.
    EXPECT_EQ (soloed.bandListen.bank.count, 2);
}

TEST (BandSoloPath, RemovedBandsLeaveTheMask)
{
    HushwardenProcessor p;
    p.prepareToPlay (48000.0, 512);
    setBands (p, { { 0, band (300.0f) }, { 2, band (3000.0f) }, { 7, band (9000.0f, WorkBand::highShelf) } });
    p.bandListenMask = 0b10000101;
    runBlock (p, 512, 1);
    EXPECT_EQ (p.bandListenMask.load(), 0b10000101);

    // Emptying band 2 clears its bit on the next processed block.
    setWorkBandFromRecord (p.getRack(), 0, 2, WorkBand {});
    runBlock (p, 512, 2);
    EXPECT_EQ (p.bandListenMask.load(), 0b10000001);

    // A band placed later into the freed slot is not soloed.
    setBands (p, { { 2, band (3000.0f) } });
    runBlock (p, 512, 3);
    EXPECT_EQ (p.bandListenMask.load(), 0b10000001);
}

TEST (BandSoloPath, EveryWayOutFadesBackWithinTwentyFiveMilliseconds)
{
    struct Case
    {
        const char* what;
        // leave is applied to both processors, so the only difference between them is the solo.
        std::function<void (HushwardenProcessor&)> leave;
        bool bypassedEntry = false;
    };
    const Case cases[] = {
        { "mask cleared", [] (HushwardenProcessor& p) { p.bandListenMask = 0; } },
        { "soloed bands removed",
          [] (HushwardenProcessor& p)
          {
              setWorkBandFromRecord (p.getRack(), 0, 0, WorkBand {});
              setWorkBandFromRecord (p.getRack(), 0, 1, WorkBand {});
          } },
        { "slot bypassed",
          [] (HushwardenProcessor& p) { Testing::parameter (p, "bypass")->setValueNotifyingHost (1.0f); } },
        { "host bypass", [] (HushwardenProcessor&) {}, true },
    };
    for (const auto& c : cases)
    {
        HushwardenProcessor plain, soloed;
        for (auto* p : { &plain, &soloed })
        {
            p->prepareToPlay (48000.0, 512);
            setBands (*p, { { 0, band (500.0f) }, { 1, band (4000.0f, WorkBand::highCut) } });
        }
        // Solos the 500 Hz bell and the 4 kHz high cut.
        soloed.bandListenMask = 0b11;
        // The rack is silent for its first 1024 samples; after that the solo shows.
        for (int block = 0; block < 20; ++block)
        {
            const bool same = Testing::bitIdentical (runBlock (plain, 240, block), runBlock (soloed, 240, block));
            // Only blocks from 5 on, starting at sample 1200, must differ.
            if (block >= 5)
            {
                EXPECT_FALSE (same) << c.what << ", block " << block;
            }
        }

        // 25 ms is 1200 samples: five blocks of 240 fade, the sixth is the rack's output again.
        c.leave (plain);
        c.leave (soloed);
        for (int block = 20; block < 30; ++block)
        {
            const bool same = Testing::bitIdentical (runBlock (plain, 240, block, c.bypassedEntry),
                                                     runBlock (soloed, 240, block, c.bypassedEntry));
            // Blocks 20 to 24 carry the fade and differ from the plain output; from block 25 they
            // match bit for bit.
            EXPECT_EQ (same, block >= 25) << c.what << ", block " << block;
        }
        // After every way out, the listener comes to rest with no plan.
        EXPECT_EQ (soloed.bandListen.planHash, 0u) << c.what;
    }
}

TEST (BandSoloPath, FiniteAndAllocationFreeAtAnyRateAndBlockSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (int n : { 1, 7, 512 })
        {
            HushwardenProcessor p;
            // The maximum block size is 512, matching the largest n.
            p.prepareToPlay (rate, 512);
            setBands (p,
                      { { 0, band (1000.0f) },
                        { 1, band (12000.0f, WorkBand::highCut) },
                        { 2, band (20.0f, WorkBand::lowShelf) },
                        { 3, band (19000.0f, WorkBand::bell, 4.0f) } });
            juce::AudioBuffer<float> b (4, n);
            juce::MidiBuffer midi;
            size_t allocations = 0;
            bool finite = true;
            for (int start = 0; start < 12000; start += n)
            {
                // Solo all, regroup, move a band, and leave again along the way.
                p.bandListenMask = start < 6000 ? 0b1111 : start < 10000 ? 0b0011 : 0;
                // Band 0 moves by 1 Hz every 100 samples, so the filters keep updating while
                // soloed.
                setWorkBandFromRecord (p.getRack(), 0, 0, band (1000.0f + (float) (start / 100)));
                // All four channels, the key pair included, receive NaN and -inf samples.
                for (int ch = 0; ch < 4; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        const int at = start + i;
                        b.setSample (ch, i,
                                     at % 31 == 3       ? nan
                                         : at % 37 == 5 ? -INFINITY
                                                        : std::sin (0.05f * (float) at));
                    }
                {
                    // The counter covers only processBlock, so the buffer setup and band writes
                    // are not counted.
                    Testing::ScopedAllocationCounter counter;
                    p.processBlock (b, midi);
                    allocations += counter.count();
                }
                // Only the two main channels are checked for finite output.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        finite = finite && std::isfinite (b.getSample (ch, i));
            }
            EXPECT_EQ (allocations, 0u) << rate << " Hz, blocks of " << n;
            EXPECT_TRUE (finite) << rate << " Hz, blocks of " << n;
        }
}

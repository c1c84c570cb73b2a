// The work-band hand-over under load: the message thread edits and grips bands at random while an
// audio thread pulls 64-sample blocks. Run under ThreadSanitizer too; the audio side must never
// take over a record that mixes two edits.
#include "shell/ValueMappings.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
// Every edit is one of these whole records, so any mix of two of them is recognisable.
DSP::WorkBand editNumber (int k)
{
    DSP::WorkBand b;
    b.hz = 100.0f + 150.0f * (float) k;
    b.weight = DSP::amountDbToWeight (-12.0f + (float) k);
    b.width = 0.2f + 0.1f * (float) k;
    b.shape = k % 5;
    b.target = (k / 5) % 5;
    b.on = (k % 3) != 0 ? 1 : 0;
    return b;
}

DSP::WorkBandParams lanesOf (int k)
{
    const auto b = editNumber (k);
    DSP::WorkBandParams h;
    h.shapeIndex = b.shape + 1;
    h.targetIndex = b.target;
    h.hz = DSP::workBandHzToNormalized (b.hz);
    h.amount = DSP::workBandAmountToNormalized (DSP::weightToAmountDb (b.weight));
    h.width = DSP::workBandWidthToNormalized (b.width);
    h.bypass = b.on ? 0 : 1;
    return h;
}

constexpr int editCount = 24;
}  // namespace

TEST (WorkBandConcurrency, AudioThreadNeverTakesOverATornBand)
{
    ProbedProcessor p;
    p.prepareToPlay (48000.0, 64);
    p.hostWriteMode = Standalone::HostWriteMode::ALL;

    std::vector<DSP::WorkBandParams> valid;
    for (int k = 0; k < editCount; ++k)
        valid.push_back (lanesOf (k));
    std::array<DSP::WorkBandParams, DSP::workBandCount> initial;
    for (int band = 0; band < DSP::workBandCount; ++band)
        initial[(size_t) band] = p.readWorkBandParameters (band);

    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 }, blocks { 0 };
    std::thread audio (
        [&]
        {
            while (! stop.load())
            {
                p.pullHostParameters (64, true);
                for (int band = 0; band < DSP::workBandCount; ++band)
                {
                    const auto& applied = p.bandHandover[(size_t) band].applied;
                    const bool known = applied == DSP::WorkBandParams {} || applied == initial[(size_t) band]
                        || std::find (valid.begin(), valid.end(), applied) != valid.end();
                    if (! known)
                        torn.fetch_add (1);
                }
                blocks.fetch_add (1);
            }
        });

    std::mt19937 random (7);
    const auto until = juce::Time::getMillisecondCounterHiRes() + 2000.0;
    int edits = 0;
    // Two seconds, and at least the edits and blocks counted below, however loaded the machine.
    while (juce::Time::getMillisecondCounterHiRes() < until || edits <= 100 || blocks.load() <= 100)
    {
        const int band = (int) (random() % DSP::workBandCount);
        switch (random() % 6)
        {
            case 0: p.gripBand (band, true); break;
            case 1: p.gripBand (band, false); break;
            case 2: p.publishPendingBands(); break;
            case 3:
                p.gestureMode = (random() % 2) != 0 ? Standalone::GestureMode::BAND : Standalone::GestureMode::LANES;
                p.publishPendingBands();
                break;
            default:
                p.editWorkBand (band, editNumber ((int) (random() % editCount)));
                ++edits;
                break;
        }
    }
    p.publishPendingBands();
    stop = true;
    audio.join();

    EXPECT_GT (edits, 100);
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (torn.load(), 0);
}

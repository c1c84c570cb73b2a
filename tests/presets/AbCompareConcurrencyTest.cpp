// The A/B action on the message thread while the audio thread processes blocks. Run under
// ThreadSanitizer too: the write-back goes through the slot's atomics, the work-band hand-over
// and the parameter cache, and once the audio thread has run one more block the slot holds
// exactly the settings the clicks left live, equal to what the host shows.
#include "support/ProcessorProbe.h"
#include "support/WrapperAudioThread.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using namespace Wembrix;
using namespace Wembrix::Testing;

namespace
{
std::vector<float> liveFields (const DSP::FxRack& rack)
{
    const auto& s = rack.slots[0];
    std::vector<float> v;
    for (const auto& m : s.macroTarget)
        v.push_back (m.load());
    for (size_t b = 0; b < 8; ++b)
        v.insert (v.end(),
                  { s.bandHz[b], s.bandWeight[b], s.bandWidth[b], (float) s.bandShape[b], (float) s.bandTarget[b],
                    (float) s.bandBypass[b] });
    v.insert (v.end(), { s.outputGainDb, (float) s.sync, (float) s.tiltOn });
    return v;
}
}  // namespace

TEST (AbCompareConcurrency, ClicksWhileAudioRunsLeaveSlotAndHostInStep)
{
    ProbedProcessor p;
    p.prepareToPlay (48000.0, 64);
    for (int b = 0; b < 4; ++b)
        p.editWorkBand (b, { 150.0f * (float) (b + 1), 1.5f, 0.7f, DSP::WorkBand::bell, DSP::WorkBand::mid, 1 });
    setParameter (p, "p0", 0.9f);
    setParameter (p, "trim", 0.7f);
    juce::AudioBuffer<float> block (4, 64);
    juce::MidiBuffer midi;
    block.clear();
    p.processBlock (block, midi);

    // The two settings in play: A (above) and the kind's defaults D, which the first exchange makes.
    const auto a = liveFields (p.getRack());
    p.abCompare (false);
    const auto d = liveFields (p.getRack());
    p.abCompare (false);
    ASSERT_EQ (liveFields (p.getRack()), a);
    ASSERT_NE (a, d);
    bool liveIsA = true, altIsA = false;

    WrapperAudioThread audio (p, { 64, 3, std::chrono::microseconds (0), {} });

    std::mt19937 random (11);
    int clicks = 0;
    // A second and a half, and at least the clicks and blocks counted below, however loaded the
    // machine.
    const auto until = juce::Time::getMillisecondCounterHiRes() + 1500.0;
    while (juce::Time::getMillisecondCounterHiRes() < until || clicks <= 50 || audio.blocks() <= 50)
    {
        if (random() % 3 == 0)
        {
            p.abCompare (true);
            altIsA = liveIsA;
        }
        else
        {
            p.abCompare (false);
            std::swap (liveIsA, altIsA);
        }
        ++clicks;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    audio.stop();
    p.processBlock (block, midi);

    RecordProperty ("clicks", clicks);
    RecordProperty ("blocks", audio.blocks());
    EXPECT_GT (clicks, 50);
    EXPECT_GT (audio.blocks(), 50);
    EXPECT_TRUE (audio.finite());
    // A value the audio thread took back from the host may have gone through the parameter's range
    // once, hence the tolerance.
    const auto live = liveFields (p.getRack());
    const auto& expected = liveIsA ? a : d;
    ASSERT_EQ (live.size(), expected.size());
    for (size_t i = 0; i < live.size(); ++i)
        EXPECT_NEAR (live[i], expected[i], 1e-5f * std::max (1.0f, std::abs (expected[i]))) << i;
    EXPECT_NEAR (p.getRack().slots[0].macroTarget[0].load(), plainValue (p, "p0"), 1e-6f);
    EXPECT_NEAR (p.getRack().slots[0].outputGainDb, plainValue (p, "trim"), 1e-5f);
}

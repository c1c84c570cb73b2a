// Resolution and law changes: silence for exactly the new latency then a 10 ms ramp, the bounded
// wait when the host has stopped, and the law's switch block with its overrides.
#include "engine/HushwardenEngine.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Wembrix;
using Hushwarden::HushwardenProcessor;

namespace
{
void runBlocks (HushwardenProcessor& p, int blocks, int n, float value, std::vector<float>* out = nullptr)
{
    juce::AudioBuffer<float> b (4, n);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        for (int ch = 0; ch < 4; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, n);
        p.processBlock (b, midi);
        if (out != nullptr)
            out->insert (out->end(), b.getReadPointer (0), b.getReadPointer (0) + n);
    }
}
}  // namespace

TEST (Reconfiguration, ResolutionChangeGivesSilenceForTheNewLatencyThenARamp)
{
    HushwardenProcessor p;
    p.prepareToPlay (48000.0, 512);
    Testing::parameter (p, "bypass")->setValueNotifyingHost (1.0f);
    runBlocks (p, 8, 512, 1.0f);
    EXPECT_EQ (p.getLatencySamples(), 1024);

    p.setResolution (true);
    EXPECT_EQ (p.getRack().slots[0].hushwarden->highResolution.load(), 1);
    EXPECT_EQ (p.getLatencySamples(), 2048);

    std::vector<float> out;
    runBlocks (p, 8, 512, 1.0f, &out);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    for (int i = 0; i < 480; ++i)
        ASSERT_NEAR (out[(size_t) (2048 + i)], (float) (i + 1) / 480.0f, 1e-4f) << i;
    EXPECT_EQ (out[2048 + 600], 1.0f);
}

TEST (Reconfiguration, WaitIsBoundedAndRepeatsDoNothing)
{
    HushwardenProcessor p;
    p.prepareToPlay (48000.0, 512);
    // Blocks ran on another thread, which then stopped: the wait ends at the idle limit.
    std::thread audio ([&p] { runBlocks (p, 2, 512, 0.0f); });
    audio.join();
    // It returns although no block will ever come, after waiting at least the idle limit.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    p.setResolution (true);
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_GE (took, 32.0);  // three 512-sample blocks at 48 kHz
    EXPECT_EQ (p.getRack().slots[0].hushwarden->highResolution.load(), 1);

    // The same change again prepares nothing: a mark in the slot's dry ring position, which any
    // preparation resets, stays.
    const int blocks = p.outputFade.blockCounter.load();
    p.getRack().slots[0].dryWrite = 7;
    p.setResolution (true);
    EXPECT_EQ (p.getRack().slots[0].dryWrite, 7);
    EXPECT_EQ (p.outputFade.fadeInDelay.load(), 2048);  // still pending from the first change
    EXPECT_EQ (p.outputFade.blockCounter.load(), blocks);
}

TEST (Reconfiguration, UnpreparedProcessorOnlyFlipsTheFlag)
{
    HushwardenProcessor p;
    p.setResolution (true);
    EXPECT_EQ (p.getRack().slots[0].hushwarden->highResolution.load(), 1);
    EXPECT_EQ (p.outputFade.fadeInDelay.load(), -1);
    p.prepareToPlay (96000.0, 256);
    EXPECT_EQ (p.getLatencySamples(), 4096);
}

TEST (Reconfiguration, LawClampsAndAppliesOnlyChanges)
{
    HushwardenProcessor p;
    auto& engine = *p.getRack().slots[0].hushwarden;
    EXPECT_EQ (engine.switches[22], 1);
    p.setLaw (0);
    EXPECT_EQ (p.getLaw(), 1);
    EXPECT_TRUE (p.isLawOffered());
    for (int index : { 17, 22, 35, 36 })
        EXPECT_EQ (engine.switches[index], 0) << index;
    p.setLaw (7);
    EXPECT_EQ (p.getLaw(), 2);
    EXPECT_EQ (engine.switches[35], 1);

    // A repeated law applies nothing, not even an override that would change another switch.
    p.switchOverrides.push_back ({ 12, false });
    p.setLaw (2);
    EXPECT_EQ (engine.switches[12], 1);

    // Overrides win over the law's column.
    p.switchOverrides = { { 22, false } };
    p.setLaw (1);
    p.setLaw (2);
    EXPECT_EQ (engine.switches[22], 0);
    EXPECT_EQ (engine.switches[17], 1);
}

TEST (Reconfiguration, RequestOnTheAudioThreadIsCarriedOutOnTheMessageThread)
{
    HushwardenProcessor p;
    p.prepareToPlay (48000.0, 512);
    std::thread audio (
        [&p]
        {
            runBlocks (p, 2, 512, 0.0f);
            Testing::ScopedAllocationCounter counter;
            p.setResolution (true);
            EXPECT_EQ (counter.count(), 0u);
        });
    audio.join();
    EXPECT_EQ (p.getRack().slots[0].hushwarden->highResolution.load(), 0);
    // The message loop carries it out on a timer tick (a minute at most, as a safety net).
    for (int i = 0; i < 6000 && p.getRack().slots[0].hushwarden->highResolution.load() != 1; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (p.getRack().slots[0].hushwarden->highResolution.load(), 1);
    EXPECT_EQ (p.getLatencySamples(), 2048);
}

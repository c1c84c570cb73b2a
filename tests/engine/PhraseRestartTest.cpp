// The phrase restart: a rise of 6 dB over the slow follower within midHops after a drop of 6 dB in
// which four of the eight onset bands fell by 5 dB, at most once per longHops hops; on by default
// (the start-up law), where it keeps a new phrase from starting with the old phrase's excess.
#include "RowBench.h"
#include "engine/HushwardenEngine.h"
#include "shell/HushwardenProcessor.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::DSP;

namespace
{
// One hop of the onset step with all eight bands (and the total) at `db`, or only `dropped` bands
// at `db` and the others at 0 dB.
bool onsetAt (HushwardenEngine& e, float db, int dropped = 8)
{
    for (int i = 0; i < 8; ++i)
        e.onsetBandDb[(size_t) i] = i < dropped ? db : 0.0f;
    e.onsetTotalDb = db;
    e.maxLevelDb = -20.0f;
    return e.detectOnset (e.detectors[0]);
}
}  // namespace

TEST (PhraseRestart, ARiseSoonAfterADropRestartsOncePerLongHold)
{
    HushwardenEngine e;
    e.prepare (48000.0);
    ASSERT_EQ (e.midHops, 8);
    ASSERT_EQ (e.longHops, 24);
    const auto settle = [&]
    {
        for (int hop = 0; hop < 60; ++hop)
            ASSERT_FALSE (onsetAt (e, 0.0f));
    };

    EXPECT_FALSE (onsetAt (e, 0.0f));  // the first hop only sets the followers
    settle();

    // A drop arms (and marks the held excess to start again), the rise after it restarts.
    EXPECT_FALSE (onsetAt (e, -10.0f));
    EXPECT_EQ (e.onsetNow, 1);
    EXPECT_TRUE (onsetAt (e, 0.0f));
    EXPECT_EQ (e.onsetNow, 0);

    // Within the hold of longHops hops a second drop and rise do not.
    EXPECT_FALSE (onsetAt (e, -10.0f));
    EXPECT_FALSE (onsetAt (e, 0.0f));
    settle();

    // A drop in only three bands does not arm.
    EXPECT_FALSE (onsetAt (e, -10.0f, 3));
    EXPECT_EQ (e.onsetNow, 0);
    EXPECT_FALSE (onsetAt (e, 0.0f));
    settle();

    // A rise later than midHops after the drop finds the arm expired (the followers need a few
    // hops to settle on the lower level, which re-arms while the level still reads as a drop).
    for (int hop = 0; hop < 40; ++hop)
        EXPECT_FALSE (onsetAt (e, -10.0f)) << hop;
    EXPECT_EQ (e.detectors[0].onsetArm, 0);
    EXPECT_FALSE (onsetAt (e, 0.0f));

    // A silent frame (loudest bin at -120 dB or below) changes nothing.
    e.maxLevelDb = -130.0f;
    const auto followers = e.detectors[0].onsetFast;
    EXPECT_FALSE (e.detectOnset (e.detectors[0]));
    EXPECT_EQ (e.detectors[0].onsetFast, followers);
}

TEST (PhraseRestart, OnUnderTheStartUpLawAndBoundsTheExcessOfANewPhrase)
{
    Hushwarden::HushwardenProcessor p;
    p.prepareToPlay (48000.0, 256);
    Wembrix::Testing::setParameter (p, "p0", 1.0f);
    auto& e = *p.getRack().slots[0].hushwarden;
    ASSERT_TRUE (e.switches.isOn (EngineSwitches::phraseRestart));

    // Noise with a resonance, a 60 ms gap, then the noise again with the resonance moved.
    const int n = 2 * 48000, gapFrom = 48000, gapTo = 48000 + 2880;
    const auto before = DSP::Testing::makeSignal (n, { { 3000.0, 0.1 } }, 0.1, 3);
    const auto after = DSP::Testing::makeSignal (n, { { 4100.0, 0.1 } }, 0.1, 4);
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    int restarts = 0, restartStart = -1;
    bool bounded = true;
    int boundedBins = 0;
    for (int start = 0; start + 256 <= n; start += 256)
    {
        block.clear();
        for (int i = 0; i < 256; ++i)
        {
            const int t = start + i;
            const float x = t < gapFrom ? before[(size_t) t] : (t < gapTo ? 0.0f : after[(size_t) t]);
            block.setSample (0, i, x);
            block.setSample (1, i, x);
        }
        p.processBlock (block, midi);  // each block ends with one hop
        if (e.onsetDetected == 0)
            continue;
        ++restarts;
        restartStart = start;
        // Bins that only just began to exceed take no more than their held excess.
        const auto& d = e.detectors[0];
        for (int k = e.slidingTopBin + 1; k < e.analysedBins; ++k)
            if (d.excessRun[(size_t) k] > 0 && d.excessRun[(size_t) k] <= (uint16_t) e.holdHops)
            {
                ++boundedBins;
                bounded = bounded && d.previousExcess[(size_t) k] <= d.heldExcess[(size_t) k] + 1e-6f;
            }
    }
    EXPECT_EQ (restarts, 1);
    EXPECT_GE (restartStart, gapTo - 256);
    EXPECT_LT (restartStart, gapTo + 1024 + 4 * 256);
    EXPECT_GT (boundedBins, 0);
    EXPECT_TRUE (bounded);
}

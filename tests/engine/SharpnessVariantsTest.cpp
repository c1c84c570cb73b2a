// The sharpness variants' edge cases: a row with no cut keeps its smoothed gains, the fill-in
// takes at most three shallower bins on each side of a minimum and walks at most 16 bins, the
// spreading gives nothing to a bin of weight 0, sharpness 0.5 under the whole-knob law selects no
// variant, and a row that leaves a mode carries its cut on.
#include "EngineUnderLaw.h"
#include "RowBench.h"
#include "engine/HushwardenEngine.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

using namespace Wembrix::DSP;

namespace
{
constexpr int centre = 300;

std::unique_ptr<HushwardenEngine> engineUnderStartUpLaw() { return Testing::engineUnderLaw (2); }

// A smoothed cut of `depth` at the centre bin, rising by `slope` dB per bin to the left (and to the
// right unless `plateau`, where it stays at the depth for 24 bins), 0 elsewhere.
void cutShape (HushwardenEngine& e, float depth, float slope, bool plateau)
{
    auto& s = e.detectors[0].sharpState;
    std::fill (s.begin(), s.end(), 0.0f);
    for (int n = 0; n < 40; ++n)
    {
        s[(size_t) (centre - n)] = std::min (depth + slope * (float) n, 0.0f);
        s[(size_t) (centre + n)] = plateau ? (n <= 24 ? depth : 0.0f) : std::min (depth + slope * (float) n, 0.0f);
    }
}
}  // namespace

TEST (SharpnessVariants, ARowWithoutACutKeepsItsSmoothedGains)
{
    auto e = engineUnderStartUpLaw();
    auto& d = e->detectors[0];
    for (size_t k = 0; k < d.sharpState.size(); ++k)
        d.sharpState[k] = k % 3 == 0 ? 0.0f : -1e-6f * (float) (k % 2);
    e->applySharpening (d, 6.0f, 1.0f);
    for (int k = e->slidingTopBin + 1; k < e->analysedBins; ++k)
    {
        ASSERT_NEAR (d.gainDb[(size_t) k], d.sharpState[(size_t) k], 1e-5f) << k;
        if (d.sharpState[(size_t) k] == 0.0f)
        {
            ASSERT_EQ (d.gain[(size_t) k], 1.0f) << k;
        }
    }
}

TEST (SharpnessVariants, TheFillInTakesAtMostThreeShallowerBinsAndWalksAtMost16)
{
    auto e = engineUnderStartUpLaw();
    auto& d = e->detectors[0];
    cutShape (*e, -30.0f, 2.0f, false);
    e->applySharpening (d, 6.0f, 1.0f);
    for (int n = 1; n <= 3; ++n)
    {
        EXPECT_GT (e->fill[(size_t) (centre - n)], 0.0f) << n;
        EXPECT_GT (e->fill[(size_t) (centre + n)], 0.0f) << n;
    }
    EXPECT_EQ (e->fill[(size_t) (centre - 4)], 0.0f);
    EXPECT_EQ (e->fill[(size_t) (centre + 4)], 0.0f);

    // Bins as deep as the minimum are not shallower: the walk goes on over them, up to 16 bins.
    cutShape (*e, -30.0f, 2.0f, true);
    e->applySharpening (d, 6.0f, 1.0f);
    EXPECT_GT (e->fill[(size_t) (centre + 16)], 0.0f);
    EXPECT_EQ (e->fill[(size_t) (centre + 17)], 0.0f);
    EXPECT_GT (e->fill[(size_t) (centre - 3)], 0.0f);
    EXPECT_EQ (e->fill[(size_t) (centre - 4)], 0.0f);
}

TEST (SharpnessVariants, SpreadingGivesNothingToABinOfWeightZero)
{
    auto e = engineUnderStartUpLaw();
    e->setParameters (1.0f, 0.2f, 0.5f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 0.5f, 0.5f, 0);
    ASSERT_GT (e->wideSpreadWeight, 0.0f);
    auto& d = e->detectors[0];
    std::fill (d.sharpState.begin(), d.sharpState.end(), 0.0f);
    std::fill (d.levelDb.begin(), d.levelDb.end(), -20.0f);
    d.sharpState[centre] = -30.0f;
    for (int k = centre + 2; k <= centre + 5; ++k)
        e->stereoBandWeight[(size_t) k] = 0.0f;
    e->applySpreading (d);
    EXPECT_LT (d.gainDb[centre - 2], -0.1f);
    EXPECT_LT (d.gainDb[centre + 1], -0.1f);
    for (int k = centre + 2; k <= centre + 5; ++k)
    {
        EXPECT_EQ (d.gainDb[(size_t) k], 0.0f) << k;
        EXPECT_EQ (d.gain[(size_t) k], 1.0f) << k;
    }
    EXPECT_LT (d.gainDb[centre + 6], 0.0f);  // beyond them the cut spreads on
}

TEST (SharpnessVariants, HalfSharpnessSelectsNoVariantAndALeftModeCarriesItsCutOn)
{
    // A resonance cut hard; the mode of row 0 after each hop.
    constexpr int bin = 170, hop = 256;
    const auto tone = Testing::makeSignal (400 * hop, { { bin * 23.4375, 0.2 } }, 0.02, 5);
    juce::AudioBuffer<float> block (1, hop);
    auto e = engineUnderStartUpLaw();
    auto& d = e->detectors[0];
    int position = 0;
    const auto run = [&] (float sharpness, int hops)
    {
        for (int h = 0; h < hops; ++h, position += hop)
        {
            e->setParameters (1.0f, sharpness, 0.5f, 1.0f, 0.5f, 0, 1.0f, 0.5f, 1.0f, 0.5f, 0);
            std::copy_n (tone.data() + position, hop, block.getWritePointer (0));
            e->processBlock (block);
        }
    };
    run (0.5f, 50);
    EXPECT_EQ (d.sharpMode, 0);
    run (0.45f, 2);
    EXPECT_EQ (d.sharpMode, 1);  // spreading
    run (0.5f, 2);
    EXPECT_EQ (d.sharpMode, 0);
    run (0.8f, 100);
    EXPECT_EQ (d.sharpMode, 1);  // sharpening
    const float state = d.sharpState[bin];
    ASSERT_LT (state, -20.0f);
    run (0.5f, 1);
    EXPECT_EQ (d.sharpMode, 0);
    // The row goes on from the mode's smoothed cut (attack 50 ms: a restart would lose most of it).
    EXPECT_NEAR (d.gainDb[bin], state, 3.0f);
}

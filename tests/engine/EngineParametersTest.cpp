// The per-block macro hand-over and the stereo-mode transfer of the detectors' state.
#include "EngineUnderLaw.h"
#include "RowBench.h"
#include "engine/HushwardenEngine.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

using namespace Wembrix::DSP;

namespace
{
// Stereo mode indices as setParameters takes them and stereoMode stores them. Out-of-range indices
// are clamped: 7 lands on midSide in the NaN test.
constexpr int linked = 0, split = 1, midSide = 2;

// Macro positions in the 0..1 range that setParameters maps to engine values. The defaults give
// the engine's 48 kHz starting state: a -71 dB maximum cut, focus 1, 2 ms attack, 60 ms release
// and 9 dB sensitivity.
struct Macros
{
    float amount = 0.5f, sharpness = 0.6f, sensitivity = 0.5f, mix = 1.0f, transients = 0.5f;
    int stereo = linked;
    float maxCut = 1.0f, focus = 0.5f, attack = 0.5f, release = 0.5f;
    int mode = 0;

    // Passes every macro in the one argument order that setParameters expects, so a test changes
    // only the fields it needs.
    void applyTo (HushwardenEngine& e) const
    {
        e.setParameters (amount, sharpness, sensitivity, mix, transients, stereo, maxCut, focus, attack, release, mode);
    }
};

// Prepares before applying the macros, so that the derived coefficients such as attackCoeff are
// computed at 48 kHz and not at an unprepared rate.
std::unique_ptr<HushwardenEngine> engineAt48k()
{
    auto e = std::make_unique<HushwardenEngine>();
    e->prepare (48000.0);
    Macros {}.applyTo (*e);
    return e;
}
}  // namespace

TEST (EngineParameters, MacrosMapToTheirRanges)
{
    auto e = engineAt48k();
    EXPECT_EQ (e->maxCutDb, -71.0f);
    EXPECT_EQ (e->pictureCutDb, -71.0f);
    EXPECT_EQ (e->focus, 1.0f);
    EXPECT_EQ (e->attackSeconds, 0.002f);
    EXPECT_EQ (e->releaseSeconds, 0.06f);
    EXPECT_FLOAT_EQ (e->sensitivityDb, 9.0f);
    // The attack coefficient is a per-hop decay with a 256-sample hop: exp(-256 / (0.002 * 48000))
    // = exp(-2.667), which is about 0.0695.
    EXPECT_NEAR (e->attackCoeff, std::exp (-256.0 / (0.002 * 48000.0)), 1e-6);

    Macros m;
    m.maxCut = 0.0f;
    m.focus = 0.0f;
    m.attack = 0.0f;
    m.release = 1.0f;
    m.mode = 1;
    m.applyTo (*e);
    // maxCut at 0 gives the shallow end, -1 dB, and the per-bin cut limits follow it at once, as
    // the check on cutLimitPerBin shows.
    EXPECT_EQ (e->maxCutDb, -1.0f);
    EXPECT_FLOAT_EQ (e->focus, 0.5f);
    // The attack ends 0.08 ms and 50 ms have 2 ms as their geometric mean (sqrt(0.00008 * 0.05) =
    // 0.002). Focus 0.5, 1 and 2 line up the same way, so the middle macro position lands on the
    // middle of a log range.
    EXPECT_NEAR (e->attackSeconds, 0.00008f, 1e-9);
    EXPECT_FLOAT_EQ (e->releaseSeconds, 2.0f);
    EXPECT_TRUE (e->hardMode);
    EXPECT_EQ (e->cutLimitPerBin[100], -1.0f);
    m.focus = 1.0f;
    m.attack = 1.0f;
    m.applyTo (*e);
    EXPECT_FLOAT_EQ (e->focus, 2.0f);
    EXPECT_FLOAT_EQ (e->attackSeconds, 0.05f);
}

TEST (EngineParameters, SharpnessAndTransientsRebuildOnlyBeyondTheirThreshold)
{
    // A change of 0.0004 in sharpness or transients is below the rebuild threshold. The stored
    // values stay at 0.6 and 0.5, and the tables derived from them are not rebuilt.
    auto e = engineAt48k();
    Macros m;
    m.sharpness = 0.6004f;
    m.transients = 0.5004f;
    m.applyTo (*e);
    EXPECT_EQ (e->sharpness, 0.6f);
    EXPECT_EQ (e->transients, 0.5f);

    m.sharpness = 1.0f;  // moved: width, curves and tables follow
    m.transients = 1.0f;
    m.applyTo (*e);
    EXPECT_EQ (e->sharpness, 1.0f);
    // At full sharpness the detection width is 0.237. The bin-100 smoothing constant 23.7 equals
    // 100 times that width.
    EXPECT_FLOAT_EQ (e->detectWidth, 0.237f);
    EXPECT_NEAR (e->sharpnessCurve, 12.0f, 1e-4);
    EXPECT_NEAR (e->sharpLocalExponent, 12.0f, 1e-4);
    EXPECT_FLOAT_EQ (e->sharpSlope, 1.0f);
    EXPECT_FLOAT_EQ (e->sharpWidthScale, 0.3f);
    EXPECT_EQ (e->medianHalfWidth[200], 47);
    EXPECT_NEAR (e->binSmoothing[100], std::exp (-1.0f / 23.7f), 1e-6);
    // Full transients give a 480-sample time constant per 256-sample hop, which is 10 ms at 48
    // kHz.
    EXPECT_NEAR (e->transientCoeff, std::exp (-256.0 / 480.0), 1e-6);

    m.sharpness = 0.0f;
    m.applyTo (*e);
    EXPECT_FLOAT_EQ (e->detectWidth, 0.9f);
    EXPECT_FLOAT_EQ (e->sharpLowBoost, 0.25f);
    // The expected exponent is 2^(1/4) - 1, about 0.189.
    EXPECT_NEAR (e->sharpLowBoostExp, std::sqrt (std::sqrt (2.0f)) - 1.0f, 1e-6);
    EXPECT_EQ (e->medianHalfWidth[100], 90);
}

TEST (EngineParameters, NotANumberNeverSticks)
{
    auto e = engineAt48k();
    const float nan = std::nanf ("");
    const float inf = std::numeric_limits<float>::infinity();
    // Every NaN is ignored, and each value keeps what the previous call set. The out-of-range
    // stereo 7 clamps to midSide and mode -3 clamps to 0.
    e->setParameters (nan, nan, nan, nan, nan, 7, nan, nan, nan, nan, -3);
    EXPECT_EQ (e->amount, 0.5f);
    EXPECT_EQ (e->sharpness, 0.6f);
    EXPECT_FLOAT_EQ (e->sensitivityDb, 9.0f);
    EXPECT_EQ (e->mixTarget, 1.0f);
    EXPECT_EQ (e->transients, 0.5f);
    EXPECT_EQ (e->stereoMode, midSide);
    EXPECT_EQ (e->maxCutDb, -71.0f);
    EXPECT_EQ (e->focus, 1.0f);
    EXPECT_EQ (e->attackSeconds, 0.002f);
    EXPECT_EQ (e->releaseSeconds, 0.06f);
    EXPECT_EQ (e->modeIndex, 0);

    // Infinities clamp to the range ends: amount +inf gives 1, and maxCut -inf gives the -1 dB
    // shallow end. Every derived coefficient and per-bin table must stay finite.
    e->setParameters (inf, -inf, inf, -inf, inf, 0, -inf, inf, -inf, inf, 1);
    for (float v : { e->amount, e->sharpness, e->sensitivityDb, e->mixTarget, e->transients, e->maxCutDb, e->focus,
                     e->attackSeconds, e->releaseSeconds, e->attackCoeff, e->releaseCoeff, e->transientCoeff,
                     e->hardAmount, e->detectWidth, e->sharpnessCurve })
        EXPECT_TRUE (std::isfinite (v));
    EXPECT_EQ (e->amount, 1.0f);
    EXPECT_EQ (e->maxCutDb, -1.0f);
    for (float v : e->cutLimitPerBin)
        ASSERT_TRUE (std::isfinite (v));
    for (float v : e->binSmoothing)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (StereoTransfer, LinkToSplitStartsBothChannelsFromTheLinkedState)
{
    // In linked mode only row 0 carries state. Its gains, tracks, low coefficients, pitch history
    // and sharpness state are seeded here so that the switch to split can be seen to copy each of
    // them into row 1.
    auto e = engineAt48k();
    e->detectors[0].gainDb[300] = -12.0f;
    e->detectors[0].gain[300] = 0.25f;
    e->detectors[0].tracks[4].active = 1;
    e->detectors[0].lowCoefficients[3] = 0.4f;
    e->detectors[0].recentPitches[0] = 17.5;
    e->detectors[0].sharpMode = 1;
    e->detectors[0].sharpState[300] = -15.0f;
    Macros m;
    m.stereo = split;
    m.applyTo (*e);
    EXPECT_EQ (e->stereoMode, split);
    EXPECT_EQ (e->detectors[1].gainDb[300], -12.0f);
    EXPECT_EQ (e->detectors[1].gain[300], 0.25f);
    EXPECT_TRUE (e->detectors[1].tracks[4].active);
    EXPECT_EQ (e->detectors[1].lowCoefficients[3], 0.4f);
    EXPECT_EQ (e->detectors[1].recentPitches[0], 17.5);
    EXPECT_EQ (e->detectors[1].sharpMode, 1);
    EXPECT_EQ (e->detectors[1].sharpState[300], -15.0f);
}

TEST (StereoTransfer, SplitToLinkKeepsTheDeeperCut)
{
    // Split to linked merges the two rows bin by bin, and both rows end up with the same state.
    auto e = engineAt48k();
    Macros m;
    m.stereo = split;
    m.applyTo (*e);
    auto& d0 = e->detectors[0];
    auto& d1 = e->detectors[1];
    d0.gainDb[100] = -3.0f;
    d1.gainDb[100] = -9.0f;
    d0.gainDb[200] = -7.0f;
    d1.gainDb[200] = -1.0f;
    d0.previousExcess[50] = 2.0f;
    d1.previousExcess[50] = 5.0f;
    d1.lowCoefficients[2] = 0.3f;
    // Row 0 in a sharpness mode, row 1 not: row 1's smoothed cut is its gain.
    d0.sharpMode = 1;
    d0.sharpState[100] = -2.0f;
    d0.sharpState[200] = -11.0f;
    m.stereo = linked;
    m.applyTo (*e);
    for (auto* d : { &d0, &d1 })
    {
        // The gain keeps the deeper cut: min(-3, -9) = -9 at bin 100 and min(-7, -1) = -7 at bin
        // 200. previousExcess keeps the larger excess, 5.
        EXPECT_EQ (d->gainDb[100], -9.0f);
        EXPECT_EQ (d->gainDb[200], -7.0f);
        EXPECT_EQ (d->previousExcess[50], 5.0f);
        EXPECT_EQ (d->lowCoefficients[2], 0.3f);
        EXPECT_EQ (d->sharpMode, 1);
        // With row 1 not in a sharpness mode, its smoothed cut is its gain. Bin 100 compares -2
        // with -9 and keeps -9; bin 200 compares -11 with -1 and keeps -11. sharpMode 1 survives
        // because one row had it.
        EXPECT_EQ (d->sharpState[100], -9.0f);
        EXPECT_EQ (d->sharpState[200], -11.0f);
    }
}

namespace
{
// The low-bin cut the sliding stage subtracts from each output channel for one sliding bin whose
// channel components are pl and pr, in the engine's current stereo mode.
std::pair<double, double> lowBinCut (const HushwardenEngine& e, int bin, double pl, double pr)
{
    // 1/sqrt(2), the rotation factor into and out of mid/side.
    const double r = std::sqrt (0.5);
    const bool ms = e.stereoMode == midSide;
    // In mid/side mode the rows see mid and side, p0 = (L + R)/sqrt(2) and p1 = (L - R)/sqrt(2).
    // Otherwise they see L and R directly.
    const double p0 = ms ? (pl + pr) * r : pl, p1 = ms ? (pl - pr) * r : pr;
    const double c = e.detectors[0].lowCoefficientsSmoothed[(size_t) bin];
    // In linked mode the second output uses the right low-bin coefficient only while it is active,
    // and row 0's coefficient otherwise. In the other modes it uses row 1's own coefficient.
    const double ec = e.stereoMode == linked ? (e.rightLowBinActive ? e.rightLowBinSmoothed[(size_t) bin] : c)
                                             : e.detectors[1].lowCoefficientsSmoothed[(size_t) bin];
    const bool cross = e.crossLowBinActive != 0;
    const double g = cross ? e.crossLowBinSmoothed[0][(size_t) bin] : 0.0;
    const double f = cross ? e.crossLowBinSmoothed[1][(size_t) bin] : 0.0;
    // Example in mid/side with c = 0.5, ec = 0.2 and no cross terms: a left tone gives p0 = p1 =
    // 0.707, out0 = 0.354 and out1 = 0.141. Rotating back gives about 0.35 left and 0.15 right.
    const double out0 = p0 * c + p1 * g, out1 = p1 * ec + p0 * f;
    return ms ? std::pair { (out0 + out1) * r, (out0 - out1) * r } : std::pair { out0, out1 };
}
}  // namespace

TEST (StereoTransfer, RoutedLowCutsRotateIntoAndOutOfMidSide)
{
    auto e = engineAt48k();
    // Switches on the routing contract and stereo input before the transitions, so the right,
    // cross and rotated coefficients take part in each mode change.
    auto switches = e->switches;
    switches[EngineSwitches::routingContract] = 1;
    e->applySwitches (switches);
    e->stereoInput = 1;
    Macros m;
    m.stereo = split;
    m.applyTo (*e);
    e->detectors[0].lowCoefficientsSmoothed[5] = 0.5f;
    e->detectors[1].lowCoefficientsSmoothed[5] = 0.2f;

    // Each step compares the cut on a left-only and a right-only tone before and after one mode
    // change. The outputs must match to 1e-6, so the coefficients are rotated and carried across
    // and not reset.
    for (int next : { midSide, split, midSide, linked })
    {
        SCOPED_TRACE (next);
        const auto leftTone = lowBinCut (*e, 5, 1.0, 0.0);
        const auto rightTone = lowBinCut (*e, 5, 0.0, 1.0);
        m.stereo = next;
        m.applyTo (*e);
        const auto leftAfter = lowBinCut (*e, 5, 1.0, 0.0);
        const auto rightAfter = lowBinCut (*e, 5, 0.0, 1.0);
        EXPECT_NEAR (leftAfter.first, leftTone.first, 1e-6);
        EXPECT_NEAR (leftAfter.second, leftTone.second, 1e-6);
        EXPECT_NEAR (rightAfter.first, rightTone.first, 1e-6);
        EXPECT_NEAR (rightAfter.second, rightTone.second, 1e-6);
    }
    // After the round trip through mid/side and split back to linked, the left tone still meets
    // row 0's original coefficient of 0.5.
    EXPECT_NEAR (lowBinCut (*e, 5, 1.0, 0.0).first, 0.5, 1e-6);
}

// A resonance in the right channel only, cut hard, while STEREO changes: the row that cuts it after
// the change starts from the cut it had, in every sharpness mode (the smoothed state of a mode
// moves with the cut). Each block of 256 samples ends with one hop.
TEST (StereoTransfer, TheCutCarriesOverInEverySharpnessMode)
{
    struct Case
    {
        const char* mode;
        int law;
        float sharpness;
    };
    const Case cases[] = {
        { "none", 2, 0.5f }, { "spreading", 2, 0.2f }, { "sharpening", 2, 0.8f }, { "sharpening, law 1", 1, 0.9f }
    };
    // Bin 170 at 23.4375 Hz per bin puts the tone at 3984.375 Hz, the centre of that bin at 48
    // kHz. Each phase lasts 200 hops of 256 samples.
    constexpr int bin = 170, hop = 256, hops = 200;
    const auto noiseL = Testing::makeSignal (3 * hops * hop, {}, 0.02, 11);
    const auto noiseR = Testing::makeSignal (3 * hops * hop, {}, 0.02, 12);
    // Only the right channel gets this tone, so the cut builds in the row that serves the right
    // channel.
    const auto tone = Testing::makeSignal (3 * hops * hop, { { bin * 23.4375, 0.2 } });
    juce::AudioBuffer<float> block (2, hop);
    for (const auto& c : cases)
    {
        // SPLIT to LINK, and LINK to SPLIT after the right row has been in the mode before.
        for (const auto& order : { std::array { split, linked, split }, std::array { linked, split, linked } })
        {
            SCOPED_TRACE (std::string (c.mode) + (order[2] == linked ? ", split to link" : ", link to split"));
            auto e = Testing::engineUnderLaw (c.law);
            Macros m;
            m.amount = 1.0f;
            m.sharpness = c.sharpness;
            m.attack = 1.0f;  // 50 ms: a cut that had to start again would take many hops
            // In linked mode row 0 serves both channels; in split mode row 1 serves the right.
            const auto cutOfRight = [&] { return e->detectors[e->stereoMode == linked ? 0 : 1].gainDb[bin]; };
            float cutAtChange = 0.0f;
            for (int phase = 0; phase < 3; ++phase)
            {
                m.stereo = order[(size_t) phase];
                for (int h = 0; h < hops; ++h)
                {
                    const int start = (phase * hops + h) * hop;
                    // The cut is read at the first hop of phase 2, before the new stereo mode is
                    // applied, so it is the cut the old row held at the switch.
                    if (phase == 2 && h == 0)
                        cutAtChange = cutOfRight();
                    m.applyTo (*e);
                    for (int i = 0; i < hop; ++i)
                    {
                        // The tone plays in the last two phases: the right row meets it in the mode.
                        const float t = phase > 0 ? tone[(size_t) (start + i)] : 0.0f;
                        block.setSample (0, i, noiseL[(size_t) (start + i)]);
                        block.setSample (1, i, noiseR[(size_t) (start + i)] + t);
                    }
                    e->processBlock (block);
                    if (phase == 2 && h < 3)
                    {
                        // For the first three hops after the switch, the right channel's cut may
                        // rise by less than 3 dB. With a 50 ms attack, a cut rebuilt from 0 dB
                        // would still be shallow here.
                        EXPECT_LT (cutOfRight(), cutAtChange + 3.0f) << "hop " << h;
                    }
                }
            }
            // Guards the check above: the cut had to be deeper than -20 dB at the switch, or an
            // unchanged cut would prove nothing.
            EXPECT_LT (cutAtChange, -20.0f);
        }
    }
}

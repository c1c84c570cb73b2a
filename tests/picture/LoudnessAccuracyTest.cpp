// Loudness accuracy: the weighting against the standard's 48 kHz table, the meter against
// libebur128 on the same signals at several rates, the synthesisable EBU Tech 3341 cases, and
// independence from the host block size.
#include "picture/MeterSignals.h"
#include "shell/KWeighting.h"
#include "shell/LoudnessMeter.h"

#include <gtest/gtest.h>

using Wembrix::UI::LoudnessMeter;
using namespace Wembrix::Testing;

namespace
{
// Every comparison in this file, whether against libebur128 or against a Tech 3341 level, allows
// 0.1 LU either way.
constexpr double tolerance = 0.1;  // LU

// One biquad's five coefficients, in the field order of KWeightingStage. The leading denominator
// term is absent from both.
struct Coefficients
{
    double b0, b1, b2, a1, a2;
};

// Each coefficient must agree to 1e-12, close to the 14 decimal places the table gives, so a
// design that is merely close in response still fails.
void expectCoefficients (const Wembrix::UI::KWeightingStage& s, const Coefficients& want)
{
    EXPECT_NEAR (s.b0, want.b0, 1e-12);
    EXPECT_NEAR (s.b1, want.b1, 1e-12);
    EXPECT_NEAR (s.b2, want.b2, 1e-12);
    EXPECT_NEAR (s.a1, want.a1, 1e-12);
    EXPECT_NEAR (s.a2, want.a2, 1e-12);
}
}  // namespace

// The high pass's numerator 1, -2, 1 is (1 - z^-1)^2, a double zero at DC. Both designs are
// checked only at 48 kHz, the one rate the table gives.
TEST (KWeighting, At48kHzMatchesTheStandardsTable)
{
    expectCoefficients (Wembrix::UI::designKShelf (48000.0),
                        { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 });
    expectCoefficients (Wembrix::UI::designKHighPass (48000.0),
                        { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 });
}

class LoudnessAtRate : public testing::TestWithParam<double>
{
protected:
    double fs() const { return GetParam(); }

    // Feeds the signal to the meter and to libebur128 one second at a time (a whole number of
    // 100 ms blocks at every rate tested) and compares whatever both have measured.
    void compareWithReference (const StereoSignal& s)
    {
        LoudnessMeter meter;
        meter.prepare (fs());
        LoudnessReference reference (fs());
        const auto second = (size_t) fs();
        int compared = 0;
        for (size_t begin = 0; begin < s.size(); begin += second)
        {
            const size_t end = std::min (s.size(), begin + second);
            feed (meter, s, begin, end, 1000);
            reference.add (s, begin, end);
            SCOPED_TRACE (testing::Message() << "at " << (double) end / fs() << " s");
            // Below the -70 absolute gate the meter either holds its -100 floor or decays far
            // under it, so quiet readings are not compared.
            if (reference.momentary() > -70.0)
            {
                EXPECT_NEAR (meter.momentaryLufs, reference.momentary(), tolerance);
                ++compared;
            }
            // Short-term spans 3 s, so it is compared only from the third second on, once its
            // window is full.
            if (end >= 3 * second && reference.shortTerm() > -70.0)
            {
                EXPECT_NEAR (meter.shortTermLufs, reference.shortTerm(), tolerance);
                ++compared;
            }
        }
        EXPECT_NEAR (meter.integratedLufs, reference.integrated(), tolerance);
        // This floor of eight catches a signal whose readings all fall under the gate and so check
        // nothing.
        EXPECT_GE (compared, 8);
    }

    // Prepares the meter afresh, so one meter can run several sequences in turn. Returns the
    // integrated reading taken after the whole sequence.
    float runTone (std::initializer_list<ToneSegment> segments, LoudnessMeter& meter)
    {
        meter.prepare (fs());
        feed (meter, toneSequence (fs(), segments));
        return meter.integratedLufs;
    }
};

TEST_P (LoudnessAtRate, AgreesWithLibebur128OnEnvelopedNoise)
{
    for (unsigned seed : { 1u, 2u })
    {
        SCOPED_TRACE (seed);
        compareWithReference (envelopedNoise (fs(), 24.0, seed));
    }
}

TEST_P (LoudnessAtRate, AgreesWithLibebur128OnTonesAcrossTheBand)
{
    // One tone per channel and frequency, far apart in level, so the weighting's shape at both
    // ends of the band decides the reading.
    const double fsNow = fs();
    for (double hz : { 20.0, 60.0, 500.0, 3000.0, 12000.0, 19000.0 })
    {
        SCOPED_TRACE (hz);
        StereoSignal s;
        // Six seconds per tone gives six momentary and four short-term comparisons when every
        // reading clears the gate.
        const auto n = (size_t) (6.0 * fsNow);
        for (size_t i = 0; i < n; ++i)
        {
            const double phase = 2.0 * std::numbers::pi * hz * (double) i / fsNow;
            s.left.push_back ((float) (0.3 * std::sin (phase)));
            // The right channel is 0.02 against 0.3, about 23.5 dB down, at 1.37 times the
            // frequency and 0.4 rad ahead, so the channels are neither equal nor in phase.
            s.right.push_back ((float) (0.02 * std::sin (1.37 * phase + 0.4)));
        }
        compareWithReference (s);
    }
}

// EBU Tech 3341 minimum requirements that need only stereo 1 kHz tones.
TEST_P (LoudnessAtRate, Tech3341StationaryTonesReadTheirLevel)
{
    for (double level : { -23.0, -33.0 })
    {
        LoudnessMeter meter;
        runTone ({ { level, 20.0 } }, meter);
        EXPECT_NEAR (meter.momentaryLufs, level, tolerance);
        EXPECT_NEAR (meter.shortTermLufs, level, tolerance);
        EXPECT_NEAR (meter.integratedLufs, level, tolerance);
    }
}

TEST_P (LoudnessAtRate, Tech3341GatingCasesIntegrateToMinus23)
{
    LoudnessMeter meter;
    // Ungated, 60 s at -23 and 20 s at -36 average about -24.2 LUFS. The relative gate at about
    // -34.2 then drops the -36 passages, leaving -23. The second case adds -72 passages, which the
    // -70 absolute gate removes.
    EXPECT_NEAR (runTone ({ { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 } }, meter), -23.0, tolerance);
    EXPECT_NEAR (
        runTone ({ { -72.0, 10.0 }, { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 }, { -72.0, 10.0 } }, meter), -23.0,
        tolerance);
    // Here -26 for 40 s and -20 for 20.1 s both pass the relative gate, and their energy mean is
    // about -23.0.
    EXPECT_NEAR (runTone ({ { -26.0, 20.0 }, { -20.0, 20.1 }, { -26.0, 20.0 } }, meter), -23.0, tolerance);
}

TEST_P (LoudnessAtRate, Tech3341AlternatingToneHoldsShortTermAtMinus23)
{
    LoudnessMeter meter;
    meter.prepare (fs());
    // Each 1.34 s at -20 plus 1.66 s at -30 makes a 3 s period, so every full short-term window
    // holds one of each. In power that is (1.34 × 0.01 + 1.66 × 0.001) / 3, about -23.0.
    const auto s = toneSequence (fs(),
                                 { { -20.0, 1.34 },
                                   { -30.0, 1.66 },
                                   { -20.0, 1.34 },
                                   { -30.0, 1.66 },
                                   { -20.0, 1.34 },
                                   { -30.0, 1.66 },
                                   { -20.0, 1.34 },
                                   { -30.0, 1.66 },
                                   { -20.0, 1.34 },
                                   { -30.0, 1.66 } });

    const auto block = (size_t) meter.blockLength;
    // Host blocks are exactly one meter block long, so the short-term reading is checked at every
    // 100 ms step after the first 3 s.
    for (size_t begin = 0; begin < s.size(); begin += block)
    {
        feed (meter, s, begin, std::min (s.size(), begin + block), (int) block);
        if ((double) begin / fs() >= 3.0)
        {
            ASSERT_NEAR (meter.shortTermLufs, -23.0, tolerance) << "at " << (double) begin / fs() << " s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, LoudnessAtRate, testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& info) { return std::to_string ((int) info.param); });

TEST (LoudnessMeter, ReadingsDoNotDependOnTheHostBlockSize)
{
    // The reference is 7.3 s of noise fed in 4096-sample blocks. Blocks of 1 and 64 must then give
    // identical readings, not merely close ones.
    const auto s = envelopedNoise (48000.0, 7.3, 7);
    LoudnessMeter reference;
    reference.prepare (48000.0);
    feed (reference, s, 4096);

    for (int block : { 1, 64 })
    {
        SCOPED_TRACE (block);
        LoudnessMeter meter;
        meter.prepare (48000.0);
        feed (meter, s, block);
        EXPECT_EQ (meter.momentaryLufs, reference.momentaryLufs);
        EXPECT_EQ (meter.shortTermLufs, reference.shortTermLufs);
        EXPECT_EQ (meter.integratedLufs, reference.integratedLufs);
        EXPECT_EQ (meter.histogramCount, reference.histogramCount);
        EXPECT_EQ (meter.rmsDbLeft(), reference.rmsDbLeft());
        EXPECT_EQ (meter.rmsDbRight(), reference.rmsDbRight());
        // The peak falls once per host block, so it may lag by one block's 30 dB/s fall.
        EXPECT_NEAR (meter.peakDb(), reference.peakDb(), 30.0 * 4096 / 48000.0);
    }
}

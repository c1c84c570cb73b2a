// Loudness meter behaviour: its starting state, the sine readings, gating, peaks and clips, the
// editor's requests and exchanges, bad input, allocation, concurrent reading, and agreement bit for bit
// with a plain sample loop.
#include "shell/LoudnessMeter.h"
#include "shell/LoudnessSpan.h"
#include "picture/MeterSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

using Wembrix::UI::LoudnessMeter;
using namespace Wembrix::Testing;

namespace
{
// A stage with b0 = 1, every other coefficient zero and an empty state outputs its input
// unchanged. An unprepared meter's four stages are expected to look like this.
bool isPassThrough (const Wembrix::UI::KWeightingStage& s)
{
    return s.b0 == 1.0 && s.b1 == 0.0 && s.b2 == 0.0 && s.a1 == 0.0 && s.a2 == 0.0 && s.z1 == 0.0 && s.z2 == 0.0;
}

StereoSignal silence (double fs, double seconds)
{
    StereoSignal s;
    s.left.assign ((size_t) (fs * seconds), 0.0f);
    s.right = s.left;
    return s;
}

// A 1 kHz stereo passage at the given peak with one over-full-scale sample on the left.
void feedPassageWithClip (LoudnessMeter& meter, double peakDbfs, double seconds)
{
    meter.prepare (48000.0);
    auto s = toneSequence (48000.0, { { peakDbfs, seconds } });
    // 1.5 is over full scale, so the passage also latches the clip and starts its hold.
    s.left[1000] = 1.5f;
    feed (meter, s);
}

// Sets every histogram bin from a table of {loudness, count}.
void fillHistogram (LoudnessMeter& meter, std::initializer_list<std::pair<double, int>> bins)
{
    for (const auto& [lufs, count] : bins)
        meter.histogram[(size_t) std::lround ((lufs + 70.0) / 0.1)] = count;
}
}  // namespace

TEST (LoudnessMeter, StartsInTheQuiet48kHzState)
{
    // Even unprepared, the meter stands at 48 kHz with 4800-sample (100 ms) blocks. Its loudness
    // readings sit at -100, its level readings at -120 and its internal peaks at -200.
    LoudnessMeter meter;
    EXPECT_EQ (meter.sampleRate, 48000.0);
    EXPECT_EQ (meter.blockLength, 4800);
    for (const auto* stage : { &meter.shelfLeft, &meter.highPassLeft, &meter.shelfRight, &meter.highPassRight })
        EXPECT_TRUE (isPassThrough (*stage));
    EXPECT_EQ (meter.followerCoeff, 0.0);
    EXPECT_EQ (meter.histogramCount, 0);
    for (double db : { meter.peakLevelDb, meter.peakLevelDbLeft, meter.peakLevelDbRight })
        EXPECT_EQ (db, -200.0);
    for (float lufs : { meter.momentaryLufs.load(), meter.shortTermLufs.load(), meter.integratedLufs.load() })
        EXPECT_EQ (lufs, -100.0f);
    for (float db : { meter.rmsDb(), meter.rmsDbLeft(), meter.rmsDbRight(), meter.peakDb(), meter.peakDbLeft(),
                      meter.peakDbRight() })
        EXPECT_EQ (db, -120.0f);
    EXPECT_FALSE (meter.clipLatched);
}

TEST (LoudnessMeter, PrepareTakesTheRateOr48kHz)
{
    // The block is a tenth of the rate: 22050 gives 2205, and 4 Hz, a tenth of which is 0.4, still
    // gets a one-sample block. Zero, negative, NaN and infinite rates fall back to 48 kHz.
    const struct
    {
        double rate, expectedRate;
        int expectedBlock;
    } cases[] = { { 44100.0, 44100.0, 4410 },
                  { 96000.0, 96000.0, 9600 },
                  { 22050.0, 22050.0, 2205 },
                  { 4.0, 4.0, 1 },
                  { 0.0, 48000.0, 4800 },
                  { -44100.0, 48000.0, 4800 },
                  { std::numeric_limits<double>::quiet_NaN(), 48000.0, 4800 },
                  { std::numeric_limits<double>::infinity(), 48000.0, 4800 } };
    for (const auto& c : cases)
    {
        LoudnessMeter meter;
        meter.prepare (c.rate);
        EXPECT_EQ (meter.sampleRate, c.expectedRate) << c.rate;
        EXPECT_EQ (meter.blockLength, c.expectedBlock) << c.rate;
    }
}

TEST (LoudnessMeter, PrepareRestartsTheMeasurementButKeepsClipIndication)
{
    LoudnessMeter meter;
    feedPassageWithClip (meter, -10.0, 1.0);
    ASSERT_GT (meter.integratedLufs, -20.0f);

    // Re-preparing at another rate clears the readings, histogram, peak and ring, yet the clip
    // latch and its hold survive.
    meter.prepare (44100.0);
    EXPECT_EQ (meter.integratedLufs, -100.0f);
    EXPECT_EQ (meter.momentaryLufs, -100.0f);
    EXPECT_EQ (meter.histogramCount, 0);
    EXPECT_EQ (meter.peakDb(), -120.0f);
    EXPECT_EQ (meter.ringCount, 0);
    EXPECT_TRUE (meter.clipLatched);
    EXPECT_GT (meter.clipHold, 0.0f);
}

TEST (LoudnessMeter, StereoSineAtMinus20DbfsReadsMinus20Lufs)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    const auto s = toneSequence (48000.0, { { -20.0, 5.0 } });

    // Three 4800-sample blocks, 300 ms in all, fall one block short of the momentary window.
    feed (meter, s, 0, 3 * 4800, 480);
    EXPECT_EQ (meter.momentaryLufs, -100.0f) << "no reading before four blocks";
    // The fourth block completes the window, and the -20 dBFS stereo sine reads -20 LUFS.
    feed (meter, s, 3 * 4800, 4 * 4800, 480);
    EXPECT_NEAR (meter.momentaryLufs, -20.0, 0.1);
    EXPECT_EQ (meter.shortTermLufs, -100.0f) << "no short-term reading before thirty blocks";

    // The rest takes the total to 5 s, past the 3 s (thirty-block) short-term window.
    feed (meter, s, 4 * 4800, s.size(), 480);
    EXPECT_NEAR (meter.momentaryLufs, -20.0, 0.1);
    EXPECT_NEAR (meter.shortTermLufs, -20.0, 0.1);
    EXPECT_NEAR (meter.integratedLufs, -20.0, 0.1);
    // Unweighted: a sine's RMS sits 3 dB under its peak.
    EXPECT_NEAR (meter.rmsDb(), -23.01, 0.05);
    EXPECT_NEAR (meter.peakDb(), -20.0, 0.01);
}

TEST (LoudnessMeter, OneChannelReadsThreeLuBelowTwo)
{
    // With rightMissing, feed's last argument is false and the right peak then mirrors the left,
    // as any one-channel block does. Otherwise the right is fed as zeros and its peak stays at
    // -120. Either way only the left adds power, so loudness reads 10 log10 (1/2), about 3 LU,
    // lower.
    for (bool rightMissing : { true, false })
    {
        SCOPED_TRACE (rightMissing ? "mono output" : "left channel alone");
        LoudnessMeter meter;
        meter.prepare (48000.0);
        auto s = toneSequence (48000.0, { { -20.0, 4.0 } });
        if (! rightMissing)
            std::fill (s.right.begin(), s.right.end(), 0.0f);
        feed (meter, s, 0, s.size(), 512, ! rightMissing);
        EXPECT_NEAR (meter.momentaryLufs, -23.0, 0.1);
        EXPECT_NEAR (meter.shortTermLufs, -23.0, 0.1);
        EXPECT_NEAR (meter.integratedLufs, -23.0, 0.1);
        EXPECT_EQ (meter.peakDbRight(), rightMissing ? meter.peakDbLeft() : -120.0f);
    }
}

TEST (LoudnessMeter, SilenceNeverEntersTheIntegratedValue)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    feed (meter, silence (48000.0, 4.0));
    EXPECT_EQ (meter.momentaryLufs, -100.0f);
    EXPECT_EQ (meter.shortTermLufs, -100.0f);
    EXPECT_EQ (meter.integratedLufs, -100.0f);

    // A 2 s tone, then half a second of silence. The integrated value taken here must not move
    // while the silence goes on.
    feed (meter, toneSequence (48000.0, { { -20.0, 2.0 } }));
    feed (meter, silence (48000.0, 0.5));
    const float integrated = meter.integratedLufs;
    feed (meter, silence (48000.0, 0.5));
    EXPECT_LT (meter.momentaryLufs, -100.0f) << "the decaying filter output reads far below the gate";
    // Another 2.5 s takes the silence to 3.5 s, past the short-term window, so short-term sinks
    // too. Because no silent block passes the -70 gate, integrated keeps its value.
    feed (meter, silence (48000.0, 2.5));
    EXPECT_LT (meter.shortTermLufs, -100.0f);
    EXPECT_EQ (meter.integratedLufs, integrated);
}

TEST (LoudnessMeter, GatingBlockThatRoundsToMinus70NeverCounts)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    // Loudness is -0.691 + 10 log10 (power), so this block power reads -69.96 LUFS.
    const double power = std::pow (10.0, (-69.96 + 0.691) / 10.0);
    // Six blocks give three 400 ms gating blocks, completed on the fourth, fifth and sixth pushes.
    // -69.96 rounds into bin 0, which is -70.0, and a bin at -70.0 does not pass the gate, so
    // integrated stays at -100.
    for (int i = 0; i < 6; ++i)
        meter.pushBlock (power);
    EXPECT_NEAR (meter.momentaryLufs, -69.96, 1e-4);
    EXPECT_EQ (meter.histogram[0], 3);
    EXPECT_EQ (meter.histogramCount, 3);
    EXPECT_EQ (meter.integratedLufs, -100.0f);
}

TEST (IntegratedLoudness, GatesOnTheBinValues)
{
    const struct
    {
        const char* name;
        std::initializer_list<std::pair<double, int>> bins;
        double expected;
    } cases[] = { { "empty", {}, -100.0 },
                  { "all at -70.0", { { -70.0, 50 } }, -100.0 },
                  { "one bin", { { -23.0, 7 } }, -23.0 },
                  { "relative gate drops the quiet half", { { -20.0, 10 }, { -40.0, 10 } }, -20.0 },
                  { "energy mean", { { -20.0, 1 }, { -26.0, 1 } }, -22.03 } };
    for (const auto& c : cases)
    {
        LoudnessMeter meter;
        fillHistogram (meter, c.bins);
        // integratedLoudness is called twice, once for each of the meter's gates: first over bins
        // above -70, then with a relative gate 10 LU under that ungated result. For ten blocks
        // each at -20 and -40, ungated is about -23.0 and the gate about -33.0, so only -20
        // remains. For -20 and -26 once each, the power average is about -22.04.
        const double ungated = Wembrix::UI::integratedLoudness (meter, -70.0);
        const double gated = ungated > -100.0 ? Wembrix::UI::integratedLoudness (meter, ungated - 10.0) : -100.0;
        EXPECT_NEAR (gated, c.expected, 0.01) << c.name;
    }
}

TEST (LoudnessMeter, PeakFalls30DbPerSecondWhateverTheBlockSize)
{
    for (int block : { 1, 64, 4096 })
    {
        LoudnessMeter meter;
        meter.prepare (48000.0);
        // 0.5 is about -6.02 dB. A second of silence must bring it down 30 dB, to about -36.02,
        // whether that second arrives in 1, 64 or 4096-sample blocks.
        const float impulse = 0.5f;
        meter.process (&impulse, &impulse, 1);
        feed (meter, silence (48000.0, 1.0), block);
        EXPECT_NEAR (meter.peakDb(), 20.0 * std::log10 (0.5) - 30.0, 1e-3) << block;
    }
}

TEST (LoudnessMeter, FullScaleSampleLightsTheClipFor3Seconds)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    // A sample of exactly 1.0 counts as full scale and lights the right channel; 0.999 on the left
    // stays under it.
    StereoSignal s = silence (48000.0, 0.01);
    s.right[5] = 1.0f;
    s.left[7] = 0.999f;
    feed (meter, s);
    EXPECT_EQ (meter.clipHold, 3.0f);
    EXPECT_EQ (meter.clipHoldRight, 3.0f);
    EXPECT_EQ (meter.clipHoldLeft, 0.0f);
    EXPECT_TRUE (meter.clipLatched);

    // A second of silence takes the hold from 3 to 2. The next 2.5 s runs it out, and it stops at
    // zero.
    feed (meter, silence (48000.0, 1.0), 480);
    EXPECT_NEAR (meter.clipHold, 2.0f, 1e-4);
    feed (meter, silence (48000.0, 2.5), 480);
    EXPECT_EQ (meter.clipHold, 0.0f);
    EXPECT_EQ (meter.clipHoldRight, 0.0f);
    EXPECT_TRUE (meter.clipLatched) << "the latch waits for the editor";
}

TEST (LoudnessMeter, EditorRequestsTakeEffectAtTheNextBlock)
{
    LoudnessMeter meter;
    feedPassageWithClip (meter, -20.0, 5.0);
    feed (meter, silence (48000.0, 0.5));
    const float momentary = meter.momentaryLufs;

    // Both calls are requests. They take effect only when the audio side next processes, here a
    // single zero sample.
    meter.requestReset();
    meter.requestClipClear();
    EXPECT_NEAR (meter.integratedLufs, -20.0, 0.2) << "nothing changes before the audio thread runs";
    EXPECT_TRUE (meter.clipLatched);

    const float zero = 0.0f;
    meter.process (&zero, &zero, 1);
    EXPECT_EQ (meter.integratedLufs, -100.0f);
    EXPECT_EQ (meter.histogramCount, 0);
    EXPECT_EQ (meter.peakDb(), -120.0f);
    EXPECT_EQ (meter.peakDbLeft(), -120.0f);
    EXPECT_EQ (meter.momentaryLufs, momentary) << "momentary and short-term are kept";
    EXPECT_FALSE (meter.clipLatched);
    EXPECT_EQ (meter.clipHold, 0.0f);
    EXPECT_EQ (meter.clipHoldLeft, 0.0f);
    EXPECT_EQ (meter.maxSinceClear, 0.0f);

    feed (meter, silence (48000.0, 1.0));
    EXPECT_EQ (meter.integratedLufs, -100.0f) << "until the next block above the gate";
    feed (meter, toneSequence (48000.0, { { -30.0, 5.0 } }));
    EXPECT_NEAR (meter.integratedLufs, -30.0, 0.25) << "the earlier, louder passage is forgotten";
    EXPECT_NEAR (meter.peakDb(), -30.0, 0.1);
}

TEST (LoudnessMeter, SincePaintMaximaAreTakenOnce)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    // Left peaks at |-0.5| and right at 0.25. The second call has no right channel, so the left's
    // 0.1 and -0.5 count as the right's too.
    const float left[] = { 0.1f, -0.5f, 0.2f };
    const float right[] = { 0.25f, 0.0f, -0.1f };
    meter.process (left, right, 3);
    meter.process (left, nullptr, 2);

    // exchange (0) takes a maximum and clears it, so the second exchange finds nothing new.
    // maxSinceClear is not cleared by these exchanges.
    EXPECT_EQ (meter.maxSincePaint.exchange (0.0f), 0.5f);
    EXPECT_EQ (meter.maxSincePaintLeft.exchange (0.0f), 0.5f);
    EXPECT_EQ (meter.maxSincePaintRight.exchange (0.0f), 0.5f) << "a one-channel block counts left as right";
    EXPECT_EQ (meter.maxSincePaint.exchange (0.0f), 0.0f);
    EXPECT_EQ (meter.maxSinceClear, 0.5f);

    // With the maxima cleared, the right's own 0.25 shows again.
    meter.process (right, right, 3);
    EXPECT_EQ (meter.maxSincePaintRight.exchange (0.0f), 0.25f);
}

TEST (LoudnessMeter, NonFiniteSamplesMeasureAsSilenceAndDoNotStick)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const auto clean = envelopedNoise (48000.0, 6.0, 3);

    for (float bad : { nan, inf, -inf })
    {
        SCOPED_TRACE (bad);
        auto dirty = clean;
        auto zeroed = clean;
        // Bad values go at samples 48000, 48001 and 100000 on the left and seven samples later on
        // the right. The twin signal has zeros in those places, so equal readings show that a
        // non-finite sample is measured as zero.
        for (size_t i : { size_t (48000), size_t (48001), size_t (100000) })
        {
            dirty.left[i] = dirty.right[i + 7] = bad;
            zeroed.left[i] = zeroed.right[i + 7] = 0.0f;
        }
        LoudnessMeter a, b;
        a.prepare (48000.0);
        b.prepare (48000.0);
        // 120000 samples is 2.5 s, within 3 s of the last bad sample near 2.08 s, so an infinity's
        // clip hold is still lit here.
        feed (a, dirty, 0, 120000, 256);
        feed (b, zeroed, 0, 120000, 256);

        for (float v : { a.momentaryLufs.load(), a.shortTermLufs.load(), a.integratedLufs.load(), a.rmsDb(), a.peakDb(),
                         a.peakDbLeft(), a.maxSinceClear.load(), a.maxSincePaint.load() })
            EXPECT_TRUE (std::isfinite (v));
        EXPECT_EQ (a.momentaryLufs, b.momentaryLufs);
        EXPECT_EQ (a.integratedLufs, b.integratedLufs);
        EXPECT_EQ (a.rmsDbLeft(), b.rmsDbLeft());
        EXPECT_EQ (a.peakDb(), b.peakDb());
        EXPECT_EQ (a.maxSinceClear, b.maxSinceClear);
        // Only an infinity is over full scale.
        EXPECT_EQ (a.clipLatched, std::isinf (bad));
        EXPECT_EQ (a.clipHold > 0.0f, std::isinf (bad));

        // The rest runs to 6 s, more than 3 s after the last bad sample.
        feed (a, dirty, 120000, dirty.size(), 256);
        feed (b, zeroed, 120000, zeroed.size(), 256);
        EXPECT_EQ (a.shortTermLufs, b.shortTermLufs);
        EXPECT_EQ (a.clipHold, 0.0f) << "the lamp goes out three seconds later";
    }
}

TEST (LoudnessMeter, HugeSamplesAndOddRatesStayFinite)
{
    for (double rate : { 100.0, 1000.0, 3000.0, 8000.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        LoudnessMeter meter;
        meter.prepare (rate);
        // A 0 dB tone for 5 s with the largest float in its middle. The rates run from 100 Hz,
        // where a block is ten samples, to 384 kHz.
        auto s = toneSequence (rate, { { 0.0, 5.0 } }, rate / 7.0);
        s.left[s.size() / 2] = std::numeric_limits<float>::max();
        feed (meter, s, 0, s.size(), 333);
        for (float v : { meter.momentaryLufs.load(), meter.shortTermLufs.load(), meter.integratedLufs.load(),
                         meter.rmsDb(), meter.rmsDbLeft(), meter.peakDb(), meter.peakDbLeft() })
            EXPECT_TRUE (std::isfinite (v)) << v;
    }
}

TEST (LoudnessMeter, ProcessingAllocatesNothing)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    const auto s = envelopedNoise (48000.0, 4.0, 5);
    // The counter covers both requests and every block size, so neither the reset nor the clip
    // clear may allocate on the audio side.
    ScopedAllocationCounter counter;
    meter.requestReset();
    meter.requestClipClear();
    for (int block : { 1, 64, 4096 })
        feed (meter, s, 0, s.size(), block);
    EXPECT_EQ (counter.count(), 0u);
}

TEST (LoudnessMeter, EditorReadsAndRequestsWhileAudioRuns)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    const auto s = envelopedNoise (48000.0, 2.0, 9);
    std::atomic<bool> done { false };
    // The audio thread runs ten passes of 2 s noise. Meanwhile this thread keeps taking maxima,
    // reading the meter and requesting resets and clip clears.
    std::thread audio (
        [&]
        {
            for (int pass = 0; pass < 10; ++pass)
                feed (meter, s, 128);
            done = true;
        });

    float seen = 0.0f;
    while (! done)
    {
        seen = std::max ({ seen, meter.maxSincePaint.exchange (0.0f), meter.maxSincePaintLeft.exchange (0.0f) });
        // Summing the four readings makes any NaN or infinity among them fail the check.
        ASSERT_TRUE (std::isfinite (meter.momentaryLufs + meter.integratedLufs + meter.rmsDb() + meter.peakDb()));
        meter.requestReset();
        meter.requestClipClear();
        std::this_thread::yield();
    }
    audio.join();
    // The audio thread may have finished before the first look; its last peaks are still there.
    seen = std::max ({ seen, meter.maxSincePaint.exchange (0.0f), meter.maxSincePaintLeft.exchange (0.0f) });
    EXPECT_GT (seen, 0.0f);
}

namespace
{
// The meter's per-sample arithmetic written plainly: a sample at a time, left then right, a block
// closed as soon as it fills. Its 100 ms block step is the meter's own.
struct PlainMeter
{
    // This meter is used only for its block step, pushBlock, and for followerCoeff and
    // blockLength. Its filters and per-sample state are never touched.
    LoudnessMeter blocks;
    Wembrix::UI::KWeightingStage shelfLeft, highPassLeft, shelfRight, highPassRight;
    double meanSquareLeft = 0.0, meanSquareRight = 0.0, blockSum = 0.0;
    int blockFill = 0;
    float maxLeft = 0.0f, maxRight = 0.0f;
    bool overLeft = false, overRight = false;

    explicit PlainMeter (double fs)
    {
        blocks.prepare (fs);
        shelfLeft = shelfRight = Wembrix::UI::designKShelf (fs);
        // Each channel gets its own copy of the rate's two designs, so their states evolve apart.
        highPassLeft = highPassRight = Wembrix::UI::designKHighPass (fs);
    }

    // A finite sample feeds the peak and passes through. Any non-finite sample is measured as
    // zero, and only an infinity marks the channel as over.
    static double admit (float x, float& maximum, bool& over)
    {
        if (std::isfinite (x))
        {
            maximum = std::max (maximum, std::abs (x));
            return x;
        }
        over = over || std::isinf (x);
        return 0.0;
    }

    void process (const float* left, const float* right, int n)
    {
        // Peaks and overs cover this host block only. That matches the meter's maxima, which
        // firstDifference takes with exchange after every block.
        maxLeft = maxRight = 0.0f;
        overLeft = overRight = false;
        const double c = blocks.followerCoeff;
        for (int i = 0; i < n; ++i)
        {
            const double l = admit (left[i], maxLeft, overLeft);
            const double r = right != nullptr ? admit (right[i], maxRight, overRight) : 0.0;
            // One-pole followers of the squared, unweighted sample: each step moves the mean
            // square a fraction c of the way toward x².
            meanSquareLeft += (l * l - meanSquareLeft) * c;
            meanSquareRight += (r * r - meanSquareRight) * c;
            // Shelf first, then high pass, for each channel. The two weighted channels' squares
            // add into one power.
            const double wl = highPassLeft.process (shelfLeft.process (l));
            double power = wl * wl;
            // With no right channel the power is the left's alone, though the right follower still
            // runs on zeros.
            if (right != nullptr)
            {
                const double wr = highPassRight.process (shelfRight.process (r));
                power += wr * wr;
            }
            blockSum += power;
            // A block closes the moment it fills, even in the middle of a host block. Its mean
            // power goes to the block step and the sum restarts.
            if (++blockFill == blocks.blockLength)
            {
                blocks.pushBlock (blockSum / blocks.blockLength);
                blockSum = 0.0;
                blockFill = 0;
            }
        }
        // A one-channel block reports the left's peak and overflow as the right's.
        if (right == nullptr)
        {
            maxRight = maxLeft;
            overRight = overLeft;
        }
    }
};

bool sameStage (const Wembrix::UI::KWeightingStage& a, const Wembrix::UI::KWeightingStage& b)
{
    // Only the filter states are compared, since both sides design their coefficients from the
    // same rate.
    return a.z1 == b.z1 && a.z2 == b.z2;
}

// The first field in which the meter departs from the plain one after a host block, or "".
std::string firstDifference (LoudnessMeter& meter, const PlainMeter& plain)
{
    // A hold of exactly 3 s after a host block means that block held a clip. An older clip would
    // already have counted down below 3.
    const float heldSeconds = 3.0f;
    const struct
    {
        const char* name;
        bool same;
    } fields[] = {
        { "left follower", meter.meanSquareLeft == plain.meanSquareLeft },
        { "right follower", meter.meanSquareRight == plain.meanSquareRight },
        { "block sum", meter.blockSum == plain.blockSum && meter.blockFill == plain.blockFill },
        { "filters", sameStage (meter.shelfLeft, plain.shelfLeft) && sameStage (meter.highPassLeft, plain.highPassLeft)
                         && sameStage (meter.shelfRight, plain.shelfRight)
                         && sameStage (meter.highPassRight, plain.highPassRight) },
        { "momentary", meter.momentaryLufs == plain.blocks.momentaryLufs },
        { "short-term", meter.shortTermLufs == plain.blocks.shortTermLufs },
        { "integrated", meter.integratedLufs == plain.blocks.integratedLufs
                            && meter.histogramCount == plain.blocks.histogramCount },
        { "left peak", meter.maxSincePaintLeft.exchange (0.0f) == plain.maxLeft },
        { "right peak", meter.maxSincePaintRight.exchange (0.0f) == plain.maxRight },
        { "left clip", (meter.clipHoldLeft == heldSeconds) == (plain.overLeft || plain.maxLeft >= 1.0f) },
        { "right clip", (meter.clipHoldRight == heldSeconds) == (plain.overRight || plain.maxRight >= 1.0f) },
    };
    for (const auto& f : fields)
        if (! f.same)
            return f.name;
    return {};
}
}  // namespace

TEST (LoudnessMeter, ReadingsMatchThePlainSampleLoopBitForBit)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Host blocks range from one sample to more than two meter blocks (10007 at 44.1 kHz, where a
    // block is 4410), in stereo and mono.
    const struct
    {
        double rate;
        int block;
        bool mono;
    } cases[] = { { 48000.0, 1, false },   { 48000.0, 333, false },  { 48000.0, 4801, false },
                  { 44100.0, 127, false }, { 96000.0, 4096, false }, { 48000.0, 333, true },
                  { 44100.0, 10007, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.block << (c.mono ? ", mono" : ""));
        auto s = envelopedNoise (c.rate, 3.4, 11);
        // The odd samples are NaN, both infinities, over full scale, negative zero, a subnormal
        // 1e-40, the largest float, and -1.0, which reaches full scale and so counts as a clip.
        const struct
        {
            size_t at;
            float left, right;
        } oddSamples[] = { { 1000, nan, 0.2f },  { 1001, 0.1f, inf },  { 5000, -inf, -inf }, { 9000, 1.5f, -0.0f },
                           { 9001, 1e-40f, nan }, { 20000, std::numeric_limits<float>::max(), -1.0f } };
        for (const auto& o : oddSamples)
        {
            s.left[o.at] = o.left;
            s.right[o.at] = o.right;
        }

        LoudnessMeter meter;
        meter.prepare (c.rate);
        PlainMeter plain (c.rate);
        for (size_t i = 0; i < s.size(); i += (size_t) c.block)
        {
            const int n = (int) std::min ((size_t) c.block, s.size() - i);
            const float* right = c.mono ? nullptr : s.right.data() + i;
            meter.process (s.left.data() + i, right, n);
            plain.process (s.left.data() + i, right, n);
            // The ASSERT stops at the first host block that differs and names the field, so the
            // printed sample count locates the first departure.
            ASSERT_EQ (firstDifference (meter, plain), "") << "after sample " << i + (size_t) n;
        }
        // 3.4 s passes the 3 s short-term window, so the comparison covers the short-term step
        // too.
        EXPECT_GT (plain.blocks.shortTermLufs, -100.0f) << "the passage reaches a short-term reading";
    }
}

TEST (LoudnessSpan, TwoLaneAndOneLaneLoopsGiveTheSameBits)
{
    using Wembrix::UI::SpanPeaks;
    auto s = envelopedNoise (48000.0, 0.5, 13);
    s.left[100] = s.right[300] = std::numeric_limits<float>::quiet_NaN();
    s.left[2000] = s.right[2000] = -std::numeric_limits<float>::infinity();
    s.right[4000] = 2.5f;
    for (bool mono : { false, true })
    {
        SCOPED_TRACE (mono ? "mono" : "stereo");
        LoudnessMeter twoLane, oneLane;
        twoLane.prepare (48000.0);
        oneLane.prepare (48000.0);
        SpanPeaks peaksTwo, peaksOne;
        double sumTwo = 0.0, sumOne = 0.0;
        // Span lengths cycle through 1, 2, 3, 17, 256 and 999, mixing odd with even and short with
        // long. The running sum and peaks carry over from span to span.
        const int spans[] = { 1, 2, 3, 17, 256, 999 };
        for (size_t i = 0, k = 0; i < s.size(); ++k)
        {
            const int n = (int) std::min ((size_t) spans[k % std::size (spans)], s.size() - i);
            const float* right = mono ? nullptr : s.right.data() + i;
            sumTwo = Wembrix::UI::measureSpan (twoLane, s.left.data() + i, right, n, sumTwo, peaksTwo);
            sumOne = Wembrix::UI::measureSpanOneLane (oneLane, s.left.data() + i, right, n, sumOne, peaksOne);
            i += (size_t) n;
            // After every span, the returned sums, followers and filter states must be
            // bit-identical.
            ASSERT_EQ (sumTwo, sumOne) << i;
            ASSERT_EQ (twoLane.meanSquareLeft, oneLane.meanSquareLeft) << i;
            ASSERT_EQ (twoLane.meanSquareRight, oneLane.meanSquareRight) << i;
            for (auto stage : { &LoudnessMeter::shelfLeft, &LoudnessMeter::highPassLeft, &LoudnessMeter::shelfRight,
                                &LoudnessMeter::highPassRight })
                ASSERT_TRUE (sameStage (twoLane.*stage, oneLane.*stage)) << i;
        }
        EXPECT_EQ (peaksTwo.maxLeft, peaksOne.maxLeft);
        EXPECT_EQ (peaksTwo.maxRight, peaksOne.maxRight);
        EXPECT_EQ (peaksTwo.overLeft, peaksOne.overLeft);
        EXPECT_EQ (peaksTwo.overRight, peaksOne.overRight);
        // The -inf at sample 2000 on the right marks that channel over only in stereo; in mono the
        // right stays unmarked and its peak stays at zero.
        EXPECT_EQ (peaksOne.overRight, ! mono);
        EXPECT_EQ (peaksOne.maxRight, mono ? 0.0f : 2.5f) << "one channel leaves the right peak alone";
    }
}

// The EQ engine on its own: rendered impulse responses against the response maths in every phase
// mode, the latencies, the dry mix, band dynamics, modulation, glide and the automatic gain.
#include "units/CorvaneEqEngine.h"
#include "units/EqResponse.h"
#include "units/EqTestBands.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace Wembrix::DSP;
using namespace Wembrix::DSP::CorvaneEQ;

using Wembrix::Testing::eqBand;

namespace
{
// Fills only the phase mode and the mix; every other field keeps its ProcessSettings default, and
// a mix of 1 is the fully wet setting most tests use.
ProcessSettings modeOf (int mode, float mix = 1.0f)
{
    ProcessSettings s;
    s.phaseMode = mode;
    s.mix = mix;
    return s;
}

// Two zero-filled channels of equal length; run steps through the left length, so any resize must
// change both vectors alike.
struct Stereo
{
    std::vector<float> left, right;
    explicit Stereo (size_t n) : left (n, 0.0f), right (n, 0.0f) {}
};

// Runs the engine over both channels in blocks of `block` samples.
void run (Engine& e, Stereo& x, const BandSet& bands, const ProcessSettings& s, int block = 512)
{
    // Blocks are cut from the left length and the last may be short: 1200 samples in blocks of 512
    // go through as 512, 512 and 176.
    for (size_t start = 0; start < x.left.size(); start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, x.left.size() - start);
        e.process (x.left.data() + start, x.right.data() + start, n, bands, s);
    }
}

// The LINEAR kernel of this band set built as a state load builds it: the next block plays it.
void loadKernel (Engine& e, const BandSet& bands, const ProcessSettings& s) { e.loadLinearKernel (bands, s.scale); }

// The impulse at sample 0 on both channels is processed in place, so the result holds the whole
// response, latency included.
Stereo impulseResponse (Engine& e, const BandSet& bands, const ProcessSettings& s, size_t length)
{
    Stereo x (length);
    x.left[0] = x.right[0] = 1.0f;
    run (e, x, bands, s);
    return x;
}

// Sums h[n]·e^(−j2πfn/fs) by multiplying a running phasor by a fixed step per tap instead of
// calling exp each time; a delay only turns the phase, so magnitudes taken from it ignore latency.
std::complex<double> dtft (const std::vector<float>& h, double f, double fs)
{
    std::complex<double> sum = 0.0;
    const auto step = std::polar (1.0, -2.0 * std::numbers::pi * f / fs);
    std::complex<double> z = 1.0;
    for (float v : h)
    {
        sum += (double) v * z;
        z *= step;
    }
    return sum;
}

double db (double x) { return 20.0 * std::log10 (x); }

// Geometric spacing from `from` to `to` inclusive, so count must be at least 2; 30 Hz to 21.6 kHz
// (0.45 of 48 kHz) in 40 points multiplies each step by 720^(1/39), about 1.18.
std::vector<double> logFrequencies (double from, double to, int count)
{
    std::vector<double> f;
    for (int i = 0; i < count; ++i)
        f.push_back (from * std::pow (to / from, i / (count - 1.0)));
    return f;
}

// Correlates samples [from, to) with a cosine and a sine at hz and returns twice their length over
// the sample count, the tone's peak amplitude; it is exact when the window holds whole periods, as
// 24000 samples of 1 kHz at 48 kHz (500 periods) do.
double amplitudeAt (const std::vector<float>& x, size_t from, size_t to, double hz, double fs)
{
    double c = 0.0, s = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        c += x[i] * std::cos (2.0 * std::numbers::pi * hz * i / fs);
        s += x[i] * std::sin (2.0 * std::numbers::pi * hz * i / fs);
    }
    return 2.0 * std::hypot (c, s) / (double) (to - from);
}

// Six bands set; the other slots stay value-initialised, which these tests treat as bands that are
// off.
BandSet mixedSet()
{
    BandSet set {};
    set[0] = eqBand (1, 1000.0f, 9.0f, 1.4f);
    set[1] = eqBand (4, 200.0f, -6.0f);
    set[2] = eqBand (5, 6000.0f, 4.0f, 1.0f);
    set[3] = eqBand (9, 60.0f, 0.0f, 0.9f);
    set[4] = eqBand (13, 12000.0f);
    set[5] = eqBand (2, 3000.0f, -5.0f, 2.0f);
    return set;
}

BandSet colourSet()
{
    BandSet set {};
    set[0] = eqBand (6, 800.0f, 5.0f);
    set[1] = eqBand (16, 90.0f, 5.0f, 30.0f);
    set[2] = eqBand (18, 5000.0f, -3.0f);
    set[3] = eqBand (3, 400.0f, -6.0f, 1.2f);
    set[4] = eqBand (7, 7000.0f, 0.0f, 3.0f);
    return set;
}
}  // namespace

TEST (EqEngine, ImpulseResponseMatchesTheResponseMaths)
{
    struct Case
    {
        int mode;
        double rate;
        BandSet bands;
    };
    // Each phase mode meets both band sets, each time at a different rate.
    const Case cases[] = {
        { zeroLatency, 48000.0, mixedSet() },  { natural, 44100.0, mixedSet() },  { precise, 96000.0, mixedSet() },
        { zeroLatency, 96000.0, colourSet() }, { natural, 48000.0, colourSet() }, { precise, 44100.0, colourSet() },
    };
    for (const auto& c : cases)
    {
        // A fresh engine per case keeps filter and glide state from leaking into the next case.
        Engine e;
        e.prepare (c.rate);
        const auto ir = impulseResponse (e, c.bands, modeOf (c.mode), 32768);
        // The top frequency, 0.45 of the rate, stays below Nyquist.
        for (double f : logFrequencies (30.0, 0.45 * c.rate, 40))
        {
            const double expected = std::abs (bandResponseAt (c.bands, c.mode, c.rate, f));
            // Below −40 dB a tiny absolute error becomes a large decibel error, so those
            // frequencies are not compared.
            if (db (expected) < -40.0)
                continue;  // deep in a cut or a notch
            for (const auto* channel : { &ir.left, &ir.right })
                EXPECT_NEAR (db (std::abs (dtft (*channel, f, c.rate))), db (expected), 0.05)
                    << "mode " << c.mode << " at " << c.rate << " Hz, " << f << " Hz";
        }
    }
}

// With every band off PRECISE still plays a symmetric kernel: the largest tap must sit at 47, the
// pairs 46/48 down to 1/93 must match to 1e-7, and the reported latency must be the same 47.
TEST (EqEngine, PreciseIsLinearPhaseAroundSample47)
{
    Engine e;
    e.prepare (48000.0);
    const auto ir = impulseResponse (e, BandSet {}, modeOf (precise), 256);
    const auto peak = std::max_element (ir.left.begin(), ir.left.end()) - ir.left.begin();
    EXPECT_EQ (peak, 47);
    for (int i = 1; i < 47; ++i)
        EXPECT_NEAR (ir.left[(size_t) (47 - i)], ir.left[(size_t) (47 + i)], 1e-7) << i;
    EXPECT_EQ (phaseModeLatency (precise), 47);
}

// The kernel is loaded first, so the first block already plays it: the single 1 must land at
// linearLatency with every other sample zero to 1e-5 on both channels.
TEST (EqEngine, LinearWithEveryBandOffIsAPureDelay)
{
    Engine e;
    e.prepare (48000.0);
    const BandSet off {};
    loadKernel (e, off, modeOf (linear));
    const auto ir = impulseResponse (e, off, modeOf (linear), 8192);
    for (size_t i = 0; i < ir.left.size(); ++i)
    {
        const float want = i == (size_t) linearLatency ? 1.0f : 0.0f;
        ASSERT_NEAR (ir.left[i], want, 1e-5f) << i;
        ASSERT_NEAR (ir.right[i], want, 1e-5f) << i;
    }
}

TEST (EqEngine, LinearMatchesTheMagnitude)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        BandSet set {};
        set[0] = eqBand (1, 1000.0f, 6.0f, 1.0f);
        set[1] = eqBand (4, 300.0f, 4.0f);
        set[2] = eqBand (11, 12000.0f);
        set[3] = eqBand (1, 4000.0f, -5.0f, 2.0f, 1);  // MID: the kernels form a matrix
        Engine e;
        e.prepare (rate);
        loadKernel (e, set, modeOf (linear));
        // In: the same impulse on both channels, so the mid band acts fully and the side not.
        const auto ir = impulseResponse (e, set, modeOf (linear), 16384);
        // The MID-targeted band forces the four-kernel matrix, so the magnitude check below runs
        // through that path.
        EXPECT_TRUE (e.convolver().kernelInUse().matrix);
        // The slice takes kernelCentre samples either side of linearLatency, 2·kernelCentre + 1 in
        // all; its DTFT adds only a linear phase to the magnitude.
        std::vector<float> wet (ir.left.begin() + linearLatency - kernelCentre,
                                ir.left.begin() + linearLatency + kernelCentre + 1);
        for (double f : logFrequencies (200.0, 16000.0, 30))
        {
            const double expected = std::abs (bandResponseAt (set, linear, rate, f));
            EXPECT_NEAR (db (std::abs (dtft (wet, f, rate))), db (expected), 0.1) << rate << " " << f;
        }
    }
}

TEST (EqEngine, MixZeroIsTheAlignedDryAndMixOneTheWetAtOnce)
{
    const auto set = mixedSet();
    Stereo noise (4096);
    // A fixed seed keeps the noise, and so each exact comparison, repeatable.
    juce::Random random (3);
    for (size_t i = 0; i < noise.left.size(); ++i)
    {
        noise.left[i] = random.nextFloat() - 0.5f;
        noise.right[i] = random.nextFloat() - 0.5f;
    }
    for (int mode : { zeroLatency, precise })
    {
        Engine dryOnly;
        dryOnly.prepare (48000.0);
        auto x = noise;
        run (dryOnly, x, set, modeOf (mode, 0.0f));
        // At mix 0 the output must equal the input delayed by the mode's latency bit for bit, with
        // zeros over the first d samples.
        const int d = phaseModeLatency (mode);
        for (size_t i = 0; i < x.left.size(); ++i)
        {
            const float want = i >= (size_t) d ? noise.left[i - (size_t) d] : 0.0f;
            ASSERT_EQ (x.left[i], want) << mode << " sample " << i;
        }

        // A mix that moves to 1 lands there at once: the second half equals a run at mix 1.
        Engine wet, moved;
        // wet plays all 4096 samples at mix 1; moved plays the first 2048 at 0.3 and the rest at
        // 1, so equal second halves show no ramp towards 1.
        wet.prepare (48000.0);
        moved.prepare (48000.0);
        auto a = noise, b = noise;
        run (wet, a, set, modeOf (mode, 1.0f), 2048);
        b.left.resize (2048);
        b.right.resize (2048);
        run (moved, b, set, modeOf (mode, 0.3f), 2048);
        Stereo rest (2048);
        std::copy (noise.left.begin() + 2048, noise.left.end(), rest.left.begin());
        std::copy (noise.right.begin() + 2048, noise.right.end(), rest.right.begin());
        run (moved, rest, set, modeOf (mode, 1.0f), 2048);
        for (size_t i = 0; i < 2048; ++i)
            ASSERT_EQ (rest.left[i], a.left[2048 + i]) << mode << " sample " << i;
        // And a mix of 0.5 moves there with a 25 ms time constant.
        rest.left.resize (1200);
        rest.right.resize (1200);
        run (moved, rest, set, modeOf (mode, 0.5f), 1200);
        // 1200 samples at 48 kHz are 25 ms, one time constant, so the mix falls from 1 by (1 −
        // e^−1) of the 0.5 step: 1 − 0.316 ≈ 0.684.
        EXPECT_NEAR (moved.mixNow(), 1.0 - 0.5 * (1.0 - std::exp (-1.0)), 2e-3);
    }
}

TEST (EqEngine, DynamicsTable)
{
    // A 1 kHz bell at 0 dB with ratio 4 and threshold -20 dB, fed a 1 kHz sine whose peak level
    // lies 10 or 30 dB over the threshold.
    struct Case
    {
        float rangeDb;
        double overDb;
        double expectedDb;
    };
    // With ratio 4 the gain moves by three quarters of the overshoot within the range: 10 dB over
    // gives −7.5 dB, 30 dB over gives 22.5 dB, held to −12 by a −12 dB range, and a +6 dB range
    // stops 7.5 at +6.
    const Case cases[] = {
        { -12.0f, 10.0, -7.5 },  { -12.0f, 30.0, -12.0 }, { 6.0f, 10.0, 6.0 },
        { -30.0f, 30.0, -22.5 }, { -48.0f, 40.0, -24.0 }, { -12.0f, 0.0, -0.5625 },
    };
    for (const auto& c : cases)
    {
        BandSet set {};
        set[0] = eqBand (1, 1000.0f, 0.0f, 1.0f);
        set[0].rangeDb = c.rangeDb;
        set[0].ratio = 4.0f;
        set[0].thresholdDb = -20.0f;
        Engine e;
        e.prepare (48000.0);
        // Sine peak for the row: 30 dB over the −20 dB threshold gives 10^(10/20), about 3.16.
        const double amplitude = std::pow (10.0, (-20.0 + c.overDb) / 20.0);
        Stereo x (48000);
        for (size_t i = 0; i < x.left.size(); ++i)
            x.left[i] = x.right[i] =
                (float) (amplitude * std::sin (2.0 * std::numbers::pi * 1000.0 * (double) i / 48000.0));
        const auto in = x.left;
        run (e, x, set, modeOf (natural));
        EXPECT_NEAR (e.bandState (0).dynamicDb, c.expectedDb, 0.15) << c.rangeDb << " " << c.overDb;
        // Read over samples 24000 to 48000, 500 whole periods after the attack; the bell's static
        // gain is 0 dB, so the ratio is the dynamic gain alone.
        const double gain =
            amplitudeAt (x.left, 24000, 48000, 1000.0, 48000.0) / amplitudeAt (in, 24000, 48000, 1000.0, 48000.0);
        EXPECT_NEAR (db (gain), c.expectedDb, 0.2) << c.rangeDb << " " << c.overDb;
    }
}

TEST (EqEngine, KeyedDynamicsListenToTheKey)
{
    BandSet set {};
    set[0] = eqBand (1, 1000.0f, 0.0f, 1.0f);
    set[0].rangeDb = -12.0f;
    set[0].thresholdDb = -20.0f;
    set[0].externalSidechain = 1;
    Stereo x (24000);
    for (size_t i = 0; i < x.left.size(); ++i)
        x.left[i] = x.right[i] = (float) (0.5 * std::sin (2.0 * std::numbers::pi * 1000.0 * (double) i / 48000.0));
    // The 0.5 sine sits about 14 dB over the threshold, yet with a silent left key the band's gain
    // must stay at exactly 0 dB.
    const std::vector<float> quietKey (24000, 0.0f);
    auto s = modeOf (zeroLatency);
    s.keyLeft = quietKey.data();
    Engine e;
    e.prepare (48000.0);
    e.process (x.left.data(), x.right.data(), 24000, set, s);
    EXPECT_EQ (e.bandState (0).dynamicDb, 0.0);
    // Without the key the loud signal itself is cut.
    s.keyLeft = nullptr;
    // The same buffer runs again; the keyed pass cut nothing, so it still holds the loud sine.
    e.process (x.left.data(), x.right.data(), 24000, set, s);
    EXPECT_LT (e.bandState (0).dynamicDb, -5.0);
}

TEST (EqEngine, LfoSweepsTheFrequencyTwoOctavesEachWay)
{
    BandSet set {};
    set[0] = eqBand (1, 1000.0f, 6.0f, 1.0f);
    set[0].modSource = 1;
    set[0].modTarget = 1;
    set[0].modDepth = 1.0f;
    set[0].modPhase = 0.5f;
    Modulation m;  // LFO 1 at 1 Hz, SINE
    auto s = modeOf (natural);
    s.modulation = &m;
    Engine e;
    e.prepare (48000.0);
    Stereo block (64);
    double low = 1e9, high = 0.0;
    bool opposite = true;
    // 750 blocks of 64 samples make one second, a full cycle of the 1 Hz LFO, so both extremes are
    // reached.
    for (int i = 0; i < 48000 / 64; ++i)
    {
        e.process (block.left.data(), block.right.data(), 64, set, s);
        const auto& st = e.bandState (0);
        // The glide state holds the natural log of the frequency in hertz; two octaves either side
        // of 1 kHz are 250 Hz and 4 kHz.
        const double hz = std::exp (st.glideLogFreq);
        low = std::min (low, hz);
        high = std::max (high, hz);
        // The right channel's own design moves the other way.
        ASSERT_EQ (st.hasRightDesign, 1);
        // Above 2 kHz the right design's first-section g must not exceed the left's, and below 500
        // Hz it must not fall under it; one such block clears the flag.
        if ((hz > 2000.0 && st.right.sections[0].g > st.left.sections[0].g)
            || (hz < 500.0 && st.right.sections[0].g < st.left.sections[0].g))
            opposite = false;
    }
    EXPECT_NEAR (low, 250.0, 15.0);
    EXPECT_NEAR (high, 4000.0, 250.0);
    EXPECT_TRUE (opposite);
}

TEST (EqEngine, GainStepGlidesWithTwentyFiveMilliseconds)
{
    BandSet set {};
    set[0] = eqBand (1, 1000.0f, 0.0f, 1.0f);
    Engine e;
    e.prepare (48000.0);
    Stereo block (1200);
    // The short first block sets the band at 0 dB, so the 12 dB that follows is a step from there.
    e.process (block.left.data(), block.right.data(), 8, set, modeOf (natural));
    set[0].gainDb = 12.0f;
    e.process (block.left.data(), block.right.data(), 1200, set, modeOf (natural));
    // 1200 samples are 25 ms, one time constant: 12·(1 − e^−1) ≈ 7.59 dB.
    EXPECT_NEAR (e.bandState (0).glideGainDb, 12.0 * (1.0 - std::exp (-1.0)), 0.1);
    Stereo rest (24000);
    e.process (rest.left.data(), rest.right.data(), 24000, set, modeOf (natural));
    // After 500 ms more, twenty time constants, the value must be exactly 12: the glide has to
    // land on its target, not only approach it.
    EXPECT_EQ (e.bandState (0).glideGainDb, 12.0);
}

TEST (EqEngine, EnvelopeSourceSpansMinusFortyToZeroDecibels)
{
    // The source maps level in decibels linearly from −40 dB to 0 dB onto 0 to 1: 0.01 is −40 dB
    // and gives 0, 0.1 is −20 dB and gives 0.5.
    for (const auto& [level, expected] : { std::pair { 0.01, 0.0 }, std::pair { 1.0, 1.0 }, std::pair { 0.1, 0.5 } })
    {
        Engine e;
        e.prepare (48000.0);
        Stereo x (24000);
        std::fill (x.left.begin(), x.left.end(), (float) level);
        std::fill (x.right.begin(), x.right.end(), (float) level);
        run (e, x, BandSet {}, modeOf (zeroLatency));
        EXPECT_NEAR (e.modulationSources().source[3], expected, 1e-3) << level;
    }
}

TEST (EqEngine, AutoGainRecoversABroadbandCut)
{
    BandSet set {};
    set[0] = eqBand (5, 10.0f, -6.0f);  // -6 dB everywhere above 10 Hz
    auto s = modeOf (zeroLatency);
    s.autoGain = true;
    Engine e;
    e.prepare (48000.0);
    // Eight seconds of noise peaking at ±0.15 let the automatic gain settle before the last
    // second, from tail on, is measured.
    Stereo x (48000 * 8);
    juce::Random random (5);
    for (size_t i = 0; i < x.left.size(); ++i)
        x.left[i] = x.right[i] = 0.3f * (random.nextFloat() - 0.5f);
    const auto in = x.left;
    run (e, x, set, s);
    auto rms = [] (const std::vector<float>& v, size_t from)
    {
        double sum = 0.0;
        for (size_t i = from; i < v.size(); ++i)
            sum += (double) v[i] * v[i];
        return std::sqrt (sum / (double) (v.size() - from));
    };
    const size_t tail = x.left.size() - 48000;
    EXPECT_NEAR (db (rms (x.left, tail) / rms (in, tail)), 0.0, 0.5);

    // Below -70 dB the target stays where it was.
    const double before = e.autoGainNow();
    Stereo quiet (48000);
    // 1e-5 is −100 dB, under the −70 dB floor, so after a second of it the gain must stay within
    // 0.05 of its earlier value.
    std::fill (quiet.left.begin(), quiet.left.end(), 1e-5f);
    std::fill (quiet.right.begin(), quiet.right.end(), 1e-5f);
    run (e, quiet, set, s);
    EXPECT_NEAR (e.autoGainNow(), before, 0.05);
}

TEST (EqEngine, MonoSkipsSideAndRightBands)
{
    BandSet set {};
    set[0] = eqBand (1, 1000.0f, 12.0f, 1.0f, 2);
    set[1] = eqBand (4, 200.0f, 12.0f, 1.0f, 4);
    Engine e;
    e.prepare (48000.0);
    std::vector<float> x (4096);
    juce::Random random (8);
    for (auto& v : x)
        v = random.nextFloat() - 0.5f;
    auto y = x;
    // A null right pointer runs one channel; both bands target side or right paths, so the samples
    // must come out bit for bit unchanged.
    e.process (y.data(), nullptr, (int) y.size(), set, modeOf (natural));
    EXPECT_EQ (y, x);
}

TEST (EqEngine, ANonFiniteWetSampleClearsItsChannelAndPlaysOn)
{
    const auto set = mixedSet();
    Engine e;
    e.prepare (48000.0);
    Stereo x (4096);
    for (size_t i = 0; i < x.left.size(); ++i)
        x.left[i] = x.right[i] = (float) std::sin (0.05 * (double) i);
    run (e, x, set, modeOf (zeroLatency));
    // Poisons one stored value; the checks show it belongs to the right channel, which restarts
    // from zero, stays finite and plays again by sample 4000 while the left plays on.
    e.bandState (0).audio[1][0][0] = NAN;
    Stereo y (4096);
    for (size_t i = 0; i < y.left.size(); ++i)
        y.left[i] = y.right[i] = (float) std::sin (0.05 * (double) i);
    run (e, y, set, modeOf (zeroLatency));
    EXPECT_TRUE (std::all_of (y.right.begin(), y.right.end(), [] (float v) { return std::isfinite (v); }));
    EXPECT_EQ (y.right[0], 0.0f);
    EXPECT_GT (std::abs (y.right[4000]), 0.0f);
    EXPECT_NE (y.left[1], 0.0f);  // the left channel plays on
}

TEST (EqEngine, LinearIgnoresModulationAndDynamics)
{
    BandSet plain {};
    plain[0] = eqBand (1, 1000.0f, 6.0f, 1.0f);
    auto moving = plain;
    // The moving set adds a dynamic range and an LFO route; LINEAR plays the same kernel for both,
    // so the left outputs must match exactly.
    moving[0].rangeDb = -12.0f;
    moving[0].modSource = 1;
    moving[0].modTarget = 1;
    moving[0].modDepth = 1.0f;
    Stereo noise (8192);
    juce::Random random (12);
    for (size_t i = 0; i < noise.left.size(); ++i)
        noise.left[i] = noise.right[i] = random.nextFloat() - 0.5f;
    std::vector<float> outputs[2];
    for (int k = 0; k < 2; ++k)
    {
        const auto& set = k == 0 ? plain : moving;
        Engine e;
        e.prepare (48000.0);
        loadKernel (e, set, modeOf (linear));
        auto x = noise;
        run (e, x, set, modeOf (linear));
        outputs[k] = x.left;
    }
    EXPECT_EQ (outputs[0], outputs[1]);
}

TEST (EqEngine, CharacterCompensationTable)
{
    // The factor is a linear gain from a decibel table: character 1 at amount 0.5 is −8.6 dB,
    // 10^(−8.6/20) ≈ 0.372.
    EXPECT_NEAR (Engine::characterCompensation (1, 0.5f), std::pow (10.0, -8.6 / 20.0), 1e-12);
    EXPECT_NEAR (Engine::characterCompensation (4, 0.05f), std::pow (10.0, 17.8 / 20.0), 1e-6);
    EXPECT_NEAR (Engine::characterCompensation (3, 1.0f), std::pow (10.0, -8.7 / 20.0), 1e-12);
    EXPECT_NEAR (Engine::characterCompensation (2, 0.4f), std::pow (10.0, -4.4 / 20.0), 1e-6);  // between 0.3 and 0.5
    // Amount 0 or character 0 gives exactly 1, and amount 3 gives the −4.5 dB that the next test
    // uses for character 2 at amount 1.
    EXPECT_EQ (Engine::characterCompensation (1, 0.0f), 1.0);
    EXPECT_NEAR (Engine::characterCompensation (2, 3.0f), std::pow (10.0, -4.5 / 20.0), 1e-12);
    EXPECT_EQ (Engine::characterCompensation (0, 0.5f), 1.0);
}

TEST (EqEngine, CharacterShapesWithTheDriveUnitAndTakesItsLevelBack)
{
    struct Case
    {
        int character;
        float amount;
        int shaper;
        float drive, bias;
        double compensationDb;
    };
    // In each row the drive is the amount squared, 0.5² = 0.25, 0.05² = 0.0025 and 1² = 1; only
    // TUBE has a bias.
    const Case cases[] = {
        { 1, 0.5f, DriveUnit::TUBE, 0.25f, 0.3f, -8.6 },
        { 4, 0.05f, DriveUnit::SLEW, 0.0025f, 0.0f, 17.8 },
        { 2, 1.0f, DriveUnit::TAPE, 1.0f, 0.0f, -4.5 },
    };
    for (const auto& c : cases)
    {
        Stereo x (4096);
        for (size_t i = 0; i < x.left.size(); ++i)
            x.left[i] = x.right[i] = 0.4f * (float) std::sin (0.03 * (double) i);
        const auto in = x.left;
        Engine e;
        e.prepare (48000.0);
        auto s = modeOf (zeroLatency);  // every band off: the wet signal is the input
        s.character = c.character;
        s.characterAmount = c.amount;
        run (e, x, BandSet {}, s);

        // The reference unit shapes the input with the row's settings and a tone of 0.5; its
        // output times k must match each engine sample within a tolerance relative to k.
        DriveUnit reference;
        reference.prepare (48000.0);
        reference.type = c.shaper;
        reference.drive = c.drive;
        reference.tone = 0.5f;
        reference.bias = c.bias;
        // k is the row's compensation as a linear factor: 17.8 dB gives about 7.76.
        const auto k = (float) std::pow (10.0, c.compensationDb / 20.0);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (x.left[i], reference.process (in[i], 0) * k, 1e-6f * k) << c.character << " " << i;
    }
}

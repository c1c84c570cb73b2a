// The engine doing its job through the real processor: resonances over noise are cut while the
// noise around them passes, quiet material is left alone, pitched tones are spared, SHARPNESS
// shapes the cut, and the stereo modes and work-band targets route it.
#include "EngineAudioProbe.h"
#include "RowBench.h"
#include "shell/WorkBandAccess.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::Testing::makeSignal;
using DSP::Testing::Partial;
using Hushwarden::HushwardenProcessor;

namespace
{
constexpr double rate = 48000.0;
constexpr double binHz = 23.4375;
constexpr int length = 4 * 48000;
constexpr int settled = 72000;  // measure after 1.5 s

// Mean level of the noise's engine bins lo..hi, as the hop measures them.
double noiseBinDb (const std::vector<float>& noise, int lo, int hi)
{
    const auto power = frameSpectrum (noise.data(), 0, (int) noise.size());
    return bandDb (power, lo, hi) - 10.0 * std::log10 (hi - lo + 1);
}

struct Measured
{
    double cutDb = 0.0;  // output against input at the probe frequency
    double belowDb = 0.0;  // noise band an octave and more below
    double aboveDb = 0.0;  // noise band an octave and more above
};

// Runs a mono signal (both channels alike) through a fresh processor and compares output and
// input at the frequency hz and in the noise bands around it.
Measured measure (const std::vector<float>& signal, double hz, double amplitude,
                  std::initializer_list<std::pair<const char*, float>> parameters = { { "p0", 1.0f } })
{
    HushwardenProcessor p;
    p.prepareToPlay (rate, 512);
    for (const auto& [id, value] : parameters)
        setParameter (p, id, value);
    const auto out = runBlocks (p, stereoOf (signal, signal), 512);
    const int latency = p.getLatencySamples();
    const float* y = out.getReadPointer (0);

    Measured m;
    m.cutDb = 20.0 * std::log10 (sineAmplitude (y + latency, settled, length - latency, hz) / amplitude);
    const auto in = frameSpectrum (signal.data(), settled, length - latency);
    const auto outPower = frameSpectrum (y + latency, settled, length - latency);
    const int bin = (int) std::lround (hz / binHz);
    m.belowDb = bandDb (outPower, bin / 8, bin / 2 - 2) - bandDb (in, bin / 8, bin / 2 - 2);
    m.aboveDb =
        bandDb (outPower, bin * 2 + 2, std::min (bin * 8, 1000)) - bandDb (in, bin * 2 + 2, std::min (bin * 8, 1000));
    return m;
}

std::vector<float> pink (double rms, uint32_t seed = 11) { return makeSignal (length, {}, rms, seed); }

// Amplitude whose engine bin level stands `aboveDb` over the noise's level around hz.
double amplitudeOver (const std::vector<float>& noise, double hz, double aboveDb)
{
    const int bin = (int) std::lround (hz / binHz);
    return std::pow (10.0, (noiseBinDb (noise, bin - 4, bin + 4) + aboveDb) / 20.0) / 256.0;
}

std::vector<float> plus (std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}
}  // namespace

TEST (EngineCut, SineOverPinkNoiseIsCutAndTheNoiseAroundItPasses)
{
    const double hz = 85 * binHz;
    const auto noise = pink (0.05);
    const double a = amplitudeOver (noise, hz, 20.0);
    // SENSITIVITY ("p2" runs against its knob) so that the noise's own peaks are hardly cut.
    const auto m =
        measure (plus (makeSignal (length, { { hz, a } }), noise), hz, a, { { "p0", 1.0f }, { "p2", 0.7f } });
    EXPECT_LE (m.cutDb, -15.0);
    EXPECT_LT (std::abs (m.belowDb), 1.0);
    EXPECT_LT (std::abs (m.aboveDb), 1.0);
}

TEST (EngineCut, NothingBelowMinus96DbfsIsCut)
{
    for (double amplitude : { 1e-5, 2e-6 })
    {
        const double hz = 1000.0;
        const auto m = measure (makeSignal (length, { { hz, amplitude } }), hz, amplitude);
        EXPECT_NEAR (m.cutDb, 0.0, 0.01) << amplitude;
    }
}

TEST (EngineCut, HarmonicToneIsCutLessThanAnIsolatedSine)
{
    const double f0 = 8 * binHz;
    const auto noise = pink (0.02, 5);
    const double probe = 8 * f0;
    const double a = amplitudeOver (noise, probe, 20.0);
    std::vector<Partial> partials;
    for (int n = 1; n <= 12; ++n)
        partials.push_back ({ f0 * n, a });
    const auto harmonic = measure (plus (makeSignal (length, partials), noise), probe, a);
    const auto isolated = measure (plus (makeSignal (length, { { probe, a } }), noise), probe, a);
    EXPECT_GT (harmonic.cutDb, isolated.cutDb + 4.0);
}

namespace
{
// The steady cut around a sine over noise as the picture shows it: depth at the sine's bin and
// the number of bins cut deeper than 3 dB within +-48 bins, averaged over the last hops.
struct CutShape
{
    double depthDb = 0.0;
    double width = 0.0;
};

CutShape cutShape (float sharpness, int law, bool step = false, std::vector<float>* depths = nullptr)
{
    const int bin = 170;
    const auto noise = pink (0.05, 3);
    const double a = amplitudeOver (noise, bin * binHz, 20.0);
    const auto signal = plus (makeSignal (length, { { bin * binHz, a } }), noise);
    HushwardenProcessor p;
    p.setLaw (law);
    p.prepareToPlay (rate, 512);
    p.getRack().displayFeedWanted = true;
    setParameter (p, "p0", 1.0f);
    setParameter (p, "p1", step ? 0.45f : sharpness);
    auto* engine = p.getRack().slots[0].hushwarden.get();
    juce::AudioBuffer<float> work (4, 512);
    juce::MidiBuffer midi;
    CutShape shape;
    int counted = 0;
    for (int start = 0; start + 512 <= length; start += 512)
    {
        if (step && start == length / 2)
            setParameter (p, "p1", sharpness);
        work.clear();
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (signal.data() + start, 512, work.getWritePointer (ch));
        p.processBlock (work, midi);
        const float depth = engine->display.gainDb[(size_t) bin];
        if (depths != nullptr)
            depths->push_back (depth);
        if (start < settled)
            continue;
        shape.depthDb += depth;
        for (int k = bin - 48; k <= bin + 48; ++k)
            shape.width += engine->display.gainDb[(size_t) k] < -3.0f ? 1.0 : 0.0;
        ++counted;
    }
    shape.depthDb /= counted;
    shape.width /= counted;
    return shape;
}
}  // namespace

TEST (EngineCut, SharpnessNarrowsAndWidensTheCut)
{
    // Whole-knob law (2): below the centre the cut spreads, above it sharpens towards its deepest
    // bin. Older law (1): local sharpening, then sharpening near the top of the knob.
    const auto wide = cutShape (0.1f, 2), centre = cutShape (0.5f, 2), sharp = cutShape (0.9f, 2);
    EXPECT_GT (wide.width, centre.width + 2.0);
    EXPECT_LT (sharp.width, centre.width - 1.0);
    for (const auto& s : { wide, centre, sharp })
        EXPECT_LT (s.depthDb, -10.0);

    const auto oldCentre = cutShape (0.5f, 1), oldSharp = cutShape (0.95f, 1);
    EXPECT_LT (oldSharp.width, oldCentre.width - 1.0);
    EXPECT_LT (oldSharp.depthDb, -10.0);
}

TEST (EngineCut, NoLevelStepWhereTheSharpnessVariantsChange)
{
    // Steady cuts either side of the switch point agree.
    const auto below = cutShape (0.499f, 2), above = cutShape (0.501f, 2);
    EXPECT_NEAR (below.depthDb, above.depthDb, 0.5);
    EXPECT_NEAR (below.width, above.width, 1.0);

    // Moving the knob across the switch point during playback glides: the depth at the resonance
    // moves by no more between blocks than it wanders anyway.
    std::vector<float> depths;
    cutShape (0.55f, 2, true, &depths);
    const auto steps = [&depths] (size_t from, size_t to)
    {
        float largest = 0.0f;
        for (size_t i = from + 1; i < to; ++i)
            largest = std::max (largest, std::abs (depths[i] - depths[i - 1]));
        return largest;
    };
    const size_t half = depths.size() / 2;
    EXPECT_LT (steps (half - 2, half + 60), steps (settled / 512, half - 2) + 1.0f);
}

namespace
{
// Output of a fresh processor at one stereo mode for a stereo input.
juce::AudioBuffer<float> runStereo (const juce::AudioBuffer<float>& input, float stereoMode,
                                    const DSP::WorkBand* band = nullptr)
{
    HushwardenProcessor p;
    p.prepareToPlay (rate, 512);
    setParameter (p, "p0", 1.0f);
    setParameter (p, "p2", 0.6f);
    setParameter (p, "p4", stereoMode);
    if (band != nullptr)
        DSP::setWorkBandFromRecord (p.getRack(), 0, 0, *band);
    auto out = runBlocks (p, input, 512);
    EXPECT_EQ (p.getLatencySamples(), 1024);
    return out;
}

// Level change of bins lo..hi of one channel, output against input, after settling.
double channelChangeDb (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int ch, int lo, int hi)
{
    const auto a = frameSpectrum (in.getReadPointer (ch), settled, length - 1024);
    const auto b = frameSpectrum (out.getReadPointer (ch) + 1024, settled, length - 1024);
    return bandDb (b, lo, hi) - bandDb (a, lo, hi);
}
}  // namespace

TEST (EngineCut, StereoModesRouteTheCut)
{
    const int bin = 128;
    const double hz = bin * binHz;
    const auto noiseL = pink (0.05, 21), noiseR = pink (0.05, 22);
    const double a = amplitudeOver (noiseL, hz, 20.0);
    const auto resonant = plus (makeSignal (length, { { hz, a } }), noiseL);

    // LINK with identical channels: identical channels out.
    const auto same = runStereo (stereoOf (resonant, resonant), 0.0f);
    for (int i = 0; i < length; ++i)
        ASSERT_EQ (same.getSample (0, i), same.getSample (1, i)) << i;

    // SPLIT leaves the clean channel alone; LINK cuts it where the other channel resonates.
    const auto input = stereoOf (resonant, noiseR);
    const auto split = runStereo (input, 0.5f);
    const auto linked = runStereo (input, 0.0f);
    EXPECT_LT (channelChangeDb (input, split, 0, bin - 1, bin + 1), -10.0);
    EXPECT_LT (std::abs (channelChangeDb (input, split, 1, bin - 3, bin + 3)), 1.0);
    EXPECT_LT (channelChangeDb (input, linked, 1, bin - 3, bin + 3), -3.0);

    // MID-SIDE with a MID band set to "never" over the resonance: the mid is not cut.
    DSP::WorkBand never;
    never.hz = (float) hz;
    never.weight = -1.0f;
    never.width = 1.0f;
    never.target = DSP::WorkBand::mid;
    const auto centred = stereoOf (resonant, resonant);
    const auto free = runStereo (centred, 1.0f);
    const auto guarded = runStereo (centred, 1.0f, &never);
    EXPECT_LT (channelChangeDb (centred, free, 0, bin - 1, bin + 1), -10.0);
    EXPECT_LT (std::abs (channelChangeDb (centred, guarded, 0, bin - 1, bin + 1)), 0.5);
}

TEST (EngineCut, CeilingsBoundTheCutInARender)
{
    // A sine 20 dB over pink noise at AMOUNT 1, in the frame bins and in the sliding low bins
    // (there under a harder work band, as the engine spares the bass by itself). A slot ceiling of
    // 0.9 in every band leaves the engine 0.1 of its -71 dB maximum cut: no gain the hops apply
    // and no cut of the sine goes below -7.1 dB. Without ceilings both go deeper.
    struct Case
    {
        int bin;
        float ceiling;
    };
    const int n = 60000, from = 24000;
    const auto noise = pink (0.05, 7);
    for (const auto& c : { Case { 85, 0.0f }, Case { 85, 0.9f }, Case { 8, 0.0f }, Case { 8, 0.9f } })
    {
        const double hz = c.bin * binHz, a = amplitudeOver (noise, hz, 20.0);
        auto signal = plus (makeSignal (length, { { hz, a } }), noise);
        signal.resize ((size_t) n);
        HushwardenProcessor p;
        p.prepareToPlay (rate, 512);
        p.getRack().displayFeedWanted = true;
        setParameter (p, "p0", 1.0f);
        if (c.bin < 22)
            DSP::setWorkBandFromRecord (p.getRack(), 0, 0, makeBand ((float) hz, 8.0f, 1.0f));
        for (auto& ceiling : p.getRack().slots[0].ceilings)
            ceiling = c.ceiling;
        const auto& display = p.getRack().slots[0].hushwarden->display;
        juce::AudioBuffer<float> work (4, 512), out (2, n);
        juce::MidiBuffer midi;
        float deepestGain = 0.0f;
        for (int start = 0; start < n; start += 512)
        {
            work.clear();
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (signal.data() + start, 512, work.getWritePointer (ch));
            p.processBlock (work, midi);
            out.copyFrom (0, start, work, 0, 0, 512);
            for (float g : display.gainDb)
                deepestGain = std::min (deepestGain, g);
        }
        const int latency = p.getLatencySamples();
        const double cutDb =
            20.0 * std::log10 (sineAmplitude (out.getReadPointer (0) + latency, from, n - latency, hz) / a);
        if (c.ceiling > 0.0f)
        {
            EXPECT_GE (deepestGain, -7.1f - 0.02f) << "bin " << c.bin;  // the display's fast logarithm
            EXPECT_GT (cutDb, -7.6) << "bin " << c.bin;
            EXPECT_LT (cutDb, -3.0) << "bin " << c.bin;  // cut as far as allowed
        }
        else
        {
            EXPECT_LT (deepestGain, -15.0f) << "bin " << c.bin;
            EXPECT_LT (cutDb, -12.0) << "bin " << c.bin;
        }
    }
}

TEST (EngineCut, LinkCutsALowResonanceWhicheverChannelIsLouder)
{
    // A resonance in the sliding low bins, 20 dB over the noise in one channel and absent from the
    // other, under a harder work band (the engine spares the bass by itself). LINK measures each low
    // bin at the louder channel, so the cut is the same whichever channel carries it.
    const double hz = 140.0;
    const auto noiseA = pink (0.05, 31), quiet = pink (0.05, 32);
    const double a = amplitudeOver (noiseA, hz, 20.0);
    const auto loud = plus (makeSignal (length, { { hz, a } }), noiseA);
    const auto band = makeBand ((float) hz, 8.0f, 1.0f);
    double cutDb[2] = {};
    for (int louder : { 0, 1 })
    {
        const auto input = louder == 0 ? stereoOf (loud, quiet) : stereoOf (quiet, loud);
        const auto out = runStereo (input, 0.0f, &band);
        cutDb[louder] =
            20.0 * std::log10 (sineAmplitude (out.getReadPointer (louder) + 1024, settled, length - 1024, hz) / a);
        EXPECT_LT (cutDb[louder], -10.0) << "louder channel " << louder;
    }
    EXPECT_NEAR (cutDb[0], cutDb[1], 1.0);
}

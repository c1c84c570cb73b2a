// REVERB through the processor: the mix, the common pre-delay and tilt, the decay of the delay
// network, mono and width handling, mode changes, reproducibility, recovery and allocation.
#include "shell/FxRack.h"
#include "shell/UnitVocabulary.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"
#include "units/ReverbTestSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iostream>
#include <numbers>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;
using DSP::ReverbEngine;

namespace
{
constexpr int MIX = ReverbEngine::mixMacro, PRE = ReverbEngine::preMacro, WIDTH = ReverbEngine::widthMacro;
constexpr int DECAY = ReverbEngine::decayMacro, LOW = ReverbEngine::lowMacro, HIGH = ReverbEngine::highMacro;
constexpr int SIZE = ReverbEngine::sizeMacro;

ReverbEngine& engineOf (UnitRender& r) { return *r.slot().reverb; }

// The reverberation time in seconds of an impulse response, from the slope of its Schroeder
// backward-integrated energy between -5 and -25 dB.
double schroederT60 (const juce::AudioBuffer<float>& response, double rate)
{
    const int n = response.getNumSamples();
    std::vector<double> energy ((size_t) n + 1, 0.0);
    for (int i = n - 1; i >= 0; --i)
    {
        double e = 0.0;
        for (int ch = 0; ch < response.getNumChannels(); ++ch)
            e += (double) response.getSample (ch, i) * response.getSample (ch, i);
        energy[(size_t) i] = energy[(size_t) i + 1] + e;
    }
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        const double db = 10.0 * std::log10 (energy[(size_t) i] / energy[0]);
        if (db > -5.0 || db < -25.0)
            continue;
        const double t = i / rate;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return -60.0 / slope;
}

// The octave around hz of a response: an RBJ band-pass with Q = sqrt(2) (0 dB at hz).
juce::AudioBuffer<float> octaveBand (juce::AudioBuffer<float> response, double hz, double rate)
{
    const double w = 2.0 * std::numbers::pi * hz / rate, alpha = std::sin (w) / (2.0 * std::sqrt (2.0));
    const double a0 = 1.0 + alpha, b0 = alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
    for (int ch = 0; ch < response.getNumChannels(); ++ch)
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (int i = 0; i < response.getNumSamples(); ++i)
        {
            const double x = response.getSample (ch, i), y = b0 * (x - x2) - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            response.setSample (ch, i, (float) y);
        }
    }
    return response;
}
}  // namespace

TEST (Reverb, MixZeroIsBitExactAndMixOneIsTheWetAloneInEveryMode)
{
    // MIX 1 with PRE at 250 ms: nothing comes out before the pre-delay has passed, then the mode.
    const auto input = noiseSignal (24000, 0.5f, 11);
    for (int mode = 0; mode < ReverbEngine::modeCount; ++mode)
    {
        UnitRender dry (reverbSetup (mode, { { MIX, 0.0f } }));
        EXPECT_TRUE (bitIdentical (dry.render (input), input)) << reverbModeNames[mode];

        UnitRender wet (reverbSetup (mode, { { MIX, 1.0f }, { PRE, 1.0f } }));
        const auto out = wet.render (input);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (rmsOf (out, ch, 0, 12000), 0.0) << reverbModeNames[mode] << " channel " << ch;
            EXPECT_GT (rmsOf (out, ch, 12000, 24000), 0.001) << reverbModeNames[mode] << " channel " << ch;
        }
    }
}

TEST (Reverb, EveryModeDecaysInItsNominalReverberationTime)
{
    // Measured in the octave around 1 kHz, where each mode's mid decay rules (LOW 0.5 and HIGH 0
    // give the network and the tank that decay in every band). The network modes ring for
    // 0.1 x 300^(DECAY^1.6) s. The plate tank loses 20 log10 g dB (g = 0.2 + 0.7925 decay, CLOUD's
    // decay 0.75 + 0.25 DECAY) in each half of its figure eight, whose delays (all but the second
    // allpass scaled by 0.35 + 0.65 size) take the time of a pass. The spring loses its feedback
    // (0.55 + 0.415 DECAY) once per spring length (25 ms at SIZE 0), the ethereal voices their
    // high-band gain (0.05 + 0.85 DECAY^1.45) once per mean voice delay. The tank's allpasses hold
    // its sound some 10 % longer than its delays alone.
    const double sz = 0.35 + 0.65 * 0.15;  // SIZE 0
    const double tankLoop = (sz * (672 + 4453 + 3720 + 908 + 4217 + 3163) + 1800 + 2656) / 29761.0;
    auto tankT60 = [tankLoop] (double g) { return 60.0 * tankLoop / (-40.0 * std::log10 (g)); };
    auto networkDecay = [] (double nominal)
    { return (float) std::pow (std::log (nominal / 0.1) / std::log (300.0), 1.0 / 1.6); };
    const double etherealDelay = []
    {
        double sum = 0.0;
        for (int v = 0; v < DSP::EtherealEngine::voiceCount; ++v)
            sum += DSP::EtherealEngine::voiceParameters (v, 0.0f, 0.0f, 0.0f).delayMs;
        return sum / DSP::EtherealEngine::voiceCount / 1000.0;
    }();
    const double etherealGain = 0.05 + 0.85 * std::pow (0.7, 1.45);

    struct Case
    {
        int mode;
        float decay;
        double expected;  // seconds
        double rate = 48000.0;
        double tolerance = 0.1;
    };
    const Case cases[] = {
        { ReverbEngine::hall, networkDecay (0.5), 0.5 },
        { ReverbEngine::hall, networkDecay (2.0), 2.0 },
        { ReverbEngine::chamber, networkDecay (0.5), 0.5 },
        { ReverbEngine::room, networkDecay (0.5), 0.5 },
        { ReverbEngine::plate, 0.4f, tankT60 (0.2 + 0.7925 * 0.4), 16000.0, 0.15 },
        { ReverbEngine::cloud, 0.0f, tankT60 (0.2 + 0.7925 * 0.75), 16000.0, 0.15 },
        { ReverbEngine::spring, 0.5f, 60.0 * 0.025 / (-20.0 * std::log10 (0.55 + 0.415 * 0.5)) },
        { ReverbEngine::ethereal, 0.7f, 60.0 * etherealDelay / (-20.0 * std::log10 (etherealGain)) },
    };
    for (const auto& c : cases)
    {
        UnitRender r (reverbSetup (c.mode,
                                   { { DECAY, c.decay },
                                     { LOW, 0.5f },
                                     { HIGH, 0.0f },
                                     { SIZE, 0.0f },
                                     { WIDTH, 0.0f },
                                     { ReverbEngine::modMacro, 0.0f },
                                     { ReverbEngine::diffMacro, 0.0f },
                                     { MIX, 1.0f },
                                     { PRE, 0.0f } },
                                   c.rate));
        const auto response = r.render (impulseSignal ((int) (c.rate * (0.2 + 0.6 * c.expected)), 0));
        const double measured = schroederT60 (octaveBand (response, 1000.0, c.rate), c.rate);
        std::cout << reverbModeNames[c.mode] << ": T60 " << measured << " s at 1 kHz, law " << c.expected << " s\n";
        EXPECT_NEAR (measured, c.expected, c.tolerance * c.expected) << reverbModeNames[c.mode] << " at " << c.expected;
    }
}

TEST (Reverb, PreDelayGlidesUpFromZeroAndStaysOutOfTheWayBelowHalfASample)
{
    // PRE 0.006 at 48 kHz asks for 0.43 samples: the rings are neither written nor read.
    UnitRender r (reverbSetup (ReverbEngine::hall, { { PRE, 0.006f } }));
    r.render (noiseSignal (4096, 0.5f, 3));
    auto& engine = engineOf (r);
    EXPECT_EQ (engine.preDelaySamples, 0.0);
    for (const auto& ring : engine.preDelayRings)
        EXPECT_TRUE (std::all_of (ring.begin(), ring.end(), [] (float x) { return x == 0.0f; }));

    // Raised to 250 ms, the delay glides up at 0.02 samples per sample from the first block on
    // (the smoothed PRE asks for far more than the glide gives).
    r.load (reverbSetup (ReverbEngine::hall, { { PRE, 1.0f } }));
    for (int blocks = 1; blocks <= 20; ++blocks)
    {
        r.render (noiseSignal (512, 0.5f, blocks));
        EXPECT_NEAR (engine.preDelaySamples, 0.02 * 512 * blocks, 1e-9) << blocks;
    }
}

TEST (Reverb, ToneTiltsTheWetAroundEightHundredHertz)
{
    // The tilt is (x - lp) gh + lp gl with a one-pole low-pass lp at 800 Hz and gh = 1 / gl up to
    // +-12 dB apart: its gain at a frequency follows from the low-pass's response there.
    const double rate = 48000.0;
    ReverbEngine engine;
    engine.prepare (rate, 4800);
    auto measured = [&engine, rate] (float tone, double hz)
    {
        engine.values[ReverbEngine::toneMacro] = tone;
        engine.tiltLowPass = {};
        const auto in = sineSignal (4800, rate, hz);
        auto out = in;
        engine.applyTilt (out.getWritePointer (0), out.getWritePointer (1), out.getNumSamples());
        return toneAmplitude (out, 1, 2400, 4800, hz, rate) / toneAmplitude (in, 1, 2400, 4800, hz, rate);
    };
    auto expected = [rate] (float tone, double hz)
    {
        const double tilt = ((double) tone - 0.5) * 24.0;
        const double gh = std::pow (10.0, tilt / 40.0), gl = 1.0 / gh;
        const double c = 1.0 - std::exp (-2.0 * std::numbers::pi * 800.0 / rate);
        const auto z1 = std::polar (1.0, -2.0 * std::numbers::pi * hz / rate);
        const auto lowPass = c / (1.0 - (1.0 - c) * z1);
        return std::abs (gh * (1.0 - lowPass) + gl * lowPass);
    };
    for (float tone : { 0.0f, 0.3f, 1.0f })
        for (double hz : { 40.0, 800.0, 10000.0 })
            EXPECT_NEAR (measured (tone, hz), expected (tone, hz), 0.01 * expected (tone, hz)) << tone << " " << hz;
    EXPECT_NEAR (expected (1.0f, 40.0), 0.5, 0.02);  // about -6 dB at the bottom

    // TONE 0.5 leaves the wet and the filter states exactly as they are.
    engine.values[ReverbEngine::toneMacro] = 0.5f;
    engine.tiltLowPass = { 0.25f, -0.5f };
    const auto in = noiseSignal (256);
    auto out = in;
    engine.applyTilt (out.getWritePointer (0), out.getWritePointer (1), 256);
    EXPECT_TRUE (bitIdentical (out, in));
    EXPECT_EQ (engine.tiltLowPass[0], 0.25f);
    EXPECT_EQ (engine.tiltLowPass[1], -0.5f);
}

TEST (Reverb, AMonoLaneIsTheLeftChannelOfTheSameStereoRender)
{
    auto input = noiseSignal (9600, 0.5f, 5);
    input.copyFrom (1, 0, input, 0, 0, input.getNumSamples());
    for (int mode = 0; mode < ReverbEngine::modeCount; ++mode)
    {
        auto setup = reverbSetup (mode, { { PRE, 0.1f }, { ReverbEngine::toneMacro, 0.8f } });
        UnitRender stereo (setup);
        const auto both = stereo.render (input);
        setup.mono = true;
        UnitRender mono (setup);
        const auto one = mono.render (input);
        ASSERT_EQ (one.getNumChannels(), 1);
        EXPECT_TRUE (bitIdentical (one, both, 1)) << reverbModeNames[mode];
    }
}

TEST (Reverb, WidthZeroGivesIdenticalChannels)
{
    // Every mode whose WIDTH is an output width (SPRING's sets its second spring's length).
    const auto input = noiseSignal (9600, 0.5f, 8);  // left and right differ
    for (int mode : { ReverbEngine::hall, ReverbEngine::plate, ReverbEngine::chamber, ReverbEngine::room,
                      ReverbEngine::cloud, ReverbEngine::nonlin, ReverbEngine::ethereal })
    {
        UnitRender narrow (reverbSetup (mode, { { WIDTH, 0.0f }, { MIX, 1.0f }, { PRE, 0.0f } }));
        const auto out = narrow.render (input);
        bool same = true;
        for (int i = 0; i < out.getNumSamples(); ++i)
            same = same && out.getSample (0, i) == out.getSample (1, i);
        EXPECT_TRUE (same) << reverbModeNames[mode];
        EXPECT_GT (rmsOf (out, 0, 4800, 9600), 0.001) << reverbModeNames[mode];

        UnitRender wide (reverbSetup (mode, { { WIDTH, 1.0f }, { MIX, 1.0f }, { PRE, 0.0f } }));
        const auto spread = wide.render (input);
        EXPECT_GT (rmsOf (spread, 0, 4800, 9600) + rmsOf (spread, 1, 4800, 9600), 0.001) << reverbModeNames[mode];
        EXPECT_FALSE (bitIdentical (spread, out)) << reverbModeNames[mode];
    }
}

TEST (Reverb, AModeChangeKeepsTheTailsAndRestartsTheDelayLengths)
{
    const std::vector<std::pair<int, float>> settings = { { MIX, 1.0f }, { PRE, 0.0f }, { SIZE, 0.62f } };
    UnitRender r (reverbSetup (ReverbEngine::hall, settings));
    r.render (noiseSignal (24000, 0.5f, 4));
    const auto silence = constantSignal (512, 0.0f, 0.0f);

    // The sizes of the tables in samples at SIZE 0.62 (a factor 0.677) and 48 kHz.
    auto expectTargets = [&r] (int mode, const char* name)
    {
        const double factor = 0.15 + 0.85 * 0.62f;
        const double first = (mode == ReverbEngine::chamber ? 8.93 : 19.31) * 48.0 * factor;
        const double last = (mode == ReverbEngine::chamber ? 48.31 : 103.79) * 48.0 * factor;
        EXPECT_DOUBLE_EQ (engineOf (r).network.currentDelay[0], first) << name;
        EXPECT_DOUBLE_EQ (engineOf (r).network.currentDelay[15], last) << name;
    };

    r.load (reverbSetup (ReverbEngine::chamber, settings));
    const auto afterSwitch = r.render (silence);
    expectTargets (ReverbEngine::chamber, "to CHAMBER");  // snapped, not glided
    EXPECT_GT (rmsOf (afterSwitch, 0, 0, 512), 0.003);  // the HALL tail rings on in the new lengths

    r.load (reverbSetup (ReverbEngine::hall, settings));
    const auto back = r.render (silence);
    expectTargets (ReverbEngine::hall, "back to HALL");
    EXPECT_GT (rmsOf (back, 0, 0, 512), 0.001);

    // Within a mode a SIZE change glides: at most 0.02 samples per sample.
    const double before = engineOf (r).network.currentDelay[15];
    r.load (reverbSetup (ReverbEngine::hall, { { MIX, 1.0f }, { PRE, 0.0f }, { SIZE, 0.0f } }));
    r.render (silence);
    EXPECT_NEAR (engineOf (r).network.currentDelay[15], before - 0.02 * 512, 1e-6);
}

TEST (Reverb, EnginesFedTheSameInputGiveTheSameOutputWhateverTheBlockSize)
{
    // 1.2 s covers the first random modulation targets of the network, the tank and the voices.
    const auto input = noiseSignal (57600, 0.5f, 21);
    for (int mode = 0; mode < ReverbEngine::modeCount; ++mode)
    {
        auto setup = reverbSetup (mode, { { MIX, 1.0f }, { ReverbEngine::modMacro, 1.0f } });
        UnitRender first (setup);
        setup.blockSize = 61;
        UnitRender second (setup);
        const auto a = first.render (input);
        EXPECT_TRUE (bitIdentical (a, second.render (input))) << reverbModeNames[mode];
        EXPECT_GT (rmsOf (a, 0, 48000, 57600), 0.001) << reverbModeNames[mode];
    }
}

TEST (Reverb, EveryModeRecoversFromNonFiniteInput)
{
    // Straight into the engine, as a slot before it in the lane may hand it a NaN.
    for (int mode = 0; mode < ReverbEngine::modeCount; ++mode)
    {
        ReverbEngine engine;
        engine.prepare (48000.0, 512);
        engine.values = DSP::defaultUnitParameters (FxRack::REVERB);
        engine.values[ReverbEngine::modeMacro] = reverbModeValue (mode);
        engine.values[MIX] = 1.0f;
        engine.values[PRE] = 0.0f;
        engine.values[ReverbEngine::toneMacro] = 0.7f;
        auto block = noiseSignal (512, 0.5f, 2);
        block.setSample (0, 100, std::nanf (""));
        block.setSample (1, 200, INFINITY);
        engine.process (block);

        double tail = 0.0;
        bool finite = true;
        for (int k = 0; k < 60; ++k)
        {
            block = noiseSignal (512, 0.5f, 30 + k);
            engine.process (block);
            finite = finite && allSamplesFinite (block);
            if (k >= 50)
                tail += rmsOf (block, 0, 0, 512) + rmsOf (block, 1, 0, 512);
        }
        EXPECT_TRUE (finite) << reverbModeNames[mode];
        EXPECT_GT (tail, 0.01) << reverbModeNames[mode];
    }
}

TEST (Reverb, LinesAreAllocatedWhenTheKindIsAdoptedOrPreparedAndNeverWhileProcessing)
{
    FxRack rack;  // not prepared yet: 48 kHz, blocks of up to 2048
    DSP::setSlotKind (rack, 3, FxRack::REVERB);
    auto* engine = rack.slots[3].reverb.get();
    ASSERT_NE (engine, nullptr);
    auto expectSizedFor = [engine] (double rate, int block)
    {
        EXPECT_EQ (engine->network.lines[0].length(), 96 + (int) (19.31 * rate / 1000.0)) << rate;
        EXPECT_EQ (engine->network.lines[15].length(), 96 + (int) (103.79 * rate / 1000.0)) << rate;
        EXPECT_EQ (engine->network.diffusersRight[6].length(), (int) std::lround (457 * rate / 29761.0 * 1.18)) << rate;
        EXPECT_EQ (engine->tank.halves[0].delay1.length(), (int) std::lround (4453 * rate / 29761.0)) << rate;
        EXPECT_EQ (engine->springEngine.lines[1].size(), (size_t) (4 + (int) (0.25 * rate))) << rate;
        EXPECT_EQ (engine->etherealEngine.voices[31].line.size(), (size_t) (8 + (int) (rate * 240.0 / 343.0))) << rate;
        EXPECT_EQ (engine->taps.ring.size(), rate > 50000.0 ? 65536u : 32768u) << rate;
        EXPECT_EQ (engine->preDelayRings[1].size(), (size_t) (8 + (int) (0.25 * rate))) << rate;
        EXPECT_EQ (engine->wet.getNumSamples(), block) << rate;
    };
    expectSizedFor (48000.0, 2048);
    rack.prepare (96000.0, 256);
    expectSizedFor (96000.0, 256);

    // Through the processor: every mode in turn, switched while running, allocates nothing.
    UnitRender r (reverbSetup (ReverbEngine::hall));
    for (int mode = 0; mode < ReverbEngine::modeCount; ++mode)
    {
        r.load (reverbSetup (mode, { { ReverbEngine::modMacro, 1.0f } }));
        r.render (noiseSignal (2048, 0.5f, mode));
    }
    EXPECT_EQ (r.allocations(), 0u);
}

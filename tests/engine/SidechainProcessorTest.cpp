// The sidechain key and resonance tracking through the real processor: no key changes nothing,
// ducking cuts harder where the key resonates, unmasking clears room for the key, and tracking
// keeps a gliding resonance cut.
#include "EngineAudioProbe.h"
#include "RowBench.h"
#include "engine/HushwardenEngine.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::Testing::makeSignal;
using Hushwarden::HushwardenProcessor;

namespace
{
constexpr double rate = 48000.0;
constexpr int length = 3 * 48000;
// Start of the measured stretch: levels and powers are taken from one second in.
constexpr int settled = 48000;

// Runs main and key (mono each, played on both channels of their bus) through the processor.
juce::AudioBuffer<float> runWithKey (HushwardenProcessor& p, const std::vector<float>& main,
                                     const std::vector<float>* key, int block = 512)
{
    // The channel count includes the key bus; with that bus disabled it is 2 and no key is copied.
    const int channels = p.getTotalNumInputChannels();
    juce::AudioBuffer<float> out (2, length), work (channels, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += block)
    {
        const int n = std::min (block, length - start);
        // Resizes without reallocating, because the last block is shorter: 144000 samples in
        // blocks of 512 leave 128 samples at the end.
        work.setSize (channels, n, false, false, true);
        // Clearing first leaves the key channels at zero when no key is given.
        work.clear();
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, main.data() + start, n);
        // The key goes to every channel from index 2 up, so both channels of the key bus carry it.
        for (int ch = 2; ch < channels && key != nullptr; ++ch)
            work.copyFrom (ch, 0, key->data() + start, n);
        // The processor works in place; only the two main channels are copied out.
        p.processBlock (work, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, work, ch, 0, n);
    }
    return out;
}

// Every test's processor goes through this, with the same rate, block size, "p0" at 1 and its own
// duck on slot 0.
void prepare (HushwardenProcessor& p, float duck)
{
    p.prepareToPlay (rate, 512);
    setParameter (p, "p0", 1.0f);
    p.getRack().slots[0].duck = duck;
}

void switchOn (HushwardenProcessor& p, int index, int sidechainMode = 0)
{
    auto& engine = *p.getRack().slots[0].hushwarden;
    auto block = engine.switches;
    block[index] = 1;
    engine.applySwitches (block);
    // sidechainMode is set directly on the engine after the switches; it is 0 unless a caller
    // passes another value.
    engine.sidechainMode = sidechainMode;
}

double levelDb (const juce::AudioBuffer<float>& out, int latency, double hz)
{
    // The read starts `latency` samples in so the output lines up with the input. The 1e-12 keeps
    // the log finite on silence, with a floor of -240 dB.
    return 20.0 * std::log10 (sineAmplitude (out.getReadPointer (0) + latency, settled, length - latency, hz) + 1e-12);
}
}  // namespace

TEST (SidechainProcessor, NoKeyOrASilentKeyChangesNothing)
{
    const auto main = makeSignal (length, { { 2000.0, 0.05 }, { 5000.0, 0.03 } }, 0.02, 3);
    const std::vector<float> silence ((size_t) length, 0.0f);
    const auto key = makeSignal (length, { { 2000.0, 0.3 } }, 0.0, 5);

    HushwardenProcessor withoutBus;
    auto layout = withoutBus.getBusesLayout();
    layout.getChannelSet (true, 1) = juce::AudioChannelSet::disabled();
    ASSERT_TRUE (withoutBus.setBusesLayout (layout));
    prepare (withoutBus, 1.0f);
    // The output with no key bus at all is the baseline that each case must match bit for bit.
    const auto reference = runWithKey (withoutBus, main, nullptr);

    struct Case
    {
        const char* name;
        float duck;
        const std::vector<float>* key;
        int unmask;
    };
    // Each case either has a silent key or has duck at 0 with a loud key, with and without unmask.
    for (const auto& c : { Case { "silent key", 1.0f, &silence, 0 }, Case { "silent key, unmask", 1.0f, &silence, 1 },
                           Case { "duck at 0", 0.0f, &key, 0 }, Case { "duck at 0, unmask", 0.0f, &key, 1 } })
    {
        HushwardenProcessor p;
        prepare (p, c.duck);
        if (c.unmask != 0)
            switchOn (p, DSP::EngineSwitches::unmask, 1);
        EXPECT_TRUE (bitIdentical (runWithKey (p, main, c.key), reference)) << c.name;
    }
}

TEST (SidechainProcessor, DuckCutsHarderWhereTheKeyResonates)
{
    const auto main = makeSignal (length, { { 2000.0, 0.02 }, { 5000.0, 0.02 } }, 0.02, 3);
    const auto key = makeSignal (length, { { 2000.0, 0.3 } }, 0.003, 5);
    const std::vector<float> silence ((size_t) length, 0.0f);

    HushwardenProcessor plain, ducked;
    prepare (plain, 1.0f);
    prepare (ducked, 1.0f);
    const auto a = runWithKey (plain, main, &silence);
    const auto b = runWithKey (ducked, main, &key);
    // Both processors are prepared the same way, so one latency serves both outputs.
    const int latency = plain.getLatencySamples();
    EXPECT_LT (levelDb (b, latency, 2000.0), levelDb (a, latency, 2000.0) - 6.0);
    // 5000 Hz has no key energy, so its level must stay within 1 dB.
    EXPECT_NEAR (levelDb (b, latency, 5000.0), levelDb (a, latency, 5000.0), 1.0);
}

TEST (SidechainProcessor, UnmaskCutsWhereTheSignalMasksTheKey)
{
    const auto main = makeSignal (length, { { 1000.0, 0.02 }, { 5000.0, 0.02 } }, 0.05, 3);
    const auto key = makeSignal (length, { { 1000.0, 0.05 } }, 0.0, 5);
    const std::vector<float> silence ((size_t) length, 0.0f);

    HushwardenProcessor plain, unmasked;
    for (auto* p : { &plain, &unmasked })
    {
        prepare (*p, 1.0f);
        switchOn (*p, DSP::EngineSwitches::unmask, 1);
    }
    const auto a = runWithKey (plain, main, &silence);
    const auto b = runWithKey (unmasked, main, &key);
    const int latency = plain.getLatencySamples();
    // The key shares 1000 Hz with the main signal, so unmask must take at least 3 dB more there.
    EXPECT_LT (levelDb (b, latency, 1000.0), levelDb (a, latency, 1000.0) - 3.0);
    EXPECT_NEAR (levelDb (b, latency, 5000.0), levelDb (a, latency, 5000.0), 1.0);
}

TEST (SidechainProcessor, TrackingKeepsAGlidingResonanceCut)
{
    // A sine gliding over pink noise, at a slow and at a fast rate (bins per hop of 5.33 ms).
    auto glide = [] (double binsPerHop)
    {
        auto noise = makeSignal (length, {}, 0.01, 9);
        // Hz per bin (23.4375) times bins per hop, spread over the 256 samples of a hop. At 1 bin
        // per hop this is about 0.0916 Hz per sample, so each sweep rises by about 2197 Hz.
        const double hzPerSample = binsPerHop * 23.4375 / 256.0;
        double phase = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double hz = 1500.0 + hzPerSample * (i % 24000);  // sweeps up, twice a second
            // The phase is accumulated rather than computed from hz times i, so each change of
            // frequency, and each reset, stays continuous.
            phase += 2.0 * M_PI * hz / rate;
            noise[(size_t) i] += (float) (0.1 * std::sin (phase));
        }
        return noise;
    };
    auto cutDb = [] (const std::vector<float>& signal, bool tracking)
    {
        HushwardenProcessor p, dry;
        prepare (p, 0.0f);
        prepare (dry, 0.0f);
        // The reference processor differs only in "p3" at 0 and in having no tracking switch.
        setParameter (dry, "p3", 0.0f);
        if (tracking)
            switchOn (p, DSP::EngineSwitches::ridgeTrack);
        const auto wet = runWithKey (p, signal, nullptr);
        const auto reference = runWithKey (dry, signal, nullptr);
        double a = 0.0, b = 0.0;
        for (int i = settled; i < length; ++i)
        {
            a += (double) wet.getSample (0, i) * wet.getSample (0, i);
            b += (double) reference.getSample (0, i) * reference.getSample (0, i);
        }
        // Ratio of wet to reference power from one second on; a negative value is the cut in dB.
        return 10.0 * std::log10 (a / b);
    };

    // Slowly the bin-by-bin path follows too: both cut deeply, within about a decibel.
    const auto slow = glide (1.0);
    EXPECT_LE (cutDb (slow, true), cutDb (slow, false) + 1.5);
    EXPECT_LT (cutDb (slow, true), -12.0);
    const auto fast = glide (3.0);
    // At three bins per hop, tracking must cut at least 3 dB more than the untracked path.
    EXPECT_LT (cutDb (fast, true), cutDb (fast, false) - 3.0);
}

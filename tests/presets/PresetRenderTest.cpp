// Listening to the factory bank: one preset per category renders a source of its kind through the
// real processor, and the cut is deepest where the preset's bands say it works, while what the
// bands hold still (outside the range, a NEVER band, a target left alone) passes.
#include "engine/EngineAudioProbe.h"
#include "engine/RowBench.h"
#include "presets/FactoryBank.h"
#include "presets/PresetSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace Wembrix;
using namespace Wembrix::Testing;
using Hushwarden::HushwardenProcessor;

namespace
{
constexpr int length = 4 * 48000;
constexpr int settled = 72000;  // measure after 1.5 s

enum class Part
{
    mid,
    side
};

struct Listening
{
    Samples inMid, inSide, outMid, outSide;
    double low = 0.0, high = 0.0;  // the range the preset's LOW CUT and HIGH CUT bands leave open
};

const Hushwarden::FactoryPreset& preset (const char* name)
{
    for (const auto& row : Hushwarden::factoryBank())
        if (Hushwarden::samePresetName (row.name, name))
            return row;
    ADD_FAILURE() << "no preset " << name;
    return Hushwarden::factoryBank()[0];
}

// The stretch between the preset's STEREO LOW CUT and HIGH CUT bands, with their fades.
void readRange (const DSP::RackSlot& slot, Listening& l)
{
    l.low = 20.0;
    l.high = 24000.0;
    for (size_t b = 0; b < DSP::workBandCount; ++b)
    {
        if (! (slot.bandHz[b] > 0.0f) || slot.bandTarget[b] != DSP::WorkBand::stereo)
            continue;
        if (slot.bandShape[b] == DSP::WorkBand::lowCut)
            l.low = std::max (l.low, 0.8 * slot.bandHz[b]);
        if (slot.bandShape[b] == DSP::WorkBand::highCut)
            l.high = std::min (l.high, slot.bandHz[b] / 0.8);
    }
}

// Plays mid + side on the left and mid - side on the right (and a key on the sidechain) through
// a new processor that holds the preset, the way a host loads it.
Listening listen (const char* name, const Samples& mid, const Samples& side = {}, const Samples* key = nullptr)
{
    HushwardenProcessor p;
    preset (name).apply (p.getRack(), 0);
    p.pushStateToHost();
    p.prepareToPlay (signalRate, 512);

    Listening l;
    readRange (p.getRack().slots[0], l);
    l.inMid = mid;
    l.inSide = side.empty() ? Samples (mid.size(), 0.0f) : side;
    const int channels = p.getTotalNumInputChannels();
    juce::AudioBuffer<float> work (channels, 512);
    juce::MidiBuffer midi;
    l.outMid.assign (mid.size(), 0.0f);
    l.outSide.assign (mid.size(), 0.0f);
    for (int start = 0; start < length; start += 512)
    {
        work.clear();
        for (int i = 0; i < 512; ++i)
        {
            const auto k = (size_t) (start + i);
            work.setSample (0, i, l.inMid[k] + l.inSide[k]);
            work.setSample (1, i, l.inMid[k] - l.inSide[k]);
            for (int ch = 2; ch < channels && key != nullptr; ++ch)
                work.setSample (ch, i, (*key)[k]);
        }
        p.processBlock (work, midi);
        for (int i = 0; i < 512; ++i)
        {
            const auto k = (size_t) (start + i);
            l.outMid[k] = 0.5f * (work.getSample (0, i) + work.getSample (1, i));
            l.outSide[k] = 0.5f * (work.getSample (0, i) - work.getSample (1, i));
        }
    }
    // Line the output up with the input.
    const auto latency = (size_t) p.getLatencySamples();
    for (auto* out : { &l.outMid, &l.outSide })
    {
        out->erase (out->begin(), out->begin() + (long) latency);
        out->resize (mid.size(), 0.0f);
    }
    return l;
}

// Output against input in dB over a twelfth of an octave either side of hz.
double cutDb (const Listening& l, double hz, Part part = Part::mid)
{
    const auto& in = part == Part::mid ? l.inMid : l.inSide;
    const auto& out = part == Part::mid ? l.outMid : l.outSide;
    const int end = length - 4800;
    const auto a = frameSpectrum (out.data(), settled, end), b = frameSpectrum (in.data(), settled, end);
    const double bin = signalRate / 2048.0;
    const int lo = (int) std::floor (hz * std::exp2 (-1.0 / 12.0) / bin);
    const int hi = std::max (lo, (int) std::ceil (hz * std::exp2 (1.0 / 12.0) / bin));
    return bandDb (a, lo, hi) - bandDb (b, lo, hi);
}

struct Probe
{
    double hz;
    bool works;  // the preset means to work here
    Part part = Part::mid;
};

// Where the preset means to work lies between its LOW CUT and HIGH CUT bands; the deepest cut
// among the probes is there and at least clearDb deep; every other probe passes within a decibel.
void expectCutWhereThePresetWorks (const char* name, const Listening& l, std::initializer_list<Probe> probes,
                                   double clearDb = -2.0)
{
    SCOPED_TRACE (name);
    std::string report;
    double deepest = 0.0;
    bool deepestWorks = false;
    for (const auto& probe : probes)
    {
        const double cut = cutDb (l, probe.hz, probe.part);
        char line[64];
        std::snprintf (line, sizeof line, " %.0f Hz%s %.1f dB;", probe.hz, probe.part == Part::side ? " side" : "",
                       cut);
        report += line;
        if (probe.works)
        {
            EXPECT_TRUE (probe.hz >= l.low && probe.hz <= l.high)
                << probe.hz << " Hz lies outside the bands' range " << l.low << " .. " << l.high << " Hz";
        }
        else
        {
            EXPECT_GT (cut, -1.0) << probe.hz << " Hz is cut where the preset never works";
        }
        if (cut < deepest)
        {
            deepest = cut;
            deepestWorks = probe.works;
        }
    }
    SCOPED_TRACE ("cuts:" + report);
    EXPECT_TRUE (deepestWorks) << "the deepest cut lies where the preset does not work";
    EXPECT_LT (deepest, clearDb);
}

Samples pink (double dbfs, uint32_t seed) { return atLevel (DSP::Testing::makeSignal (length, {}, 0.1, seed), dbfs); }

// A resonance rung by noise: a steady ring at hz.
Samples ring (double hz, double dbfs, uint32_t seed, double ringMs = 400.0)
{
    return atLevel (resonate (whiteNoise (length, seed), hz, ringMs), dbfs);
}
}  // namespace

TEST (PresetRender, InitFreshStartWorksAbove600Hz)
{
    const auto mix = sum ({ pink (-30.0, 1), ring (260.0, -28.0, 2), ring (3100.0, -34.0, 3) });
    expectCutWhereThePresetWorks ("FRESH START", listen ("FRESH START", mix), { { 260.0, false }, { 3100.0, true } });
}

TEST (PresetRender, VoiceDeEssTakesTheEssesAndLeavesTheVoice)
{
    // Vowels on a moving pitch with formants at 700 Hz and 2.2 kHz, then a whistling ess at 7.2 kHz.
    const auto buzz = pluckedNotes (length, { 180.0, 200.0, 165.0 }, 60, 400.0, 4000.0);
    const auto vowels = everyPeriod (
        sum ({ atLevel (resonate (buzz, 700.0, 30.0), -24.0), atLevel (resonate (buzz, 2200.0, 30.0), -30.0) }), 400.0,
        250.0, true);
    const auto ess = everyPeriod (
        sum ({ atLevel (highPass (whiteNoise (length, 4), 3000.0), -36.0), ring (7200.0, -28.0, 5, 60.0) }), 400.0,
        400.0, false);
    const auto voice = sum ({ vowels, ess, pink (-50.0, 6) });
    expectCutWhereThePresetWorks ("VOCAL - De-Ess", listen ("VOCAL - De-Ess", voice),
                                  { { 700.0, false }, { 2200.0, false }, { 7200.0, true } });
}

TEST (PresetRender, DrumsSnareRingTakesTheHeadRing)
{
    // Hits every 375 ms: a shell thud at 190 Hz, the head ringing on at 720 Hz, a rim ring at
    // 3.3 kHz and the wires' hiss.
    const auto hits = impulses (length, 375.0);
    const auto snare = sum (
        { atLevel (resonate (hits, 190.0, 150.0), -24.0), atLevel (resonate (hits, 720.0, 900.0), -26.0),
          atLevel (resonate (hits, 3300.0, 600.0), -32.0),
          atLevel (everyPeriod (highPass (whiteNoise (length, 7), 2000.0), 375.0, 80.0), -30.0), pink (-50.0, 8) });
    expectCutWhereThePresetWorks ("DRUMS - Snare Ring", listen ("DRUMS - Snare Ring", snare),
                                  { { 190.0, false }, { 720.0, true }, { 3300.0, false } });
}

TEST (PresetRender, BassDiHonkTakesThePickupHonk)
{
    // Low notes on a DI, a pickup honk ringing at 560 Hz, a room boom at 130 Hz under them and
    // string clank at 2.6 kHz above.
    const auto bass =
        sum ({ atLevel (pluckedNotes (length, { 55.0, 62.0, 73.4, 49.0 }, 30, 500.0, 1500.0), -18.0),
               ring (560.0, -30.0, 9), ring (130.0, -26.0, 10), ring (2600.0, -34.0, 30), pink (-48.0, 11) });
    expectCutWhereThePresetWorks ("BASS - DI Honk", listen ("BASS - DI Honk", bass),
                                  { { 130.0, false }, { 560.0, true }, { 2600.0, false } });
}

TEST (PresetRender, GuitarAmpFizzTakesTheFizzAndLeavesTheHonk)
{
    // A distorted power chord, the cabinet's fizz peak at 4.3 kHz and its honk at 900 Hz.
    auto chord = sum (
        { pluckedNotes (length, { 82.4 }, 80, 1000.0, 3000.0), pluckedNotes (length, { 123.5 }, 80, 1000.0, 3000.0) });
    for (auto& v : chord)
        v = std::tanh (3.0f * v);
    const auto guitar =
        sum ({ atLevel (chord, -22.0), ring (4300.0, -32.0, 12, 120.0), ring (900.0, -30.0, 13), pink (-46.0, 14) });
    expectCutWhereThePresetWorks ("GUITAR - Amp Fizz", listen ("GUITAR - Amp Fizz", guitar),
                                  { { 900.0, false }, { 4300.0, true }, { 12000.0, false } });
}

TEST (PresetRender, KeysPianoClangTakesTheHammerClang)
{
    // Chords every 600 ms with a hammer clang ringing at 2.45 kHz on each attack, the body's boom
    // at 110 Hz and a string's zing at 5.6 kHz. The preset works lightly (a quarter of the
    // amount), so its cut is shallow.
    const auto strikes = impulses (length, 600.0);
    const auto chords = sum (
        { pluckedNotes (length, { 261.6 }, 12, 600.0, 1200.0), pluckedNotes (length, { 329.6 }, 12, 600.0, 1200.0),
          pluckedNotes (length, { 392.0 }, 12, 600.0, 1200.0), pluckedNotes (length, { 523.3 }, 12, 600.0, 1200.0) });
    const auto piano =
        sum ({ atLevel (chords, -20.0), atLevel (resonate (strikes, 2450.0, 700.0), -26.0),
               atLevel (resonate (strikes, 110.0, 500.0), -26.0), ring (5600.0, -36.0, 31), pink (-50.0, 15) });
    expectCutWhereThePresetWorks ("KEYS - Piano Clang", listen ("KEYS - Piano Clang", piano),
                                  { { 110.0, false }, { 2450.0, true }, { 5600.0, false } }, -1.0);
}

TEST (PresetRender, SynthPluckRingTakesTheFilterRing)
{
    // Short saw plucks whose filter rings at 2.4 kHz on every note, over a low drone at 350 Hz.
    const auto notes = impulses (length, 250.0);
    const auto synth =
        sum ({ atLevel (pluckedNotes (length, { 110.0, 146.8, 164.8 }, 60, 250.0, 300.0), -24.0),
               atLevel (resonate (notes, 2400.0, 300.0), -28.0), ring (350.0, -28.0, 16), pink (-50.0, 17) });
    expectCutWhereThePresetWorks ("SYNTH - Pluck Ring", listen ("SYNTH - Pluck Ring", synth),
                                  { { 350.0, false }, { 2400.0, true }, { 9000.0, false } });
}

TEST (PresetRender, BusReverbRingSideTakesTheRingInTheSidesOnly)
{
    // A wide reverb return: a ring at 2.5 kHz in the sides, one at 5.2 kHz in the centre and the
    // body of the return ringing at 450 Hz in the sides.
    const auto mid = sum ({ pink (-32.0, 18), ring (5200.0, -34.0, 19) });
    const auto side = sum ({ pink (-34.0, 20), ring (2500.0, -34.0, 21), ring (450.0, -30.0, 22) });
    expectCutWhereThePresetWorks ("BUS - Reverb Ring Side", listen ("BUS - Reverb Ring Side", mid, side),
                                  { { 2500.0, true, Part::side }, { 450.0, false, Part::side }, { 5200.0, false } });
}

TEST (PresetRender, MasterEssesAndMudLeavesTheMidsBetween)
{
    // A vocal-led mix: mud ringing at 320 Hz, the vocal's body at 1.5 kHz, esses at 7 kHz.
    const auto mix = sum ({ pink (-26.0, 23), ring (320.0, -28.0, 24), ring (1500.0, -30.0, 25),
                            everyPeriod (ring (7000.0, -26.0, 26, 60.0), 500.0, 150.0, true) });
    expectCutWhereThePresetWorks ("MASTER - Esses And Mud", listen ("MASTER - Esses And Mud", mix),
                                  { { 320.0, true }, { 1500.0, false }, { 7000.0, true } });
}

TEST (PresetRender, SidechainKickCarvesBassWorksUnder250HzWhereTheKickLands)
{
    // A bass line with a boom at 110 Hz and string clank at 1.2 kHz; a kick on the key.
    const auto bass = sum ({ atLevel (pluckedNotes (length, { 55.0, 65.4 }, 20, 500.0, 2000.0), -20.0),
                             ring (110.0, -26.0, 27), ring (1200.0, -32.0, 28), pink (-50.0, 29) });
    const auto kick = atLevel (resonate (impulses (length, 500.0), 60.0, 200.0), -14.0);
    const char* name = "SIDECHAIN - Kick Carves Bass";
    const auto keyed = listen (name, bass, {}, &kick);
    expectCutWhereThePresetWorks (name, keyed, { { 60.0, true }, { 110.0, true }, { 1200.0, false } });

    // Without the key only its own light pass on the low end is left.
    const auto alone = listen (name, bass);
    expectCutWhereThePresetWorks (name, alone, { { 110.0, true }, { 1200.0, false }, { 4000.0, false } }, -0.3);
    EXPECT_LT (cutDb (keyed, 60.0), cutDb (alone, 60.0) - 3.0);
}

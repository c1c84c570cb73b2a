// Stereo material as dense as recorded music: a band of harmonic instruments with vibrato (bass,
// struck chords, a bowed ensemble), a drum kit, a singing voice with its formants and consonants,
// and a little room. The engine's cost follows the peaks and partials of each row, of which sparse
// test tones have far fewer than a real mix.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace Wembrix::Bench
{
namespace MusicParts
{
constexpr double twoPi = 6.283185307179586;

inline double midiHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

// sin (2 pi x) by a table with linear interpolation: the material runs some 400 partials a sample.
class SineTable
{
public:
    SineTable()
    {
        for (size_t i = 0; i <= size; ++i)
            table[i] = (float) std::sin (twoPi * (double) i / (double) size);
    }

    float operator() (double cycles) const
    {
        const double x = cycles * (double) size;
        const auto i = std::min ((size_t) x, size - 1);
        const float f = (float) (x - (double) i);
        return table[i] + f * (table[i + 1] - table[i]);
    }

private:
    static constexpr size_t size = 8192;
    std::array<float, size + 1> table {};
};

// A note of a harmonic instrument: its partials' frequency ratios to the fundamental (stretched as
// a string's are when `inharmonic` > 0), levels falling by `tilt` per octave-ish and a little
// uneven, and running phases so that the pitch may move under vibrato.
class Note
{
public:
    void set (double hz, int count, double tilt, double inharmonic, double limit, std::mt19937& random)
    {
        f0 = hz;
        std::uniform_real_distribution<float> uneven (0.4f, 1.0f);
        ratios.clear();
        levels.clear();
        for (int h = 1; h <= count; ++h)
        {
            const double ratio = h * std::sqrt (1.0 + inharmonic * h * h);
            if (hz * ratio * 1.03 >= limit)
                break;
            ratios.push_back (ratio);
            levels.push_back (uneven (random) / (float) std::pow ((double) h, tilt));
        }
        phases.resize (ratios.size(), 0.0);
    }

    // The next sample with the pitch scaled by `bend`; `weights` (one a partial) shape the levels
    // when given.
    float next (const SineTable& sine, double rate, double bend, const float* weights = nullptr)
    {
        const double step = f0 * bend / rate;
        float sum = 0.0f;
        for (size_t k = 0; k < ratios.size(); ++k)
        {
            double& p = phases[k];
            p += step * ratios[k];
            p -= std::floor (p);
            sum += levels[k] * (weights != nullptr ? weights[k] : 1.0f) * sine (p);
        }
        return sum;
    }

    double hzOf (size_t partial, double bend) const { return f0 * bend * ratios[partial]; }
    size_t partials() const { return ratios.size(); }

private:
    double f0 = 0.0;
    std::vector<double> ratios, phases;
    std::vector<float> levels;
};

// A one-pole low pass, and the high pass it leaves.
struct OnePole
{
    float a = 0.0f, z = 0.0f;
    void tune (double hz, double rate) { a = (float) std::exp (-twoPi * hz / rate); }
    float low (float x) { return z = (1.0f - a) * x + a * z; }
    float high (float x) { return x - low (x); }
};

// A small stereo room: parallel feedback combs into two all-passes a channel, their lengths a
// little apart between the channels.
class Room
{
public:
    explicit Room (double rate)
    {
        const int combMs[2][4] = { { 29, 37, 41, 44 }, { 31, 36, 43, 47 } };
        const int passMs[2][2] = { { 5, 2 }, { 6, 3 } };
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < 4; ++i)
                combs[ch][i].assign ((size_t) (rate * combMs[ch][i] / 1000.0), 0.0f);
            for (int i = 0; i < 2; ++i)
                passes[ch][i].assign ((size_t) (rate * passMs[ch][i] / 1000.0), 0.0f);
        }
    }

    float process (int ch, float x)
    {
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            auto& line = combs[ch][i];
            auto& at = combAt[ch][i];
            const float out = line[at];
            damp[ch][i] = 0.7f * out + 0.3f * damp[ch][i];
            line[at] = x + 0.78f * damp[ch][i];
            at = (at + 1) % line.size();
            sum += out;
        }
        for (int i = 0; i < 2; ++i)
        {
            auto& line = passes[ch][i];
            auto& at = passAt[ch][i];
            const float delayed = line[at];
            line[at] = sum + 0.5f * delayed;
            sum = delayed - 0.5f * line[at];
            at = (at + 1) % line.size();
        }
        return 0.25f * sum;
    }

private:
    std::array<std::array<std::vector<float>, 4>, 2> combs;
    std::array<std::array<std::vector<float>, 2>, 2> passes;
    std::array<std::array<size_t, 4>, 2> combAt {};
    std::array<std::array<size_t, 2>, 2> passAt {};
    std::array<std::array<float, 4>, 2> damp {};
};

// A sung vowel's three formants: centre and bandwidth in Hz.
struct Vowel
{
    float f[3], b[3];
};

constexpr Vowel vowels[] = {
    { { 730, 1090, 2440 }, { 90, 110, 160 } },  // a
    { { 530, 1840, 2480 }, { 70, 100, 150 } },  // e
    { { 270, 2290, 3010 }, { 60, 110, 170 } },  // i
    { { 570, 840, 2410 }, { 70, 90, 150 } },  // o
    { { 300, 870, 2240 }, { 60, 90, 140 } },  // u
};
}  // namespace MusicParts

// Ten bars or so of a song at 100 beats a minute in A minor (Am F C G), stereo.
inline juce::AudioBuffer<float> musicMaterial (double rate, int seconds)
{
    using namespace MusicParts;
    const int n = (int) rate * seconds;
    const double limit = std::min (0.45 * rate, 18000.0);
    const double beat = 0.6;
    const double chords[4][3] = { { 57, 60, 64 }, { 53, 57, 60 }, { 48, 52, 55 }, { 55, 59, 62 } };
    // The sung line, one note a beat over the four bars of the round.
    const double tune[16] = { 64, 67, 69, 67, 65, 64, 62, 60, 64, 67, 72, 71, 67, 66, 62, 67 };

    std::mt19937 random (11);
    std::normal_distribution<float> white (0.0f, 1.0f);
    const SineTable sine;
    Note bass, piano[4], ensemble[3][2], voice;
    OnePole snareTone[2], hatTone[2], sibilance[2], breath;
    for (auto& f : snareTone)
        f.tune (3500.0, rate);
    for (auto& f : hatTone)
        f.tune (6000.0, rate);
    for (auto& f : sibilance)
        f.tune (4500.0, rate);
    breath.tune (1200.0, rate);
    Room room (rate);
    // Each player of the ensemble has a vibrato of its own.
    double vibratoHz[3][2], vibratoPhase[3][2];
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    for (auto& note : vibratoHz)
        for (auto& hz : note)
            hz = 5.0 + 1.2 * unit (random);
    for (auto& note : vibratoPhase)
        for (auto& phase : note)
            phase = unit (random);

    std::vector<float> voiceWeights;
    int lastEighth = -1, lastBar = -1, lastBeat = -1, lastHalf = -1;
    double kickPhase = 0.0;
    double sungFrom = tune[0], sung = tune[0], syllableStart = 0.0;
    int vowel = 0;
    float hatOpen = 0.0f;

    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const int beatIndex = (int) (t / beat);
        const double inBeat = t - beatIndex * beat;
        const int eighth = (int) (t / (beat / 2.0));
        const double inEighth = t - eighth * beat / 2.0;
        const int bar = beatIndex / 4;
        const auto& chord = chords[bar % 4];

        if (bar != lastBar)
        {
            for (int v = 0; v < 3; ++v)
                for (int side = 0; side < 2; ++side)
                    ensemble[v][side].set (midiHz (chord[v] + (v == 2 ? 12.0 : 0.0) + (side == 0 ? -0.04 : 0.04)), 40,
                                           1.0, 0.0, limit, random);
        }
        if (eighth != lastEighth)
            bass.set (midiHz (chord[0] - 24.0 + (eighth % 4 == 3 ? 7.0 : 0.0)), 24, 1.0, 0.0001, limit, random);
        const int half = beatIndex / 2;
        if (half != lastHalf)
            for (int v = 0; v < 4; ++v)
                piano[v].set (midiHz (v < 3 ? chord[v] + 12.0 : chord[0] + 24.0), 28, 1.3, 0.0003, limit, random);
        if (beatIndex != lastBeat)
        {
            sungFrom = sung;
            sung = tune[beatIndex % 16];
            syllableStart = t;
            vowel = (int) (random() % 5);
            voice.set (1.0, 64, 1.0, 0.0, 1e9, random);  // levels set per partial below
            voiceWeights.assign (voice.partials(), 0.0f);
        }
        lastBar = bar;
        lastEighth = eighth;
        lastHalf = half;
        lastBeat = beatIndex;

        // Bass: a pick on every eighth.
        const float bassOut = 0.22f * (float) (std::min (1.0, inEighth / 0.004) * std::exp (-inEighth * 5.0))
            * bass.next (sine, rate, 1.0);
        // Chords struck every other beat, fading as a piano's do.
        const double inHalf = t - half * 2.0 * beat;
        const float strike = (float) (std::min (1.0, inHalf / 0.003) * std::exp (-inHalf * 1.6));
        float pianoOut[2] {};
        for (int v = 0; v < 4; ++v)
        {
            const float s = 0.05f * strike * piano[v].next (sine, rate, 1.0);
            pianoOut[0] += s * (0.4f + 0.2f * (float) v);
            pianoOut[1] += s * (1.0f - 0.2f * (float) v);
        }
        // The ensemble swells into each chord, every player with its vibrato.
        const double inChord = t - bar * 4.0 * beat;
        const float swell = (float) std::min (1.0, inChord / 0.35);
        float strings[2] {};
        for (int v = 0; v < 3; ++v)
            for (int side = 0; side < 2; ++side)
            {
                const double vibrato =
                    1.0 + 0.006 * std::sin (twoPi * (vibratoHz[v][side] * t + vibratoPhase[v][side]));
                strings[side] += 0.022f * swell * ensemble[v][side].next (sine, rate, vibrato);
            }

        // Drums: kick on 1 and 3 and the last eighth, snare on 2 and 4, hats on the eighths (open
        // on the last one).
        float kick = 0.0f, snare[2] {}, hat[2] {};
        const int beatInBar = beatIndex % 4;
        const bool kickNow = beatInBar == 0 || beatInBar == 2 || (eighth % 8 == 7);
        const double inKick = eighth % 8 == 7 ? inEighth : inBeat;
        if (kickNow)
        {
            if (inKick < 1.0 / rate)
                kickPhase = 0.0;
            kickPhase += (45.0 + 110.0 * std::exp (-inKick * 28.0)) / rate;
            kick = 0.55f * (float) std::exp (-inKick * 7.0) * sine (kickPhase - std::floor (kickPhase))
                + (inKick < 0.002 ? 0.2f * white (random) : 0.0f);
        }
        if (beatInBar == 1 || beatInBar == 3)
        {
            const float body = (float) std::exp (-inBeat * 22.0)
                * (0.25f * sine (std::fmod (185.0 * t, 1.0)) + 0.15f * sine (std::fmod (330.0 * t, 1.0)));
            const float rattle = 0.3f * (float) std::exp (-inBeat * 11.0);
            for (int ch = 0; ch < 2; ++ch)
                snare[ch] = body + rattle * snareTone[ch].high (white (random));
        }
        if (eighth % 8 == 7 && inEighth < 0.001)
            hatOpen = 1.0f;
        hatOpen *= (float) std::exp (-7.0 / rate);
        const float hatLevel = 0.09f * std::max ((float) std::exp (-inEighth * 45.0), hatOpen);
        for (int ch = 0; ch < 2; ++ch)
            hat[ch] = hatLevel * hatTone[ch].high (white (random)) * (ch == 0 ? 0.7f : 1.0f);

        // The voice: a glide into each note, vibrato, the vowel's formants shaping the harmonics
        // (weighed afresh every 32 samples), a consonant's hiss and breath at each syllable.
        const double inSyllable = t - syllableStart;
        const double glide = std::min (1.0, inSyllable / 0.07);
        const double pitch = sungFrom + (sung - sungFrom) * glide;
        const double vocalVibrato = 1.0 + 0.012 * std::sin (twoPi * 5.6 * t) * std::min (1.0, inSyllable / 0.25);
        const double f0 = midiHz (pitch) * vocalVibrato;
        if (i % 32 == 0)
        {
            const auto& shape = vowels[vowel];
            for (size_t k = 0; k < voice.partials(); ++k)
            {
                const double hz = voice.hzOf (k, f0);
                float w = 0.02f;
                for (int f = 0; f < 3; ++f)
                {
                    const double d = (hz - shape.f[f]) / shape.b[f];
                    w += (f == 0 ? 1.0f : f == 1 ? 0.6f : 0.35f) / (float) (1.0 + d * d);
                }
                voiceWeights[k] = hz < limit ? w : 0.0f;
            }
        }
        const float sing =
            (float) (std::min (1.0, std::max (0.0, inSyllable - 0.05) / 0.03) * (inBeat < beat * 0.9 ? 1.0 : 0.3));
        float voiceOut = 0.3f * sing * voice.next (sine, rate, f0, voiceWeights.data());
        if (inSyllable < 0.06)
            voiceOut += 0.12f * (float) (1.0 - inSyllable / 0.06) * sibilance[beatIndex % 2].high (white (random));
        voiceOut += 0.004f * breath.low (white (random));

        for (int ch = 0; ch < 2; ++ch)
        {
            const float dry =
                bassOut + pianoOut[ch] + strings[ch] + kick + snare[ch] * (ch == 0 ? 1.0f : 0.85f) + hat[ch] + voiceOut;
            b.setSample (ch, i, dry + 0.35f * room.process (ch, pianoOut[ch] + strings[ch] + snare[ch] + voiceOut));
        }
    }
    const float peak = b.getMagnitude (0, n);
    if (peak > 0.0f)
        b.applyGain (0.89f / peak);
    return b;
}
}  // namespace Wembrix::Bench

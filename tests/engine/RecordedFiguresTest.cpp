// Renders whose output hangs on two quantities of the hop that no listening test would single out:
// the frame level, which decides the onsets at which the smoothed levels jump (broadband rises cut
// or spared in their first hops), and the partial count of the first fit pass, which steers the
// fit of a stiff-string note's series and with it the note's cut. Their cuts are compared with
// figures recorded from this engine: a change of either moves some figure by more than the
// tolerance, while rounding (another transform, a gain off by a part in 1e5) moves none by more
// than 0.005 dB. A change that moves them on purpose records the new figures.
#include "EngineAudioProbe.h"
#include "RowBench.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::HushwardenEngine;
using DSP::Testing::makeSignal;
using DSP::Testing::Partial;

namespace
{
constexpr double rate = 48000.0;
constexpr double toleranceDb = 0.1;

// The two laws take the frame level through different sums (the second with the onset bands).
void applyLaw (HushwardenEngine& e, int law)
{
    auto block = e.switches;
    for (int index : { DSP::EngineSwitches::bankOwnTargets, DSP::EngineSwitches::phraseRestart,
                       DSP::EngineSwitches::sharpWholeKnob, DSP::EngineSwitches::bassSeries })
        block[index] = law == 2 ? 1 : 0;
    e.applySwitches (block);
}

// The engine's output for one or two channels in blocks of 512, at AMOUNT 1.
juce::AudioBuffer<float> renderEngine (const juce::AudioBuffer<float>& input, int law, int stereoMode,
                                       float sensitivity, const DSP::WorkBand* band = nullptr)
{
    HushwardenEngine e;
    applyLaw (e, law);
    e.prepare (rate);
    if (band != nullptr)
    {
        std::array<DSP::WorkBand, DSP::workBandCount> bands {};
        bands[0] = *band;
        e.setWorkBands (bands.data(), DSP::workBandCount);
    }
    e.setParameters (1.0f, 0.5f, sensitivity, 1.0f, 0.5f, stereoMode, 1.0f, 0.5f, 0.5f, 0.5f, 0);
    auto out = input;
    const int n = out.getNumSamples();
    for (int start = 0; start < n; start += 512)
    {
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), start,
                                       std::min (512, n - start));
        e.processBlock (view);
    }
    return out;
}

double powerDb (const float* x, int from, int count)
{
    double sum = 0.0;
    for (int i = from; i < from + count; ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum + 1e-30);
}

//==================================================================================================
// Rises.

enum class Colour
{
    pink,  // the whole spectrum rises alike
    bass,  // only the noise below about 300 Hz rises
    treble  // only the noise above about 14 kHz rises
};

constexpr int stepLength = 38400;  // 0.8 s: 0.6 s quiet, then 0.2 s loud
constexpr int riseAt = 28800;
constexpr double rises[] = { 4.0, 7.0, 10.0, 13.0, 16.0 };

// Noise whose coloured part rises by each of `rises` in turn, once per step. A bass or treble part
// rises over a pink bed 12 dB below it.
std::vector<float> risingNoise (Colour colour, uint32_t seed)
{
    const int n = stepLength * (int) std::size (rises);
    auto bed = makeSignal (n, {}, 0.05, seed);
    auto part = bed;
    if (colour != Colour::pink)
    {
        // Four one-pole sections: low-passes at 300 Hz, or high-passes (the input less a
        // low-pass) at 14 kHz.
        std::mt19937 random (seed + 100);
        std::normal_distribution<float> white (0.0f, 1.0f);
        const float a = colour == Colour::bass ? 0.0385f : 0.84f;
        std::array<float, 4> state {};
        double power = 0.0;
        for (auto& v : part)
        {
            v = white (random);
            for (auto& s : state)
            {
                s += a * (v - s);
                v = colour == Colour::bass ? s : v - s;
            }
            power += (double) v * v;
        }
        const auto scale = (float) (0.05 / std::sqrt (power / n));
        for (auto& v : part)
            v *= scale;
        for (auto& v : bed)
            v *= 0.25f;
    }
    auto x = bed;
    for (size_t step = 0; step < std::size (rises); ++step)
        for (int i = 0; i < stepLength; ++i)
        {
            const auto at = step * stepLength + (size_t) i;
            const auto gain = i < riseAt ? (float) std::pow (10.0, -rises[step] / 20.0) : 1.0f;
            x[at] = (colour == Colour::pink ? 0.0f : bed[at]) + gain * part[at];
        }
    return x;
}

// Output against input over the first 40 ms of each rise, on the channel that rises.
std::vector<double> riseCutsDb (Colour colour, int law, bool split)
{
    const auto rising = risingNoise (colour, 9);
    const int n = (int) rising.size();
    juce::AudioBuffer<float> input (split ? 2 : 1, n);
    std::copy (rising.begin(), rising.end(), input.getWritePointer (split ? 1 : 0));
    if (split)
    {
        const auto steady = makeSignal (n, {}, 0.05, 10);
        std::copy (steady.begin(), steady.end(), input.getWritePointer (0));
    }
    // SENSITIVITY 0: every bin that the reference lags behind counts as excess.
    const auto out = renderEngine (input, law, split ? 1 : 0, 0.0f);
    const int channel = split ? 1 : 0, latency = 1024, window = 1920;
    std::vector<double> cuts;
    for (size_t step = 0; step < std::size (rises); ++step)
    {
        const int from = (int) step * stepLength + riseAt;
        cuts.push_back (powerDb (out.getReadPointer (channel), from + latency, window)
                        - powerDb (input.getReadPointer (channel), from, window));
    }
    return cuts;
}

//==================================================================================================
// Stiff-string notes.

// A note whose partials n lie at n f0 sqrt (1 + B n^2), without its second and third partials.
std::vector<Partial> stiffNote (double f0, double inharmonicity)
{
    std::vector<Partial> partials;
    for (int n : { 1, 4, 5, 6, 7, 8, 9, 10, 11, 12 })
        partials.push_back ({ n * f0 * std::sqrt (1.0 + inharmonicity * n * n), 0.02 / std::sqrt ((double) n) });
    return partials;
}

// The cuts of the note's lowest two partials (1 and 4) over its second second.
std::array<double, 2> noteCutsDb (double f0, double inharmonicity, const DSP::WorkBand* band)
{
    const int n = 96000;
    const auto partials = stiffNote (f0, inharmonicity);
    const auto x = makeSignal (n, partials, 0.003, 5);
    juce::AudioBuffer<float> input (1, n);
    std::copy (x.begin(), x.end(), input.getWritePointer (0));
    const auto out = renderEngine (input, 2, 0, 0.5f, band);
    std::array<double, 2> cuts {};
    for (size_t k = 0; k < 2; ++k)
        cuts[k] = 20.0
            * std::log10 (sineAmplitude (out.getReadPointer (0) + 1024, 48000, n - 1024, partials[k].hz)
                          / sineAmplitude (x.data(), 48000, n - 1024, partials[k].hz));
    return cuts;
}
}  // namespace

TEST (RecordedFigures, RisesAreCutAsRecorded)
{
    // Rises of 4 to 16 dB of the whole spectrum, of the bass and of the treble; mono under both
    // laws, and the right row of SPLIT beside a steady left channel.
    struct Case
    {
        const char* name;
        Colour colour;
        int law;
        bool split;
        std::array<double, 5> cutsDb;
    };
    const Case cases[] = {
        { "pink, law 1", Colour::pink, 1, false, { -3.322, -2.793, -4.443, -3.705, -1.944 } },
        { "pink, law 2", Colour::pink, 2, false, { -3.322, -2.793, -4.443, -3.705, -1.944 } },
        { "bass, law 1", Colour::bass, 1, false, { -4.321, -9.152, -2.431, -7.111, -3.811 } },
        { "bass, law 2", Colour::bass, 2, false, { -4.321, -9.152, -2.431, -7.111, -3.811 } },
        { "treble, law 1", Colour::treble, 1, false, { -4.552, -4.992, -5.479, -3.814, -3.606 } },
        { "treble, law 2", Colour::treble, 2, false, { -4.552, -4.992, -5.479, -3.814, -3.606 } },
        { "pink, SPLIT right", Colour::pink, 2, true, { -3.322, -2.793, -4.443, -3.705, -1.944 } },
    };
    for (const auto& c : cases)
    {
        const auto cuts = riseCutsDb (c.colour, c.law, c.split);
        for (size_t i = 0; i < cuts.size(); ++i)
            EXPECT_NEAR (cuts[i], c.cutsDb[i], toleranceDb) << c.name << ", rise of " << rises[i] << " dB";
    }
}

TEST (RecordedFigures, StiffNotesAreCutAsRecorded)
{
    // The first pass counts 4 partials for the note at 470 Hz and 3 for those at 800 and 1200 Hz;
    // the one at 160 Hz sits under a harder work band, where the bass series fits it too.
    struct Case
    {
        double f0, inharmonicity;
        bool band;
        std::array<double, 2> cutsDb;
    };
    const Case cases[] = {
        { 470.0, 0.0005, false, { -7.149, -0.479 } },   { 470.0, 0.0012, false, { -14.135, -1.709 } },
        { 800.0, 0.0005, false, { -22.894, -0.401 } },  { 800.0, 0.0012, false, { -22.882, -5.520 } },
        { 1200.0, 0.0005, false, { -24.780, -8.737 } }, { 160.0, 0.0012, true, { -29.735, 0.049 } },
    };
    const auto bass = makeBand (150.0f, 8.0f, 2.0f);
    for (const auto& c : cases)
    {
        const auto cuts = noteCutsDb (c.f0, c.inharmonicity, c.band ? &bass : nullptr);
        for (size_t k = 0; k < 2; ++k)
            EXPECT_NEAR (cuts[k], c.cutsDb[k], toleranceDb)
                << c.f0 << " Hz, B " << c.inharmonicity << ", partial " << (k == 0 ? 1 : 4);
    }
}

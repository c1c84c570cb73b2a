// The eighteen synced note divisions as heard: DELAY's echo time and GATE's period, each division
// at tempos where no limit of either unit applies.
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
// The divisions in the order of their RATE and TIME knob, as note values in whole notes; the beat
// is a quarter note, so a division lasts 4 x its whole notes beats.
struct Division
{
    const char* name;
    double wholeNotes;
};
constexpr double triplet = 2.0 / 3.0, dotted = 1.5;
const Division divisions[] = {
    { "1/64", 1.0 / 64 },
    { "1/32 triplet", 1.0 / 32 * triplet },
    { "1/32", 1.0 / 32 },
    { "1/16 triplet", 1.0 / 16 * triplet },
    { "1/32 dotted", 1.0 / 32 * dotted },
    { "1/16", 1.0 / 16 },
    { "1/8 triplet", 1.0 / 8 * triplet },
    { "1/16 dotted", 1.0 / 16 * dotted },
    { "1/8", 1.0 / 8 },
    { "1/4 triplet", 1.0 / 4 * triplet },
    { "1/8 dotted", 1.0 / 8 * dotted },
    { "1/4", 1.0 / 4 },
    { "1/2 triplet", 1.0 / 2 * triplet },
    { "1/4 dotted", 1.0 / 4 * dotted },
    { "1/2", 1.0 / 2 },
    { "1/2 dotted", 1.0 / 2 * dotted },
    { "1/1", 1.0 },
    { "two bars", 2.0 },
};
static_assert (std::size (divisions) == 18);

// Samples of one division at a tempo.
double divisionSamples (const Division& d, double bpm, double rate) { return 4.0 * d.wholeNotes * 60.0 / bpm * rate; }

// The knob value in the middle of a division's stretch of the knob.
float knobFor (int division) { return ((float) division + 0.5f) / 18.0f; }

std::string where (const Division& d, double bpm, double rate)
{
    return std::string (d.name) + " at " + std::to_string (bpm) + " BPM, " + std::to_string (rate) + " Hz";
}
}  // namespace

TEST (NoteDivisions, EachDivisionIsTheDelaysEchoTime)
{
    // Between 240 and 375 BPM every division lies inside DELAY's 10 ms to 2 s. The delay is a whole
    // number of samples, the division's length truncated; the time travels as a float of ms, good
    // to about 1e-7 of itself, hence the 0.01-sample allowance around the truncation.
    struct Case
    {
        double bpm, rate;
    };
    for (const auto& c : { Case { 250.0, 48000.0 }, Case { 333.0, 44100.0 } })
        for (int k = 0; k < 18; ++k)
        {
            const auto& d = divisions[k];
            UnitSetup setup;
            setup.kind = FxRack::DELAY;
            setup.sampleRate = c.rate;
            setup.sync = true;
            setup.tempoBpm = c.bpm;
            setup.macros = { { 0, knobFor (k) }, { 1, 0.0f }, { 3, 1.0f } };  // no feedback, full MIX
            UnitRender r (setup);
            const double length = divisionSamples (d, c.bpm, c.rate);
            const int at = 7;
            const auto out = r.render (impulseSignal (at + (int) length + 600, at));
            for (int ch = 0; ch < 2; ++ch)
            {
                std::vector<int> echoes;
                for (int i = at + 1; i < out.getNumSamples(); ++i)
                    if (out.getSample (ch, i) != 0.0f)
                        echoes.push_back (i - at);
                if (echoes.size() != 1)
                {
                    ADD_FAILURE() << echoes.size() << " echoes instead of one, " << where (d, c.bpm, c.rate)
                                  << ", channel " << ch;
                    continue;
                }
                EXPECT_EQ (out.getSample (ch, at + echoes[0]), 1.0f) << where (d, c.bpm, c.rate);
                EXPECT_GT (echoes[0], length - 1.0 - 0.01) << where (d, c.bpm, c.rate) << ", " << length << " samples";
                EXPECT_LE (echoes[0], length + 0.01) << where (d, c.bpm, c.rate) << ", " << length << " samples";
            }
        }
}

TEST (NoteDivisions, EachDivisionIsTheGatesPeriod)
{
    // Between 24 and 90 BPM every division lies inside GATE's 0.05 to 24 Hz. At DEPTH 1 and SHAPE 0
    // the gain is 0.5 + 0.5 sin, so on a constant input the output rises through half the input
    // once a period, at every grid line; the smoothing's lag is the same at each line, so the span
    // between two rises is the period. The rate travels as a float (about 1e-7 of itself), and the
    // rises are interpolated between samples: 0.05 samples cover both.
    struct Case
    {
        double bpm, rate;
    };
    constexpr float level = 0.5f;
    for (const auto& c : { Case { 60.0, 48000.0 }, Case { 81.0, 44100.0 } })
        for (int k = 0; k < 18; ++k)
        {
            const auto& d = divisions[k];
            UnitSetup setup;
            setup.kind = FxRack::GATE;
            setup.sampleRate = c.rate;
            setup.sync = true;
            setup.tempoBpm = c.bpm;
            setup.macros = { { 0, knobFor (k) }, { 1, 0.0f }, { 2, 1.0f }, { 3, 1.0f } };
            UnitRender r (setup);
            const double period = divisionSamples (d, c.bpm, c.rate);
            const auto out = r.render (constantSignal ((int) (2.0 * period) + 200, level, level));
            for (int ch = 0; ch < 2; ++ch)
            {
                std::vector<double> rises;
                for (int i = 1; i < out.getNumSamples(); ++i)
                {
                    const double before = out.getSample (ch, i - 1) / level, now = out.getSample (ch, i) / level;
                    if (before < 0.5 && now >= 0.5)
                        rises.push_back (i - 1 + (0.5 - before) / (now - before));
                }
                if (rises.size() < 2)  // a longer period than the division's
                {
                    ADD_FAILURE() << rises.size() << " rises in two periods, " << where (d, c.bpm, c.rate)
                                  << ", channel " << ch;
                    continue;
                }
                EXPECT_NEAR (rises[1] - rises[0], period, 0.05) << where (d, c.bpm, c.rate) << ", channel " << ch;
            }
        }
}

// The EQ kind's gain limit in every phase mode: a band whose gain (after the gain scale) lies at,
// inside or beyond +-30 dB plays the same level in ZERO LATENCY, PRECISE, LINEAR and NATURAL,
// through a slot loaded from a state as a host loads it.
#include "shell/EqSlot.h"
#include "units/CorvaneEqEngine.h"
#include "units/EqBandJson.h"
#include "units/EqTestBands.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::CorvaneEQ::Band;

namespace
{
struct Case
{
    const char* name;
    Band band;
    float scale;
    double hz;  // where the level is read
    double expectedDb;
};

UnitSetup limitSetup (float mode, const Case& c)
{
    juce::Array<juce::var> bands;
    bands.add (DSP::writeEqBand (c.band));
    UnitSetup s;
    s.kind = DSP::FxRack::EQ;
    s.macros = { { 11, mode } };
    s.keys = { { "eq", bands }, { "eqscale", c.scale } };
    return s;
}
}  // namespace

TEST (EqGainLimit, EveryModePlaysTheSameLimitedLevel)
{
    const Case cases[] = {
        { "bell +30 dB at scale 2", eqBand (1, 1000.0f, 30.0f, 2.0f), 2.0f, 1000.0, 30.0 },
        { "bell +100 dB", eqBand (1, 1000.0f, 100.0f, 2.0f), 1.0f, 1000.0, 30.0 },
        { "bell -20 dB at scale 2", eqBand (1, 1000.0f, -20.0f, 2.0f), 2.0f, 1000.0, -30.0 },
        { "bell +60 dB at scale -1", eqBand (1, 1000.0f, 60.0f, 2.0f), -1.0f, 1000.0, -30.0 },
        { "bell +30 dB", eqBand (1, 1000.0f, 30.0f, 2.0f), 1.0f, 1000.0, 30.0 },
        { "bell +12 dB at scale 0.5", eqBand (1, 1000.0f, 12.0f, 2.0f), 0.5f, 1000.0, 6.0 },
        { "tilt +50 dB", eqBand (6, 1000.0f, 50.0f), 1.0f, 20.0, 30.0 },
        // A cutting tilt is read where it lifts: far below its frequency the lift above leaks in.
        { "tilt -100 dB", eqBand (6, 50.0f, -100.0f), 1.0f, 10000.0, 30.0 },
        { "tilt +10 dB at scale 2", eqBand (6, 1000.0f, 10.0f), 2.0f, 20.0, 20.0 },
        { "low shelf +45 dB", eqBand (4, 200.0f, 45.0f), 1.0f, 20.0, 30.0 },
    };
    const char* modeNames[] = { "ZERO LATENCY", "PRECISE", "LINEAR", "NATURAL" };
    const float modeMacros[] = { 0.1f, 0.3f, 0.6f, 0.9f };
    constexpr double rate = 48000.0, amplitude = 0.001;
    for (const auto& c : cases)
        for (int mode = 0; mode < 4; ++mode)
        {
            UnitRender r (limitSetup (modeMacros[mode], c));
            ASSERT_EQ (DSP::eqSlotPhaseMode (r.slot()), mode);
            // Past LINEAR's latency and kernel: whole periods of the lowest tone.
            const auto out = r.render (sineSignal (24000, rate, c.hz, (float) amplitude));
            const double levelDb = 20.0 * std::log10 (toneAmplitude (out, 0, 12000, 24000, c.hz, rate) / amplitude);
            RecordProperty (std::string (c.name) + " " + modeNames[mode], juce::String (levelDb, 2).toStdString());
            EXPECT_NEAR (levelDb, c.expectedDb, 0.1) << c.name << ", " << modeNames[mode];
        }
}

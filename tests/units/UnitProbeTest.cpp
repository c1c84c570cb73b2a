// The probe of every unit kind built here: ten seconds of noise, a sine sweep and silence at three
// rates and three host block sizes, through the real processor, with finite output and no
// allocation. One test per kind, so that CTest can spread them over its jobs.
#include "units/EqBandJson.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>

using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;

namespace
{
struct ProbeKind
{
    const char* name;
    int kind;
    std::vector<std::pair<int, float>> macros;  // set last, over the defaults or the tops
    std::vector<std::pair<juce::String, juce::var>> keys {};  // further slot state
};

void PrintTo (const ProbeKind& probe, std::ostream* out) { *out << probe.name; }

// EQ bands that use every part of the engine: dynamics (adaptive and keyed), both LFOs with a
// stereo phase, the envelope, channel targets and the special types.
std::vector<std::pair<juce::String, juce::var>> busyEqState()
{
    auto band = [] (int type, float hz, float gainDb, int target)
    {
        DSP::CorvaneEQ::Band b;
        b.type = type;
        b.hz = hz;
        b.gainDb = gainDb;
        b.target = target;
        return b;
    };
    std::vector<DSP::CorvaneEQ::Band> bands = {
        band (1, 1000.0f, 9.0f, 0), band (4, 120.0f, 4.0f, 0),  band (12, 14000.0f, 0.0f, 0),
        band (16, 60.0f, 6.0f, 0),  band (6, 800.0f, -3.0f, 1), band (7, 3000.0f, 0.0f, 2),
        band (15, 500.0f, 0.0f, 3), band (5, 6000.0f, 5.0f, 0), band (14, 2000.0f, 0.0f, 4),
        band (17, 90.0f, 3.0f, 0),  band (2, 250.0f, -6.0f, 0), band (3, 5000.0f, -4.0f, 0),
    };
    bands[0].rangeDb = -12.0f;
    bands[0].adaptive = 1;
    bands[1].modSource = 1;
    bands[1].modTarget = 1;
    bands[1].modDepth = 0.5f;
    bands[1].modPhase = 0.25f;
    bands[2].slope = 48;
    bands[6].modSource = 3;
    bands[6].modDepth = -0.7f;
    bands[7].rangeDb = 6.0f;
    bands[7].externalSidechain = 1;
    bands[10].modSource = 2;
    bands[10].modTarget = 2;
    bands[10].modDepth = 1.0f;
    bands[10].modPhase = 0.5f;
    bands[11].rangeDb = -30.0f;
    juce::Array<juce::var> list;
    for (const auto& b : bands)
        list.add (DSP::writeEqBand (b));
    return { { "eq", list }, { "eqlfo1s", "RANDOM" }, { "eqlfo2", 7.0f }, { "eqauto", true }, { "eqscale", 1.5f } };
}

class UnitProbe : public testing::TestWithParam<ProbeKind>
{
};

// 4 s of noise, 4 s of a 20 Hz to 20 kHz sweep, 2 s of silence.
juce::AudioBuffer<float> probeSignal (double rate)
{
    const int part = (int) (4.0 * rate), silence = (int) (2.0 * rate);
    juce::AudioBuffer<float> b (2, 2 * part + silence);
    b.clear();
    const auto noise = noiseSignal (part, 0.7f, 3);
    const auto sweep = sweepSignal (part, rate, 0.7f);
    for (int ch = 0; ch < 2; ++ch)
    {
        b.copyFrom (ch, 0, noise, ch, 0, part);
        b.copyFrom (ch, part, sweep, ch, 0, part);
    }
    return b;
}
}  // namespace

TEST_P (UnitProbe, RendersFiniteWithoutAllocating)
{
    // The kind's defaults at 44.1 and 48 kHz; every macro at its top at 96 kHz.
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto input = probeSignal (rate);
        for (int block : { 1, 64, 4096 })
        {
            UnitSetup setup;
            setup.kind = GetParam().kind;
            setup.sampleRate = rate;
            setup.blockSize = block;
            setup.sync = rate > 90000.0;
            if (rate > 90000.0)
                for (int m = 0; m < DSP::macroCount; ++m)
                    setup.macros.emplace_back (m, 1.0f);
            for (const auto& macro : GetParam().macros)
                setup.macros.push_back (macro);
            setup.keys = GetParam().keys;
            UnitRender r (setup);
            const auto out = r.render (input);
            EXPECT_TRUE (allSamplesFinite (out)) << rate << " Hz, blocks of " << block;
            EXPECT_EQ (r.allocations(), 0u) << rate << " Hz, blocks of " << block;
            const int sounding = (int) (8.0 * rate);
            EXPECT_GT (std::max (rmsOf (out, 0, 0, sounding), rmsOf (out, 1, 0, sounding)), 0.01)
                << rate << " Hz, blocks of " << block;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Kinds, UnitProbe,
    testing::Values (ProbeKind { "RINGMOD", FxRack::RING_MOD, {} }, ProbeKind { "WIDENER", FxRack::WIDENER, {} },
                     ProbeKind { "GATE", FxRack::GATE, {} }, ProbeKind { "BITCRUSHER", FxRack::BITCRUSHER, {} },
                     ProbeKind { "GRIT", FxRack::GRIT, {} }, ProbeKind { "UTILITY", FxRack::UTILITY, {} },
                     ProbeKind { "TRANSIENT", FxRack::TRANSIENT, {} }, ProbeKind { "EXCITER", FxRack::EXCITER, {} },
                     ProbeKind { "DELAY", FxRack::DELAY, {} }, ProbeKind { "DISPERSER", FxRack::DISPERSER, {} },
                     ProbeKind { "COMPRESSOR", FxRack::COMPRESSOR, {} },
                     ProbeKind { "VARIMU", FxRack::COMPRESSOR, { { 4, 0.9f } } },
                     ProbeKind { "REVERB", FxRack::REVERB, {} },  // HALL, and ETHEREAL at the tops
                     ProbeKind { "PLATE", FxRack::REVERB, { { 4, 0.1875f } } },
                     ProbeKind { "NONLIN", FxRack::REVERB, { { 4, 0.6875f } } },
                     ProbeKind { "SPRING", FxRack::REVERB, { { 4, 0.8125f } } },
                     ProbeKind { "DRIVE", FxRack::DRIVE, {} }, ProbeKind { "FILTER", FxRack::FILTER, {} },
                     ProbeKind { "FILTERMOOG", FxRack::FILTER, { { 2, 9.5f / 23.0f }, { 1, 1.0f } } },
                     ProbeKind { "CHORUS", FxRack::CHORUS, {} }, ProbeKind { "FLANGER", FxRack::FLANGER, {} },
                     ProbeKind { "FLANGERBBD", FxRack::FLANGER, { { 4, 0.5f }, { 3, 1.0f } } },
                     ProbeKind { "PHASER", FxRack::PHASER, {} },
                     // EQ: PRECISE at the defaults, NATURAL with every macro at its top.
                     ProbeKind { "EQ", FxRack::EQ, {}, busyEqState() },
                     ProbeKind { "EQZEROLATENCY", FxRack::EQ, { { 11, 0.1f } }, busyEqState() },
                     ProbeKind { "EQLINEAR", FxRack::EQ, { { 11, 0.6f } }, busyEqState() }),
    [] (const testing::TestParamInfo<ProbeKind>& info) { return std::string (info.param.name); });

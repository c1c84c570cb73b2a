// The probe of every unit kind built here: ten seconds of noise, a sine sweep and silence at three
// rates and three host block sizes, through the real processor, with finite output and no
// allocation. One test per kind, so that CTest can spread them over its jobs.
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
};

void PrintTo (const ProbeKind& probe, std::ostream* out) { *out << probe.name; }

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
                     ProbeKind { "DRIVE", FxRack::DRIVE, {} },
                     ProbeKind { "FILTER", FxRack::FILTER, {} },
                     ProbeKind { "FILTERMOOG", FxRack::FILTER, { { 2, 9.5f / 23.0f }, { 1, 1.0f } } },
                     ProbeKind { "CHORUS", FxRack::CHORUS, {} },
                     ProbeKind { "FLANGER", FxRack::FLANGER, {} },
                     ProbeKind { "FLANGERBBD", FxRack::FLANGER, { { 4, 0.5f }, { 3, 1.0f } } },
                     ProbeKind { "PHASER", FxRack::PHASER, {} }),
    [] (const testing::TestParamInfo<ProbeKind>& info) { return std::string (info.param.name); });

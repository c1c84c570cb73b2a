// The probe of every unit kind built here: ten seconds of noise, a sine sweep and silence at three
// rates and three host block sizes, through the real processor, with finite output and no
// allocation, one test per kind so that CTest can spread them over its jobs. And, in one short
// test over the same table, each kind at a setting where it changes the signal: an output unlike
// the input passed through at the slot's latency.
#include "units/CorvaneEqEngine.h"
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
    std::vector<std::pair<int, float>> sounding;  // over macros: a setting that changes the signal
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

// The kinds and modes the probe covers: the probe's own setting, and one at which the kind's
// sound differs from its input.
const std::vector<ProbeKind>& probeKinds()
{
    static const std::vector<ProbeKind> kinds {
        // RING MOD: a 70 Hz ring carrier, fully mixed.
        ProbeKind { "RINGMOD", FxRack::RING_MOD, {}, { { 0, 0.5f }, { 1, 0.0f }, { 3, 1.0f } } },
        ProbeKind { "WIDENER", FxRack::WIDENER, {}, { { 0, 0.0f } } },  // WIDTH 0: mono
        ProbeKind { "GATE", FxRack::GATE, {}, { { 0, 0.3f }, { 2, 1.0f }, { 3, 1.0f } } },
        ProbeKind { "BITCRUSHER", FxRack::BITCRUSHER, {}, { { 0, 1.0f }, { 3, 1.0f } } },  // one bit
        ProbeKind { "GRIT", FxRack::GRIT, {}, { { 0, 1.0f }, { 3, 1.0f } } },
        ProbeKind { "UTILITY", FxRack::UTILITY, {}, { { 0, 0.25f } } },  // -9 dB
        ProbeKind { "TRANSIENT", FxRack::TRANSIENT, {}, { { 3, 1.0f }, { 5, 1.0f } } },  // GAIN +12 dB
        ProbeKind { "EXCITER", FxRack::EXCITER, {}, { { 1, 1.0f }, { 3, 1.0f } } },
        ProbeKind { "DELAY", FxRack::DELAY, {}, { { 0, 0.0f }, { 1, 0.5f }, { 3, 1.0f } } },  // 20 ms echoes
        ProbeKind { "DISPERSER", FxRack::DISPERSER, {}, { { 1, 1.0f }, { 3, 1.0f } } },
        ProbeKind { "COMPRESSOR", FxRack::COMPRESSOR, {}, { { 0, 1.0f }, { 1, 1.0f }, { 5, 1.0f } } },
        ProbeKind { "VARIMU", FxRack::COMPRESSOR, { { 4, 0.9f } }, { { 0, 1.0f }, { 1, 1.0f }, { 5, 1.0f } } },
        // The reverb modes fully wet, without pre-delay. REVERB is HALL, and ETHEREAL at the tops.
        ProbeKind { "REVERB", FxRack::REVERB, {}, { { 3, 1.0f }, { 6, 0.0f } } },
        ProbeKind { "PLATE", FxRack::REVERB, { { 4, 0.1875f } }, { { 3, 1.0f }, { 6, 0.0f } } },
        ProbeKind { "NONLIN", FxRack::REVERB, { { 4, 0.6875f } }, { { 3, 1.0f }, { 6, 0.0f } } },
        ProbeKind { "SPRING", FxRack::REVERB, { { 4, 0.8125f } }, { { 3, 1.0f }, { 6, 0.0f } } },
        ProbeKind { "DRIVE", FxRack::DRIVE, {}, { { 0, 1.0f }, { 4, 1.0f } } },
        ProbeKind { "FILTER", FxRack::FILTER, {}, { { 0, 0.2f }, { 3, 1.0f } } },  // LP 12 at 82 Hz
        ProbeKind { "FILTERMOOG", FxRack::FILTER, { { 2, 9.5f / 23.0f }, { 1, 1.0f } }, { { 0, 0.2f }, { 3, 1.0f } } },
        ProbeKind { "CHORUS", FxRack::CHORUS, {}, { { 1, 1.0f }, { 2, 1.0f } } },
        ProbeKind { "FLANGER", FxRack::FLANGER, {}, { { 3, 1.0f } } },
        ProbeKind { "FLANGERBBD", FxRack::FLANGER, { { 4, 0.5f }, { 3, 1.0f } }, {} },
        ProbeKind { "PHASER", FxRack::PHASER, {}, { { 3, 1.0f } } },
        // EQ: PRECISE at the defaults, NATURAL with every macro at its top; the busy bands boost
        // and cut.
        ProbeKind { "EQ", FxRack::EQ, {}, { { 5, 1.0f } }, busyEqState() },
        ProbeKind { "EQZEROLATENCY", FxRack::EQ, { { 11, 0.1f } }, { { 5, 1.0f } }, busyEqState() },
        ProbeKind { "EQLINEAR", FxRack::EQ, { { 11, 0.6f } }, { { 5, 1.0f } }, busyEqState() }
    };
    return kinds;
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

TEST (UnitKinds, EachSoundsUnlikeItsInputPassedThrough)
{
    // A kind whose processing went missing passes its input exactly as late as the latency it
    // reports; at its sounding setting each kind moves well away from that.
    const auto input = noiseSignal (14400, 0.5f, 7);
    const int n = input.getNumSamples();
    for (const auto& kind : probeKinds())
    {
        UnitSetup setup;
        setup.kind = kind.kind;
        setup.macros = kind.macros;
        setup.macros.insert (setup.macros.end(), kind.sounding.begin(), kind.sounding.end());
        setup.keys = kind.keys;
        UnitRender r (setup);
        const int latency = r.latency();
        if (setup.kind == FxRack::EQ && latency == DSP::CorvaneEQ::linearLatency)
        {
            // LINEAR plays the identity until its worker has built the bands' kernel.
            const auto silence = constantSignal (512, 0.0f, 0.0f);
            r.render (silence);
            for (int k = 0; k < 1000000 && ! r.slot().eq->convolver().kernelCurrent(); ++k)
                r.render (silence);
            ASSERT_TRUE (r.slot().eq->convolver().kernelCurrent()) << kind.name;
        }
        const auto out = r.render (input);
        double moved = 0.0;
        for (int ch = 0; ch < 2; ++ch)
        {
            double sum = 0.0;
            for (int i = latency + 4800; i < n; ++i)
            {
                const double d = (double) out.getSample (ch, i) - input.getSample (ch, i - latency);
                sum += d * d;
            }
            moved = std::max (moved, std::sqrt (sum / (n - latency - 4800)) / rmsOf (input, ch, 0, n));
        }
        EXPECT_GT (moved, 0.1) << kind.name << ", latency " << latency;
    }
}

INSTANTIATE_TEST_SUITE_P (Kinds, UnitProbe, testing::ValuesIn (probeKinds()),
                          [] (const testing::TestParamInfo<ProbeKind>& info) { return std::string (info.param.name); });

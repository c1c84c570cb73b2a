// The EQ kind in its slot, through the real processor: bands from the state reach the audio, the
// MODE macro sets latency and audio alike, the dry ring holds LINEAR's latency, LINEAR renders
// offline repeat bit for bit and are equalised from the start, and the retired kinds that migrate
// to EQ save as EQ slots with 24 bands.
#include "shell/EqBandParameters.h"
#include "units/CorvaneEqEngine.h"
#include "units/EqBandJson.h"
#include "units/EqTestBands.h"
#include "units/EqValueLaws.h"
#include "units/UnitRender.h"

#include <gtest/gtest.h>


using namespace Wembrix;
using namespace Wembrix::Testing;
using DSP::FxRack;
using DSP::CorvaneEQ::Band;

namespace
{
juce::var bandsJson (const std::vector<Band>& bands)
{
    juce::Array<juce::var> list;
    for (const auto& b : bands)
        list.add (DSP::writeEqBand (b));
    return list;
}

UnitSetup eqSetup (float mode, const std::vector<Band>& bands)
{
    UnitSetup s;
    s.kind = FxRack::EQ;
    s.macros = { { 11, mode } };
    s.keys = { { "eq", bandsJson (bands) } };
    return s;
}

// The slot's LINEAR kernel is its bands' from the first block on: the state load and the prepare
// built it.
void expectKernelOfTheBands (UnitRender& r)
{
    r.render (constantSignal (256, 0.0f, 0.0f));
    ASSERT_TRUE (r.slot().eq->convolver().kernelCurrent());
}

// What the kernel of these bands makes of the input: the direct convolution with its taps, the
// kernel's 256-sample block ahead, so that out[n] lines up with the slot's output.
std::vector<double> convolvedWithKernel (const std::vector<Band>& bands, const juce::AudioBuffer<float>& input,
                                         int channel, int from, int to)
{
    DSP::CorvaneEQ::BandSet set {};
    for (size_t i = 0; i < bands.size(); ++i)
        set[i] = DSP::sanitiseEqBand (bands[i]);
    DSP::CorvaneEQ::KernelDesigner designer;
    DSP::CorvaneEQ::KernelSet kernels;
    designer.build (set, 48000.0, kernels);
    const auto& taps = designer.lastTaps();
    std::vector<double> out;
    for (int n = from; n < to; ++n)
    {
        double sum = 0.0;
        for (int k = 0; k < (int) taps.size(); ++k)
            if (const int at = n - DSP::CorvaneEQ::blockLength - k; at >= 0 && at < input.getNumSamples())
                sum += (double) taps[(size_t) k] * input.getSample (channel, at);
        out.push_back (sum);
    }
    return out;
}

}  // namespace

TEST (EqSlot, BandsFromTheStateReachTheAudio)
{
    // +12 dB at 1 kHz: a quarter of full scale comes out at full scale; 100 Hz stays.
    UnitRender r (eqSetup (0.125f, { eqBand (1, 1000.0f, 12.0f, 2.0f) }));
    const auto tone = sineSignal (24000, 48000.0, 1000.0, 0.25f);
    const auto out = r.render (tone);
    EXPECT_NEAR (toneAmplitude (out, 0, 12000, 24000, 1000.0, 48000.0), 0.25 * std::pow (10.0, 12.0 / 20.0), 0.01);
    const auto low = r.render (sineSignal (24000, 48000.0, 100.0, 0.25f));
    EXPECT_NEAR (toneAmplitude (low, 1, 12000, 24000, 100.0, 48000.0), 0.25, 0.005);
    EXPECT_EQ (r.allocations(), 0u);
}

TEST (EqSlot, ModeMacroSetsLatencyAndAudioAlike)
{
    // PRECISE: an impulse through the flat default bands peaks exactly 47 samples late.
    UnitRender precise (eqSetup (0.3f, {}));
    EXPECT_EQ (precise.latency(), 47);
    const auto out = precise.render (impulseSignal (1024, 100));
    int peak = 0;
    for (int i = 0; i < 1024; ++i)
        if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, peak)))
            peak = i;
    EXPECT_EQ (peak, 147);

    UnitRender linear (eqSetup (0.6f, {}));
    EXPECT_EQ (linear.latency(), DSP::CorvaneEQ::linearLatency);
    UnitRender natural (eqSetup (0.9f, {}));
    EXPECT_EQ (natural.latency(), 0);
}

TEST (EqSlot, TheDryRingHoldsTheLinearLatency)
{
    // With delta on, the slot plays its aligned dry signal minus the processed one. Flat LINEAR
    // bands delay by exactly the latency, so that difference is silence only when the dry ring
    // reaches 4351 samples back.
    for (double rate : { 44100.0, 48000.0 })
        for (int block : { 512, 4096 })
        {
            auto setup = eqSetup (0.6f, {});
            setup.sampleRate = rate;
            setup.blockSize = block;
            UnitRender r (setup);
            r.slot().delta.store (1);
            expectKernelOfTheBands (r);
            const auto out = r.render (noiseSignal (32768, 0.5f, 4));
            float worst = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 8192; i < out.getNumSamples(); ++i)
                    worst = std::max (worst, std::abs (out.getSample (ch, i)));
            EXPECT_LT (worst, 1e-4f) << rate << " Hz, blocks of " << block;
        }
}

TEST (EqSlot, LinearThroughTheSlotIsTheBandsMagnitudeDelayed)
{
    UnitRender r (eqSetup (0.6f, { eqBand (1, 2000.0f, -9.0f, 1.0f) }));
    expectKernelOfTheBands (r);
    const auto tone = sineSignal (32768, 48000.0, 2000.0, 0.5f);
    const auto out = r.render (tone);
    EXPECT_NEAR (20.0 * std::log10 (toneAmplitude (out, 0, 16384, 32768, 2000.0, 48000.0) / 0.5), -9.0, 0.1);
    EXPECT_EQ (r.allocations(), 0u);
}

TEST (EqSlot, LinearOfflineRendersRepeatAndAreEqualisedFromTheFirstSampleAfterTheLatency)
{
    // Noise through a 1 kHz +12 dB bell, rendered offline three times; half way through each render
    // the band moves from the editing side, so a kernel is also built while the render runs.
    const std::vector<Band> bands { eqBand (1, 1000.0f, 12.0f, 2.0f) };
    const auto input = noiseSignal (48000, 0.25f, 8);
    juce::AudioBuffer<float> outputs[3];
    for (auto& out : outputs)
    {
        UnitRender r (eqSetup (0.6f, bands));
        r.processor().setNonRealtime (true);
        juce::AudioBuffer<float> first (2, 24064), second (2, 48000 - 24064);
        for (int ch = 0; ch < 2; ++ch)
        {
            first.copyFrom (ch, 0, input, ch, 0, first.getNumSamples());
            second.copyFrom (ch, 0, input, ch, first.getNumSamples(), second.getNumSamples());
        }
        const auto a = r.render (first);
        r.slot().eqBands.set (0, eqBand (1, 2500.0f, -6.0f, 1.0f));
        const auto b = r.render (second);
        out.setSize (2, 48000);
        for (int ch = 0; ch < 2; ++ch)
        {
            out.copyFrom (ch, 0, a, ch, 0, a.getNumSamples());
            out.copyFrom (ch, a.getNumSamples(), b, ch, 0, b.getNumSamples());
        }
        EXPECT_EQ (r.latency(), DSP::CorvaneEQ::linearLatency);
        EXPECT_EQ (r.allocations(), 0u);
    }
    for (int run : { 1, 2 })
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 48000; ++i)
                ASSERT_EQ (outputs[run].getSample (ch, i), outputs[0].getSample (ch, i)) << run << " " << ch << " " << i;

    // From the first sample after the latency the output is the input through the bands' kernel.
    const int latency = DSP::CorvaneEQ::linearLatency;
    const auto expected = convolvedWithKernel (bands, input, 0, latency, latency + 4096);
    double worst = 0.0, level = 0.0;
    for (int i = 0; i < 4096; ++i)
    {
        worst = std::max (worst, std::abs (outputs[0].getSample (0, latency + i) - expected[(size_t) i]));
        level = std::max (level, std::abs (expected[(size_t) i]));
    }
    RecordProperty ("largest_difference", juce::String (worst, 9).toStdString());
    RecordProperty ("peak", juce::String (level, 6).toStdString());
    EXPECT_LT (worst, 1e-5 * level) << "largest difference " << worst << " at a peak of " << level;
}

TEST (EqSlot, RetiredKindsLoadAndSaveAsEqWithTwentyFourBands)
{
    const juce::String state (R"({"unit": "UTILITY", "rack": {"slots": [{"t": 16},
        {"t": 21, "p": [0.5, 0.75, 0.5, 0.5, 0.25, 0.8]},
        {"t": 8, "p": [0.5, 1.0, 0.3, 0.6]}]}})");
    const auto text = state.toUTF8();  // points into state, which outlives it
    Standalone::FxUnitProcessor p (FxRack::UTILITY, true);
    p.setStateInformation (text.getAddress(), (int) text.sizeInBytes() - 1);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    const auto slots = juce::JSON::parse (saved.toString())["rack"]["slots"];

    const auto parametric = slots[1];
    EXPECT_EQ ((int) parametric["t"], FxRack::EQ);
    ASSERT_EQ (parametric["eq"].size(), 24);
    const auto bell = DSP::readEqBand (parametric["eq"][1]);
    EXPECT_EQ (bell.type, 1);
    EXPECT_NEAR (bell.hz, 979.8f, 0.05f);
    EXPECT_FLOAT_EQ (bell.gainDb, 7.5f);
    EXPECT_FLOAT_EQ (bell.q, 4.2f);
    EXPECT_EQ (DSP::readEqBand (parametric["eq"][0]).type, 4);
    EXPECT_FLOAT_EQ (DSP::readEqBand (parametric["eq"][2]).gainDb, -7.5f);
    EXPECT_NEAR ((float) parametric["p"][5], 0.8f, 1e-6f);
    EXPECT_NEAR ((float) parametric["p"][0], 1.5f / 24.0f, 1e-6f);

    const auto tilt = slots[2];
    EXPECT_EQ ((int) tilt["t"], FxRack::EQ);
    ASSERT_EQ (tilt["eq"].size(), 24);
    const auto band = DSP::readEqBand (tilt["eq"][0]);
    EXPECT_EQ (band.type, 6);
    EXPECT_NEAR (band.hz, 758.9f, 0.05f);
    EXPECT_FLOAT_EQ (band.gainDb, 12.0f);
    EXPECT_NEAR ((float) tilt["p"][5], 0.6f, 1e-6f);
    for (int i = 1; i < 24; ++i)
        EXPECT_EQ (DSP::readEqBand (tilt["eq"][i]).type, 0) << i;
}

TEST (EqSlot, BandParametersFollowTheBandsBothWays)
{
    UnitRender r (eqSetup (0.9f, { eqBand (1, 1000.0f, 0.0f, 1.0f), eqBand (9, 80.0f) }));
    auto& p = r.processor();

    // The EQ processor's parameters: MIX and MODE, 24 bands of seventeen, then the four others.
    const auto& parameters = p.getParameters();
    ASSERT_EQ (parameters.size(), 2 + 24 * 17 + 4);
    auto idOf = [&parameters] (int i)
    { return dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i])->getParameterID(); };
    EXPECT_EQ (idOf (0), "p5");
    EXPECT_EQ (idOf (1), "p11");
    EXPECT_EQ (idOf (2), "eq1shape");
    EXPECT_EQ (idOf (3), "eq1hz");
    EXPECT_EQ (idOf (2 + 17), "eq2shape");
    EXPECT_EQ (idOf (2 + 24 * 17), "eqscale");
    EXPECT_EQ (idOf (2 + 24 * 17 + 1), "trim");

    // The loaded bands were pushed to the host.
    EXPECT_EQ (DSP::bandFromParameters (p.slotParameterSnapshot (0)).type, 1);
    EXPECT_EQ (DSP::bandFromParameters (p.slotParameterSnapshot (1)).type, 9);
    EXPECT_EQ (DSP::bandFromParameters (p.slotParameterSnapshot (1)).slope, 24);

    // A host edit reaches the audio at the next block and the state when it is written.
    auto* gain = dynamic_cast<juce::RangedAudioParameter*> (parameters[2 + DSP::eqLaneGain]);
    gain->setValueNotifyingHost (gain->convertTo0to1 (DSP::eqGainToNormalized (12.0f)));
    const auto out = r.render (sineSignal (24000, 48000.0, 1000.0, 0.25f));
    EXPECT_NEAR (toneAmplitude (out, 0, 12000, 24000, 1000.0, 48000.0), 0.25 * std::pow (10.0, 12.0 / 20.0), 0.01);
    EXPECT_NEAR (r.slot().macroTarget[3].load(), DSP::eqGainToNormalized (12.0f), 1e-6f);  // band 1 is shown
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    const auto band = DSP::readEqBand (juce::JSON::parse (saved.toString())["rack"]["slots"][0]["eq"][0]);
    EXPECT_NEAR (band.gainDb, 12.0f, 1e-4f);
    EXPECT_EQ (r.allocations(), 0u);
}

TEST (EqSlot, CharacterRunsInTheSlotWithoutAllocating)
{
    // The shaper itself is probed with the DRIVE kind; here its place behind the EQ.
    auto setup = eqSetup (0.125f, { eqBand (1, 1000.0f, 3.0f) });
    setup.keys.emplace_back ("eqchar", "TAPE");
    setup.keys.emplace_back ("eqcol", 0.7f);
    setup.blockSize = 64;
    UnitRender r (setup);
    EXPECT_EQ (r.slot().eqSettings.character.load(), 2);
    const auto input = noiseSignal (24000, 0.5f, 6);
    const auto out = r.render (input);
    EXPECT_TRUE (allSamplesFinite (out));
    EXPECT_FALSE (bitIdentical (out, input));
    EXPECT_GT (rmsOf (out, 0, 12000, 24000), 0.05);
    EXPECT_EQ (r.allocations(), 0u);
}

// Through the built bundle with an EQ slot in LINEAR mode: offline renders, in one process and in
// two runs of the command-line host, repeat bit for bit and are equalised from the first sample
// after the latency, with no flat stretch while a worker builds the kernel.
#include "HostRun.h"
#include "PluginHost.h"
#include "shell/FxRack.h"
#include "shell/UnitVocabulary.h"
#include "units/EqBandJson.h"
#include "units/EqKernel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wembrix;

namespace
{
// A 1 kHz +12 dB bell.
DSP::CorvaneEQ::Band bell()
{
    DSP::CorvaneEQ::Band b;
    b.type = 1;
    b.hz = 1000.0f;
    b.gainDb = 12.0f;
    b.q = 2.0f;
    return b;
}

// The plug-in's state with an EQ in LINEAR mode in the first slot of lane 1 and lane 0 (the
// plug-in's own HUSHWARDEN slot) switched off, so that the output is the EQ's alone.
juce::String linearEqState()
{
    auto values = DSP::defaultUnitParameters (DSP::FxRack::EQ);
    values[11] = 0.6f;
    juce::String p;
    for (float v : values)
        p << (p.isEmpty() ? "" : ",") << v;
    return "{\"unit\":\"HUSHWARDEN\",\"rack\":{\"slots\":[{\"t\":14},{\"t\":0},{\"t\":0},{\"t\":0},{\"t\":0},{\"t\":0},"
           "{\"t\":24,\"m11\":\"LINEAR\",\"p\":["
        + p + "],\"eq\":[" + juce::JSON::toString (DSP::writeEqBand (bell()), true)
        + "]}],\"racks\":[{\"e\":false},{\"e\":true},{\"e\":true},{\"e\":true}]}}";
}

juce::AudioBuffer<float> noise (int samples)
{
    juce::AudioBuffer<float> b (2, samples);
    juce::Random random (21);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));
    return b;
}
}  // namespace

TEST (LinearEqBundle, OfflineRendersRepeatAndAreEqualisedFromTheFirstSampleAfterTheLatency)
{
    const auto input = noise (24000);
    const auto state = linearEqState();
    juce::AudioBuffer<float> outputs[2];
    for (auto& out : outputs)
    {
        juce::String error;
        auto plugin = Tools::loadVst3 (juce::File (HUSH_VST3_BUNDLE), 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        Tools::RenderOptions options;
        options.state = juce::MemoryBlock (state.toRawUTF8(), state.getNumBytesAsUTF8());
        auto result = Tools::render (*plugin, input, options);
        ASSERT_TRUE (result.error.isEmpty()) << result.error;
        ASSERT_EQ (result.latencySamples, DSP::CorvaneEQ::linearLatency);
        out = result.output;
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (outputs[1].getSample (ch, i), outputs[0].getSample (ch, i)) << ch << " " << i;

    // The input through the bell's kernel, directly convolved, from the first sample after the
    // latency on.
    DSP::CorvaneEQ::BandSet set {};
    set[0] = DSP::sanitiseEqBand (bell());
    DSP::CorvaneEQ::KernelDesigner designer;
    DSP::CorvaneEQ::KernelSet kernels;
    designer.build (set, 48000.0, kernels);
    const auto& taps = designer.lastTaps();
    const int latency = DSP::CorvaneEQ::linearLatency;
    for (int ch = 0; ch < 2; ++ch)
    {
        double worst = 0.0, level = 0.0;
        for (int n = latency; n < latency + 2048; ++n)
        {
            double expected = 0.0;
            for (int k = 0; k < (int) taps.size(); ++k)
                if (const int at = n - DSP::CorvaneEQ::blockLength - k; at >= 0)
                    expected += (double) taps[(size_t) k] * input.getSample (ch, at);
            worst = std::max (worst, std::abs (outputs[0].getSample (ch, n) - expected));
            level = std::max (level, std::abs (expected));
        }
        RecordProperty ("largest_difference_" + std::to_string (ch), juce::String (worst, 9).toStdString());
        RecordProperty ("peak_" + std::to_string (ch), juce::String (level, 6).toStdString());
        EXPECT_LT (worst, 1e-5 * level) << ch << ": largest difference " << worst << " at a peak of " << level;
    }
}

TEST (LinearEqBundle, TwoRunsOfTheHostWriteTheSameBytes)
{
    const auto folder =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("linear", "");
    ASSERT_TRUE (folder.createDirectory());
    const auto stateFile = folder.getChildFile ("linear.json");
    ASSERT_TRUE (stateFile.replaceWithText (linearEqState()));
    juce::MemoryBlock renders[2];
    for (int run = 0; run < 2; ++run)
    {
        const auto out = folder.getChildFile ("out" + juce::String (run) + ".wav");
        int exitCode = -1;
        const auto text = Testing::runHost ({ HUSH_VST3_BUNDLE, "--state", stateFile.getFullPathName(), "--out",
                                              out.getFullPathName(), "--seconds", "1" },
                                            exitCode);
        ASSERT_EQ (exitCode, 0) << text;
        EXPECT_TRUE (text.contains ("latency: 4351 samples")) << text;
        ASSERT_TRUE (out.loadFileAsData (renders[run]));
    }
    EXPECT_GT (renders[0].getSize(), 100000u);
    EXPECT_TRUE (renders[0] == renders[1]);
    folder.deleteRecursively();
}

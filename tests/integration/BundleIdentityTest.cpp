// The built bundle as a host sees it: identity, buses, programs, MIDI, tail and bypass.
#include "BundleLoad.h"
#include "support/ChildOutput.h"

#include <gtest/gtest.h>

using Wembrix::Testing::loadBundle;
using Wembrix::Testing::readToEnd;

TEST (BundleIdentity, HostSeesOneEffectClass)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, Wembrix::Tools::moduleFileOf (juce::File (HUSH_VST3_BUNDLE)).getFullPathName());
    // Exactly one description is expected for the module that moduleFileOf returns for the bundle;
    // if there were none or several, the checks below would not run.
    ASSERT_EQ (types.size(), 1);
    const auto& d = *types[0];
    EXPECT_EQ (d.manufacturerName, "WEMBRIX");
    EXPECT_EQ (d.name, "HUSHWARDEN");
    EXPECT_EQ (d.category, "Fx");
    // This version string is also checked in the host tool's --info output further down, so the
    // two must change together.
    EXPECT_EQ (d.version, "1.0.3");
    EXPECT_FALSE (d.isInstrument);
}

TEST (BundleIdentity, BusesProgramsMidiTailAndBypass)
{
    auto plugin = loadBundle();
    ASSERT_NE (plugin, nullptr);
    // The wrapper publishes the single program in a program list, where every VST3 host and
    // validator reads its name: the current preset's, else the product's.
    EXPECT_EQ (Wembrix::Tools::vst3ProgramNames (*plugin), juce::StringArray { "FRESH START" });
    // An empty preset name, applied through the host's state, should make the program list fall
    // back to the product name instead of FRESH START.
    const juce::String noPreset = R"({"unit": "HUSHWARDEN", "rack": {"slots": [{"t": 14}]}, "preset": ""})";
    const auto unnamed = Wembrix::Tools::hostStateFromComponentState (
        juce::MemoryBlock (noPreset.toRawUTF8(), noPreset.getNumBytesAsUTF8()));
    plugin->setStateInformation (unnamed.getData(), (int) unnamed.getSize());
    EXPECT_EQ (Wembrix::Tools::vst3ProgramNames (*plugin), juce::StringArray { "HUSHWARDEN" });
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    // A tail of zero seconds tells the host that output stops as soon as input does.
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (32), "BYPASS");

    // There are two input buses: the main one and the sidechain key at index 1. The number of
    // output buses is not checked.
    ASSERT_EQ (plugin->getBusCount (true), 2);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set main, key;
        bool accepted;
    };
    // Every pairing here is accepted: the key may match the main bus, differ from it in either
    // direction, or be disabled.
    for (const auto& c : { Case { Set::mono(), Set::disabled(), true }, Case { Set::stereo(), Set::stereo(), true },
                           Case { Set::stereo(), Set::mono(), true }, Case { Set::mono(), Set::stereo(), true } })
    {
        auto layout = plugin->getBusesLayout();
        // The main input and output get the same set, because a main layout that differs between
        // input and output is refused below.
        layout.getChannelSet (true, 0) = c.main;
        layout.getChannelSet (false, 0) = c.main;
        layout.getChannelSet (true, 1) = c.key;
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted);
    }
    auto mixed = plugin->getBusesLayout();
    // A mono main input feeding a stereo main output must be rejected.
    mixed.getChannelSet (true, 0) = Set::mono();
    mixed.getChannelSet (false, 0) = Set::stereo();
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (mixed));
}

TEST (BundleIdentity, HostToolInfoAndErrors)
{
    juce::ChildProcess info;
    ASSERT_TRUE (info.start (juce::StringArray { HUSH_HOST_TOOL, "--info", HUSH_VST3_BUNDLE }));
#if JUCE_WINDOWS
    // The C runtime's text-mode output ends each line with a carriage return and a line feed there.
    const auto text = readToEnd (info, 10000).replace ("\r\n", "\n");
#else
    const auto text = readToEnd (info, 10000);
#endif
    // The captured text is streamed with the failure so that a nonzero exit shows the tool's own
    // message.
    EXPECT_EQ (info.getExitCode(), 0u) << text;
    EXPECT_TRUE (text.contains ("vendor: WEMBRIX"));
    EXPECT_TRUE (text.contains ("class: HUSHWARDEN"));
    EXPECT_TRUE (text.contains ("category: Fx"));
    EXPECT_TRUE (text.contains ("version: 1.0.3"));
    // Both the newlines and the order are part of the match, so the count line must come directly
    // before the program's name line.
    EXPECT_TRUE (text.contains ("programs: 1\nprogram 0: FRESH START\n")) << text;

    juce::ChildProcess missing;
    // A path that does not exist must give a nonzero exit code and an error naming the missing
    // plug-in.
    ASSERT_TRUE (missing.start (juce::StringArray { HUSH_HOST_TOOL, "/nonexistent.vst3", "--out", "/tmp/x.wav" }));
    const auto error = readToEnd (missing, 10000);
    EXPECT_NE (missing.getExitCode(), 0u);
    EXPECT_TRUE (error.contains ("no such plug-in")) << error;

    juce::ChildProcess badOption;
    // A block size that is not a number is refused. Only the exit code is checked, and the output
    // is read and discarded.
    ASSERT_TRUE (badOption.start (juce::StringArray { HUSH_HOST_TOOL, HUSH_VST3_BUNDLE, "--block", "zero" }));
    readToEnd (badOption, 10000);
    EXPECT_NE (badOption.getExitCode(), 0u);
}

TEST (BundleIdentity, HostToolListsTheParametersInOrderWithTheirDefaults)
{
    juce::ChildProcess info;
    ASSERT_TRUE (info.start (juce::StringArray { HUSH_HOST_TOOL, "--info", HUSH_VST3_BUNDLE }));
    const auto text = readToEnd (info, 10000);

    // The expected ids, in row order: ten macros (p6 is skipped), then 8 bands × 6 suffixes = 48
    // band parameters, then ten global parameters, giving 10 + 48 + 10 = 68.
    juce::StringArray ids { "p0", "p1", "p2", "p3", "p4", "p5", "p7", "p8", "p9", "p10" };
    for (int band = 1; band <= 8; ++band)
        for (auto* suffix : { "shape", "hz", "amt", "w", "tgt", "byp" })
            ids.add ("wb" + juce::String (band) + suffix);
    ids.addArray ({ "trim", "bypass", "delta", "dtilt", "atilt", "rtilt", "dtiltlo", "atiltlo", "rtiltlo", "tilton" });
    const juce::StringArray macroTexts {
        "45%", "60%", "65%", "100%", "LINKED", "50%", "even", "2.0ms", "60ms", "SOFT"
    };

    juce::StringArray rows;
    // Only lines containing a tab count as parameter rows, so the other --info lines are ignored.
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.containsChar ('\t'))
            rows.add (line);
    ASSERT_EQ (rows.size(), 68) << text;
    for (int i = 0; i < 68; ++i)
    {
        // Each row splits on tabs into five fields. Field 0 is the index, field 1 is the host id,
        // and field 4 is the default value's text.
        const auto fields = juce::StringArray::fromTokens (rows[i], "\t", "");
        ASSERT_EQ (fields.size(), 5) << rows[i];
        EXPECT_EQ (fields[0].getIntValue(), i);
        EXPECT_EQ (fields[1], Wembrix::Tools::vst3ParameterId (ids[i])) << ids[i];
        // Only the ten macros have their default texts checked row by row. Three other rows are
        // spot-checked below.
        if (i < 10)
        {
            EXPECT_EQ (fields[4], macroTexts[i]) << ids[i];
        }
    }
    // Row 58 is the first after 10 + 48 rows, which makes it "trim", whose default is +0.0 dB.
    EXPECT_TRUE (rows[58].endsWith ("+0.0 dB")) << rows[58];
    // Row 11 is wb1hz: row 10 is wb1shape, and "hz" is the next suffix after it.
    EXPECT_TRUE (rows[11].contains ("B1 FREQ") && rows[11].endsWith ("1.00 kHz")) << rows[11];
    // Row 67, the last one, is "tilton".
    EXPECT_TRUE (rows[67].contains ("TILT ON")) << rows[67];
}

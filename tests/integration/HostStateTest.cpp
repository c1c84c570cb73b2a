// Through the built bundle: the command-line host hands every state file to the plug-in, whose
// reader alone decides what it takes; a state the plug-in refuses, or one the host cannot read or
// hand over, is named and the host exits non-zero. Nothing in the home folder stops it starting.
#include "BundleLoad.h"
#include "HostRun.h"
#include "PluginHost.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

using namespace Wembrix::Testing;

namespace
{
// Slot 0's first macro in the plug-in's own state.
double firstMacro (juce::AudioPluginInstance& plugin)
{
    return (double) juce::JSON::parse (componentState (plugin))["rack"]["slots"][0]["p"][0];
}

juce::MemoryBlock bytes (const std::string& text) { return { text.data(), text.size() }; }

// The text as UTF-16 in the given byte order, with its byte-order mark.
juce::MemoryBlock utf16 (const std::string& text, bool bigEndian)
{
    juce::MemoryBlock out;
    const auto put = [&] (uint8_t a, uint8_t b)
    {
        out.append (bigEndian ? &a : &b, 1);
        out.append (bigEndian ? &b : &a, 1);
    };
    put (0xfe, 0xff);
    for (const char c : text)
        put (0, (uint8_t) c);
    return out;
}

std::string stateWith (double amount)
{
    return "{\"unit\":\"HUSHWARDEN\",\"rack\":{\"slots\":[{\"t\":14,\"p\":[" + std::to_string (amount) + "]}]}}";
}
}  // namespace

TEST (HostState, ThePlugInDecidesWhatItTakesAndSaysWhy)
{
    auto plugin = loadBundle();
    ASSERT_NE (plugin, nullptr);

    // Every form the plug-in's reader accepts arrives and takes effect.
    const struct
    {
        const char* what;
        juce::MemoryBlock state;
        double amount;
    } accepted[] = {
        { "UTF-8", bytes (stateWith (0.81)), 0.81 },
        { "a byte-order mark", bytes ("\xef\xbb\xbf" + stateWith (0.82)), 0.82 },
        { "UTF-16, little end first", utf16 (stateWith (0.83), false), 0.83 },
        { "UTF-16, big end first", utf16 (stateWith (0.84), true), 0.84 },
        { "long leading white space", bytes (std::string (300, ' ') + "\r\n\t" + stateWith (0.85)), 0.85 },
    };
    for (const auto& c : accepted)
    {
        EXPECT_EQ (Wembrix::Tools::handOverState (*plugin, c.state), "") << c.what;
        EXPECT_NEAR (firstMacro (*plugin), c.amount, 1e-6) << c.what;
    }
    // An array is a JSON document too: taken, though it holds no rack.
    EXPECT_EQ (Wembrix::Tools::handOverState (*plugin, bytes (std::string ("[") + stateWith (0.2) + "]")), "");

    // A host state, as the host saves it, goes over as it is.
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    EXPECT_EQ (Wembrix::Tools::handOverState (*plugin, bytes (stateWith (0.3))), "");
    EXPECT_EQ (Wembrix::Tools::handOverState (*plugin, saved), "");
    EXPECT_NEAR (firstMacro (*plugin), 0.85, 1e-6);

    // What the reader refuses changes nothing, and the host learns why.
    std::string randomBytes;
    juce::Random random (50);
    for (int i = 0; i < 400; ++i)
        randomBytes += (char) random.nextInt (256);
    const struct
    {
        const char* what;
        juce::MemoryBlock state;
        const char* says;
    } refused[] = {
        { "random bytes", bytes (randomBytes), "the plug-in refused the state: the text is not" },
        { "UTF-16 without its mark",
          []
          {
              auto b = utf16 (stateWith (0.1), false);
              b.removeSection (0, 2);
              return b;
          }(),
          "the plug-in refused the state: the text is not strict json" },
        { "text that is not JSON", bytes ("{ \"rack\": ]"),
          "the plug-in refused the state: the text is not strict json (at byte 10)" },
        { "a bare number", bytes ("42"), "the plug-in refused the state: the text is not a json object or array" },
        { "nothing", bytes (""), "the plug-in was not handed the state" },
    };
    for (const auto& c : refused)
    {
        EXPECT_TRUE (Wembrix::Tools::handOverState (*plugin, c.state).startsWith (c.says)) << c.what;
        EXPECT_NEAR (firstMacro (*plugin), 0.85, 1e-6) << c.what;
    }
}

TEST (HostState, TheHostExitsNonZeroOnAStateItCannotReadOrThePlugInRefuses)
{
    const juce::TemporaryFile state (".json"), wav (".wav"), saved (".state");
    const auto run = [&] (int& code)
    {
        return runHost ({ HUSH_VST3_BUNDLE, "--out", wav.getFile().getFullPathName(), "--seconds", "0.05", "--state",
                          state.getFile().getFullPathName(), "--save-state", saved.getFile().getFullPathName() },
                        code);
    };
    int code = -1;

    ASSERT_TRUE (state.getFile().replaceWithData (utf16 (stateWith (0.7), false).getData(),
                                                  utf16 (stateWith (0.7), false).getSize()));
    auto output = run (code);
    EXPECT_EQ (code, 0) << output;
    EXPECT_TRUE (saved.getFile().existsAsFile());

    ASSERT_TRUE (state.getFile().replaceWithText ("\x01\x02 not a state"));
    saved.getFile().deleteFile();
    output = run (code);
    EXPECT_NE (code, 0) << output;
    EXPECT_TRUE (output.contains ("hushwarden-host: the plug-in refused the state: ")) << output;
    EXPECT_FALSE (saved.getFile().exists());

    for (const auto kind : specialFiles)
    {
        makeSpecialFile (state.getFile(), kind);
        ASSERT_TRUE (returnsUnaided ({ state.getFile() }, [&] { output = run (code); })) << nameOf (kind);
        EXPECT_NE (code, 0) << nameOf (kind);
        EXPECT_TRUE (
            output.contains ("cannot read state file " + state.getFile().getFullPathName() + ": not a regular file"))
            << output;
    }
    state.getFile().deleteRecursively();
}

// The audit's case: a FIFO where a switch file or the consent file lies made a DAW freeze as it
// loaded the plug-in.
TEST (HostState, SpecialFilesInTheHomeFolderDoNotStopThePlugInLoading)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const std::vector<juce::File> files { home.getChildFile (".wembrix-hush-bands"),
                                          home.getChildFile (".wembrix-hush-research"),
                                          juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                              .getChildFile ("WEMBRIX/Telemetry/consent.txt") };
    for (const auto kind : specialFiles)
    {
        for (const auto& file : files)
            makeSpecialFile (file, kind);
        int code = -1;
        juce::String output;
        ASSERT_TRUE (returnsUnaided (files,
                                     [&] {
                                         output = runHost ({ "--info", HUSH_VST3_BUNDLE }, code);
                                     }))
            << nameOf (kind);
        EXPECT_EQ (code, 0) << output;
        EXPECT_TRUE (output.contains ("class: HUSHWARDEN")) << output;
    }
    for (const auto& file : files)
        file.deleteRecursively();
    for (const char* log : { "wembrix-hush-bands.log", "wembrix-hush-research.log" })
        home.getChildFile (log).deleteFile();
}

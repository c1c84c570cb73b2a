// The command-line host's exit statuses as its usage text gives them: 0 when it did what it was
// asked, 2 with its reason on every way it can fail (arguments, files it cannot read or write, a
// plug-in it cannot load, a parameter it cannot find, a state the plug-in refuses).
#include "HostRun.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

using Wembrix::Testing::runHost;

TEST (HostExitStatus, TwoWithItsReasonOnEveryFailureAndZeroOnSuccess)
{
    const juce::TemporaryFile hollowBundle (".vst3"), wav (".wav"), out (".wav"), png (".png"), notWav (".wav"),
        refused (".json"), saved (".state");
    juce::String error;
    ASSERT_TRUE (Wembrix::Tools::writeWav (wav.getFile(), Wembrix::Tools::demoSignal (48000.0, 0.2), 48000.0, error));
    ASSERT_TRUE (notWav.getFile().replaceWithText ("RIFF, but not a wave"));
    ASSERT_TRUE (refused.getFile().replaceWithText ("{ \"rack\": ]"));
    // A folder that looks like a bundle and holds no module.
    const auto hollow = hollowBundle.getFile();
    ASSERT_TRUE (hollow.createDirectory());

    // Paths in a folder that does not exist: nothing there can be read or written.
    const auto nowhere = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("hushwarden-no-such-folder", "");
    const juce::String bundle (HUSH_VST3_BUNDLE), in = wav.getFile().getFullPathName(),
                                                  outPath = out.getFile().getFullPathName(),
                                                  missing = nowhere.getChildFile ("file").getFullPathName(),
                                                  unwritable = nowhere.getChildFile ("out").getFullPathName();
    const struct
    {
        juce::StringArray arguments;
        int status;
        juce::String says;
    } cases[] = {
        // What the host was asked to do, done.
        { { "--info", bundle }, 0, "class: HUSHWARDEN" },
        { { bundle, "--in", in, "--out", outPath, "--save-state", saved.getFile().getFullPathName() }, 0, "wrote " },
        { { bundle, "--snapshot", png.getFile().getFullPathName(), "--frames", "1" }, 0, "editor: " },
        { { bundle, "--in", in, "--out", outPath, "--param", "AMOUNT=.25", "--param", "SHARPNESS=1" }, 0, "wrote " },
        // Arguments it cannot take.
        { {}, 2, "usage: " },
        { { bundle, "--out", outPath, "--loud" }, 2, "unknown option --loud" },
        { { bundle, "--out" }, 2, "--out needs a value" },
        { { bundle, "--out", outPath, "--block", "zero" }, 2, "--block needs a positive number" },
        { { bundle, "--snapshot", outPath, "--width", "0" }, 2, "--width needs a whole number" },
        // Numbers read only in part, a rate a WAV file cannot hold, and a demo longer than memory
        // holds (the sample count would wrap round and a single sample be rendered as a success).
        { { bundle, "--out", outPath, "--rate", "1.2.3" }, 2, "--rate needs a positive number, not \"1.2.3\"" },
        { { bundle, "--out", outPath, "--seconds", "2.5.1" }, 2, "--seconds needs a positive number" },
        { { bundle, "--out", outPath, "--rate", "44100.5" },
          2,
          "--rate needs a whole number of Hz from 1 to 10000000" },
        { { bundle, "--out", outPath, "--rate", "20000000" }, 2, "--rate needs a whole number of Hz" },
        { { bundle, "--out", outPath, "--seconds", "100000" },
          2,
          "--seconds 100000 asks for more than 134217728 samples" },
        { { bundle, "--out", outPath, "--param", "AMOUNT" }, 2, "--param needs ID=VALUE" },
        { { bundle, "--out", outPath, "--param", "=0.5" }, 2, "--param needs ID=VALUE" },
        // Values that are no normalised number: JUCE would read each as some number and go on.
        { { bundle, "--out", outPath, "--param", "SHARPNESS=abc" },
          2,
          "--param SHARPNESS needs a normalised value from 0 to 1, not \"abc\"" },
        { { bundle, "--out", outPath, "--param", "3521=" }, 2, "--param 3521 needs a normalised value" },
        { { bundle, "--out", outPath, "--param", "AMOUNT=0.5dB" }, 2, "--param AMOUNT needs a normalised value" },
        { { bundle, "--out", outPath, "--param", "AMOUNT=1.5" }, 2, "--param AMOUNT needs a normalised value" },
        { { bundle, "--out", outPath, "--param", "AMOUNT=-0.25" }, 2, "--param AMOUNT needs a normalised value" },
        { { bundle, "--out", outPath, "--param", "AMOUNT=nan" }, 2, "--param AMOUNT needs a normalised value" },
        { { "--out", outPath }, 2, "no plug-in given" },
        { { bundle }, 2, "no output file given" },
        { { bundle, bundle, "--out", outPath }, 2, "unexpected argument" },
        // Plug-ins it cannot load, and a parameter the plug-in does not have.
        { { missing + ".vst3", "--out", outPath }, 2, "no such plug-in" },
        { { hollow.getFullPathName(), "--out", outPath }, 2, "not a loadable VST3 bundle" },
        { { bundle, "--in", in, "--out", outPath, "--param", "NO SUCH THING=0.5" }, 2, "no such parameter" },
        // Files it cannot read.
        { { bundle, "--in", missing, "--out", outPath }, 2, "cannot read " + missing },
        { { bundle, "--in", notWav.getFile().getFullPathName(), "--out", outPath }, 2, "not a WAV file" },
        { { bundle, "--in", in, "--sidechain", missing, "--out", outPath }, 2, "cannot read " + missing },
        { { bundle, "--in", in, "--state", missing, "--out", outPath }, 2, "cannot read state file " + missing },
        // A state the plug-in refuses, in each mode that hands one over.
        { { bundle, "--in", in, "--state", refused.getFile().getFullPathName(), "--out", outPath },
          2,
          "the plug-in refused the state" },
        { { bundle, "--state", refused.getFile().getFullPathName(), "--snapshot", png.getFile().getFullPathName() },
          2,
          "the plug-in refused the state" },
        // Files it cannot write.
        { { bundle, "--in", in, "--out", unwritable + ".wav" }, 2, "cannot write" },
        { { bundle, "--in", in, "--out", outPath, "--save-state", unwritable + ".state" },
          2,
          "cannot write state file" },
        { { bundle, "--snapshot", unwritable + ".png", "--frames", "1" }, 2, "cannot write" },
    };
    for (const auto& c : cases)
    {
        int status = -1;
        const auto output = runHost (c.arguments, status);
        const auto what = c.arguments.joinIntoString (" ");
        EXPECT_EQ (status, c.status) << what << "\n" << output;
        EXPECT_TRUE (output.contains (c.says)) << what << "\n" << output;
        if (c.status != 0)
        {
            EXPECT_TRUE (output.contains ("hushwarden-host: ") || output.startsWith ("usage: ")) << what << "\n"
                                                                                                 << output;
        }
    }
}

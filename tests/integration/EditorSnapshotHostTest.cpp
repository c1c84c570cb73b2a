// The command-line host's snapshot of the built bundle's editor: audio played through it first,
// the state applied, the PNG at the asked width; bad arguments are refused.
#include "HostRun.h"
#include "PluginHost.h"
#include "editor/EditorPictureChecks.h"
#include "picture/PictureSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using Wembrix::Testing::runHost;

TEST (EditorSnapshotHost, WritesTheEditorAsPng)
{
    const juce::TemporaryFile png (".png"), wav (".wav");
    juce::String error;
    ASSERT_TRUE (Wembrix::Tools::writeWav (wav.getFile(), Wembrix::Tools::demoSignal (48000.0, 0.5), 48000.0, error));

    int code = -1;
    const auto output = runHost ({ HUSH_VST3_BUNDLE, "--snapshot", png.getFile().getFullPathName(), "--width", "1200",
                                   "--in", wav.getFile().getFullPathName() },
                                 code);
    ASSERT_EQ (code, 0) << output;
    EXPECT_TRUE (output.contains ("editor: 1200 x 786")) << output;
    const auto image = juce::ImageFileFormat::loadFrom (png.getFile());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1200);
    EXPECT_EQ (image.getHeight(), 786);
    // The background art is in place: an opaque, textured picture with the wordmark lit.
    EXPECT_TRUE (Wembrix::Testing::isOpaque (image));
    EXPECT_GT (Wembrix::Testing::distinctColours (image, { 2, 100, 18, 400 }), 8);
    EXPECT_GT (Wembrix::Testing::maxBrightness (image, { 24, 8, 74, 46 }), 0.8f);

    // A state whose editor size is 1500 wide opens at that size when no width is asked for.
    const juce::TemporaryFile state (".json");
    state.getFile().replaceWithText (R"({"unit":"HUSHWARDEN","ui":{"w":1500,"h":982}})");
    runHost ({ HUSH_VST3_BUNDLE, "--snapshot", png.getFile().getFullPathName(), "--state",
               state.getFile().getFullPathName() },
             code);
    ASSERT_EQ (code, 0);
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (png.getFile()).getWidth(), 1500);
}

// Tones over noise played while the editor draws: the picture shows the spectrum with a peak at
// each tone and the background between them.
TEST (EditorSnapshotHost, PictureShowsTheTonesPlayedThrough)
{
    const juce::TemporaryFile png (".png"), wav (".wav");
    Wembrix::Testing::NoisePlusTones signal (48000.0, Wembrix::Testing::pictureTestTones());
    juce::String error;
    ASSERT_TRUE (Wembrix::Tools::writeWav (wav.getFile(), signal.render (1.0), 48000.0, error));

    int code = -1;
    const auto output = runHost ({ HUSH_VST3_BUNDLE, "--snapshot", png.getFile().getFullPathName(), "--width", "1200",
                                   "--frames", "90", "--in", wav.getFile().getFullPathName() },
                                 code);
    ASSERT_EQ (code, 0) << output;
    const auto image = juce::ImageFileFormat::loadFrom (png.getFile());
    ASSERT_TRUE (image.isValid());
    // A strip of the plot (x 70, 970 wide, 40 Hz to 16 kHz) at a frequency, above the noise floor:
    // the brightest grey ink there (the work-band curve, amber, crosses it).
    const auto strip = [&] (double hz)
    {
        const auto x = 70.0f + 970.0f * (float) (std::log (hz / 40.0) / std::log (400.0));
        float most = 0.0f;
        Wembrix::Testing::forDesignArea (image, { x - 10.0f, 360.0f, 20.0f, 100.0f },
                                         [&] (juce::Colour c)
                                         {
                                             if (c.getSaturation() < 0.3f)
                                                 most = std::max (most, c.getBrightness());
                                         });
        return most;
    };
    for (const auto& tone : Wembrix::Testing::pictureTestTones())
        EXPECT_GT (strip (tone.hz), 0.5f) << tone.hz;
    EXPECT_LT (strip (3000.0), 0.35f);
    EXPECT_LT (strip (700.0), 0.35f);
}

TEST (EditorSnapshotHost, RefusesBadArguments)
{
    for (const auto& arguments :
         { juce::StringArray { HUSH_VST3_BUNDLE, "--snapshot", "/tmp/x.png", "--width", "wide" },
           juce::StringArray { HUSH_VST3_BUNDLE, "--snapshot", "/tmp/x.png", "--width", "0" },
           juce::StringArray { HUSH_VST3_BUNDLE, "--snapshot" } })
    {
        int code = -1;
        const auto output = runHost (arguments, code);
        EXPECT_EQ (code, 2) << output;
    }
}

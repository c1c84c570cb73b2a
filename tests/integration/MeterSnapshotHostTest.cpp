// The meter column of the built bundle's editor after a -14 LUFS signal has played through it
// (bypassed, so the output keeps the level), drawn by the command-line host in both looks at two
// widths: the loudness bar ends at the -14 dB height. The PNGs are kept under the build folder.
#include "HostRun.h"
#include "PluginHost.h"
#include "look/LookTestSupport.h"
#include "picture/MeterBarGeometry.h"
#include "picture/MeterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// Six seconds of a 1 kHz sine on both channels at -14 dBFS peak: -14 LUFS momentary, short-term
// and integrated.
juce::AudioBuffer<float> loudnessSignal()
{
    const double fs = 48000.0, amplitude = std::pow (10.0, -14.0 / 20.0);
    juce::AudioBuffer<float> buffer (2, (int) (6.0 * fs));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto v = (float) (amplitude * std::sin (2.0 * std::numbers::pi * 1000.0 * i / fs));
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }
    return buffer;
}

juce::Image snapshot (const juce::File& wav, int width, const juce::String& name)
{
    const juce::TemporaryFile png (".png");
    int code = -1;
    const auto output =
        Wembrix::Testing::runHost ({ HUSH_VST3_BUNDLE, "--snapshot", png.getFile().getFullPathName(), "--width",
                                     juce::String (width), "--in", wav.getFullPathName(), "--param", "bypass=1" },
                                   code);
    EXPECT_EQ (code, 0) << output;
    const auto image = juce::ImageFileFormat::loadFrom (png.getFile());
    if (image.isValid())
        Wembrix::Testing::writeSnapshot (image, name, "meter-snapshots");
    return image;
}

// The first row from the top within rows y0..y1 where at least minimum pixels of the columns
// x0..x1 are lit: brighter than the wells' dotted art.
int firstLitRow (const juce::Image& image, int x0, int x1, int y0, int y1, int minimum = 1)
{
    for (int y = y0; y < y1; ++y)
    {
        int lit = 0;
        for (int x = x0; x < x1; ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.72f ? 1 : 0;
        if (lit >= minimum)
            return y;
    }
    return -1;
}
}  // namespace

TEST (MeterSnapshotHost, LoudnessBarTopAtMinus14InBothLooks)
{
    const juce::TemporaryFile wav (".wav");
    juce::String error;
    ASSERT_TRUE (Wembrix::Tools::writeWav (wav.getFile(), loudnessSignal(), 48000.0, error)) << error;
    const auto switchFile =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".wembrix-hush-picture");

    for (const int width : { 1200, 2400 })
    {
        const float c = (float) width / 100.0f, u = (float) width / 1200.0f;
        const auto column = Wembrix::UI::meterColumnRect ((float) width);

        switchFile.deleteFile();
        const auto needle = snapshot (wav.getFile(), width, "needle-" + juce::String (width));
        ASSERT_TRUE (needle.isValid());
        const auto well = Wembrix::UI::meterBarRect (column, c, true);
        const float top = Wembrix::UI::meterY (well, -14.0f);
        // The bar's top unit is solid across the well.
        const int x0 = (int) well.getX() + 1, x1 = (int) well.getRight() - 1;
        EXPECT_NEAR (firstLitRow (needle, x0, x1, (int) well.getY(), (int) well.getBottom(), (x1 - x0) / 2), top, 1.0f)
            << width;

        ASSERT_TRUE (switchFile.replaceWithText ("dome"));
        const auto dome = snapshot (wav.getFile(), width, "dome-" + juce::String (width));
        switchFile.deleteFile();
        ASSERT_TRUE (dome.isValid());
        // The right bar's cells begin at -14 dB, where the target line (-14 by default) lies across
        // them: nothing above the line, cells right under it.
        const auto layout = Wembrix::UI::meterLayout (column, c);
        const auto& bar = layout.rightBar;
        const float y = Wembrix::UI::meterY (layout.barArea, -14.0f), half = 0.14f * c;
        const int b0 = (int) bar.getX() + 1, b1 = (int) bar.getRight() - 1;
        EXPECT_EQ (firstLitRow (dome, b0, b1, (int) layout.barArea.getY() + 2, (int) std::floor (y - half) - 1), -1)
            << width;
        EXPECT_NEAR (firstLitRow (dome, b0, b1, (int) std::ceil (y + half) + 1, (int) layout.barArea.getBottom()),
                     y + half, 3.0f * u + 2.0f)
            << width;
    }
}

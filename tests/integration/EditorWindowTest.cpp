// The built bundle's editor in the command-line host's real window on an X server of the test's
// own, driven by real X events: shown while audio plays in real time (the screenshots stay in the
// build folder as artefacts), resized across its range, and ended by a signal, after which the
// host has written what came out and the state with the editor's last size.
#include "PluginHost.h"
#include "WindowSession.h"
#include "editor/EditorPictureChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Wembrix::Testing::WindowSession;

juce::File artefact (const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("editor-window");
    folder.createDirectory();
    return folder.getChildFile (name + ".png");
}

// The plug-in's own JSON state inside a state the host saved.
juce::var pluginState (const juce::File& hostState)
{
    juce::MemoryBlock data;
    if (! hostState.loadFileAsData (data))
        return {};
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    return juce::JSON::parse (component.toString());
}

// Pixels of a design-unit area that pass a test.
template <typename Test>
int countPixels (const juce::Image& image, juce::Rectangle<float> area, Test&& test)
{
    int n = 0;
    Wembrix::Testing::forDesignArea (image, area, [&] (juce::Colour c) { n += test (c) ? 1 : 0; });
    return n;
}

// The editor fills the window with its art: the wordmark lit at the top left, a textured ground at
// the bottom right (a window just made larger is black there until the editor paints it).
bool editorFillsWindow (const juce::Image& image)
{
    return image.isValid() && Wembrix::Testing::maxBrightness (image, { 24, 8, 74, 46 }) > 0.8f
        && Wembrix::Testing::distinctColours (image, { 1100, 760, 90, 24 }) > 8;
}

// Screenshots until the window shows what the test waits for: the host answers X events and paints
// in its own time, later on a loaded machine. The minute is only a safety net for a host that never
// shows it; the last screenshot is returned either way.
template <typename Shows>
juce::Image screenshotOnce (const WindowSession& session, const juce::String& name, Shows shows)
{
    juce::Image image;
    for (const Wembrix::Testing::SafetyNet net; ! net.over(); juce::Thread::sleep (250))
        if (shows (image = session.screenshot (artefact (name))))
            break;
    return image;
}

// Screenshots until the editor fills the window with its art (the art renders on a worker).
juce::Image settledScreenshot (const WindowSession& session, const juce::String& name)
{
    return screenshotOnce (session, name, editorFillsWindow);
}

struct Files
{
    juce::TemporaryFile in { ".wav" }, out { ".wav" }, state { ".state" };
};
}  // namespace

TEST (EditorWindow, PlaysInRealTimeResizesAndSavesOnQuit)
{
    WindowSession session;
    ASSERT_TRUE (session.ok()) << "no X server could be started";
    Files files;
    juce::String error;
    ASSERT_TRUE (
        Wembrix::Tools::writeWav (files.in.getFile(), Wembrix::Tools::demoSignal (48000.0, 3.0), 48000.0, error));
    ASSERT_TRUE (session.startHost ({ "--window", "--loop", "--in", files.in.getFile().getFullPathName(), "--out",
                                      files.out.getFile().getFullPathName(), "--save-state",
                                      files.state.getFile().getFullPathName() }))
        << session.hostFailure();
    EXPECT_EQ (session.geometry().getWidth(), 1000);
    EXPECT_EQ (session.geometry().getHeight(), 655);

    // While audio plays: the editor fills the window, its background art in place.
    const auto playing = settledScreenshot (session, "window-playing");
    ASSERT_TRUE (playing.isValid());
    EXPECT_EQ (playing.getWidth(), 1000);
    EXPECT_EQ (playing.getHeight(), 655);
    EXPECT_GT (Wembrix::Testing::distinctColours (playing, { 2, 100, 18, 400 }), 8);
    EXPECT_GT (Wembrix::Testing::maxBrightness (playing, { 24, 8, 74, 46 }), 0.8f);
    // The spectrum's curves are drawn in the picture and move with the music; the meter column's
    // bars are lit.
    const juce::Rectangle<float> picture (70.0f, 100.0f, 970.0f, 494.0f), meters (1090.0f, 130.0f, 80.0f, 420.0f);
    const auto later = screenshotOnce (session, "window-playing-later",
                                       [&] (const juce::Image& image)
                                       { return Wembrix::Testing::changedPixels (playing, image, picture) > 500; });
    const auto bright = [] (juce::Colour c) { return c.getBrightness() > 0.6f; };
    const auto lit = [] (juce::Colour c)
    { return c.getRed() > 150 && c.getGreen() > 130 && c.getBlue() < 110 && c.getRed() - c.getBlue() > 60; };
    EXPECT_GT (countPixels (playing, picture, bright), 150);
    EXPECT_GT (Wembrix::Testing::changedPixels (playing, later, picture), 500);
    EXPECT_GT (std::max (countPixels (playing, meters, lit), countPixels (later, meters, lit)), 300);

    // Resized as a user drags the window's corner: to the largest size and back to the smallest.
    ASSERT_TRUE (session.xdotool ({ "windowsize", "WINDOW", "2800", "1834" }));
    ASSERT_TRUE (session.waitForEditorWidth (2800));
    const auto large = settledScreenshot (session, "window-2800");
    EXPECT_EQ (large.getWidth(), 2800);
    EXPECT_EQ (large.getHeight(), 1834);
    EXPECT_TRUE (editorFillsWindow (large));
    // A size off the editor's proportions is held to them.
    ASSERT_TRUE (session.xdotool ({ "windowsize", "WINDOW", "1500", "900" }));
    EXPECT_TRUE (session.waitForEditorWidth (1375)) << session.editorGeometry().toString();
    EXPECT_EQ (session.editorGeometry().getHeight(), 900);
    ASSERT_TRUE (session.xdotool ({ "windowsize", "WINDOW", "1000", "655" }));
    ASSERT_TRUE (session.waitForEditorWidth (1000));

    juce::String output;
    EXPECT_EQ (session.quitHost (output), 0) << output;
    EXPECT_TRUE (output.contains ("wrote " + files.state.getFile().getFullPathName())) << output;

    const auto state = pluginState (files.state.getFile());
    ASSERT_TRUE (state.isObject()) << files.state.getFile().loadFileAsString();
    EXPECT_EQ ((int) state["ui"]["w"], 1000);
    EXPECT_EQ ((int) state["ui"]["h"], 655);

    // What came out was written: every block the audio thread played (512 samples each), more
    // than a second of them, not silence.
    const int blocks = output.fromFirstOccurrenceOf ("played: ", false, false).getIntValue();
    juce::AudioBuffer<float> played;
    double rate = 0.0;
    ASSERT_TRUE (Wembrix::Tools::readWav (files.out.getFile(), played, rate, error)) << error;
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (played.getNumChannels(), 2);
    EXPECT_EQ (played.getNumSamples(), blocks * 512);
    EXPECT_GT (played.getNumSamples(), 48000);
    EXPECT_GT (Wembrix::Tools::rmsOf (played), 0.01f);
}

TEST (EditorWindow, RefusesAnUnwritableRecording)
{
    WindowSession session;
    ASSERT_TRUE (session.ok());
    int code = -1;
    const auto output =
        session.run ({ HUSH_HOST_TOOL, HUSH_VST3_BUNDLE, "--window", "--out", "/nonexistent/dir/out.wav" }, &code);
    EXPECT_EQ (code, 2) << output;
    EXPECT_TRUE (output.contains ("cannot write /nonexistent/dir/out.wav: no such file or directory")) << output;
}

namespace
{
// The picture's x (design units) of a frequency: 40 Hz to 16 kHz over 970 units from x = 70.
float pictureX (float hz) { return 70.0f + 970.0f * std::log (hz / 40.0f) / std::log (400.0f); }

// Presses, moves in steps and lets go, as a hand drags.
void drag (const WindowSession& session, juce::Point<float> from, juce::Point<float> to)
{
    session.pointAt (from);
    session.xdotool ({ "mousedown", "1" });
    for (int step = 1; step <= 8; ++step)
    {
        juce::Thread::sleep (30);
        session.pointAt (from + (to - from) * ((float) step / 8.0f));
    }
    juce::Thread::sleep (50);
    session.xdotool ({ "mouseup", "1" });
}

// Pixels in the accent colour (d8b94a) in a design-unit area: a lit strip switch, or the gear while
// its settings sheet is open.
int accentPixels (const juce::Image& image, juce::Rectangle<float> area)
{
    int n = 0;
    Wembrix::Testing::forDesignArea (
        image, area,
        [&n] (juce::Colour c)
        { n += c.getRed() > 170 && c.getGreen() > 140 && c.getGreen() < 215 && c.getBlue() < 120 ? 1 : 0; });
    return n;
}

}  // namespace

TEST (EditorWindow, PointerAndKeysWhileAudioPlays)
{
    WindowSession session;
    ASSERT_TRUE (session.ok());
    Files files;
    juce::String error;
    ASSERT_TRUE (
        Wembrix::Tools::writeWav (files.in.getFile(), Wembrix::Tools::demoSignal (48000.0, 3.0), 48000.0, error));
    ASSERT_TRUE (session.startHost ({ "--window", "--loop", "--in", files.in.getFile().getFullPathName(),
                                      "--save-state", files.state.getFile().getFullPathName() }))
        << session.hostFailure();
    settledScreenshot (session, "window-before-input");
    // Inside the band-amount area of the plot (332 to 568 units down), where a band's handle sits at the
    // point that placed it.
    const juce::Point<float> placed (pictureX (1500.0f), 450.0f), moved (pictureX (3000.0f), 450.0f);

    // A click on the strip's "hard" switch lights it; Ctrl+Z takes it back to "soft".
    const juce::Rectangle<float> soft (40.0f, 626.0f, 74.0f, 28.0f), hard (126.0f, 626.0f, 66.0f, 28.0f);
    const auto before = session.screenshot (artefact ("window-soft"));
    EXPECT_GT (accentPixels (before, soft), 40);
    EXPECT_LT (accentPixels (before, hard), 10);
    // Each step waits until the window shows its answer, the switch's slide between the two
    // finished. The pointer stays still meanwhile: no later event may be needed to get the first
    // one handled.
    session.pointAt (hard.getCentre());
    ASSERT_TRUE (session.xdotool ({ "click", "1" }));
    const auto clicked = screenshotOnce (
        session, "window-hard",
        [&] (const juce::Image& image) { return accentPixels (image, hard) > 40 && accentPixels (image, soft) < 10; });
    EXPECT_GT (accentPixels (clicked, hard), 40);
    EXPECT_LT (accentPixels (clicked, soft), 10);
    ASSERT_TRUE (session.xdotool ({ "key", "ctrl+z" }));
    const auto undone = screenshotOnce (session, "window-soft-again",
                                        [&] (const juce::Image& image)
                                        { return accentPixels (image, soft) > 40 && accentPixels (image, hard) < 10; });
    EXPECT_GT (accentPixels (undone, soft), 40);
    EXPECT_LT (accentPixels (undone, hard), 10);

    // A double-click on an empty spot of the picture adds a band there; a drag takes it to 3 kHz;
    // Ctrl+Z takes the drag back. The host takes X events in order, so what the steps below wait
    // for shows that these were handled too; their screenshots are artefacts only.
    session.pointAt (placed);
    ASSERT_TRUE (session.xdotool ({ "click", "--repeat", "2", "--delay", "80", "1" }));
    session.screenshot (artefact ("window-band-added"));
    drag (session, placed, moved);
    session.screenshot (artefact ("window-band-dragged"));
    ASSERT_TRUE (session.xdotool ({ "key", "ctrl+z" }));
    session.screenshot (artefact ("window-band-undone"));

    // The gear opens the settings sheet; Esc closes it. The gear is lit in the accent while its sheet
    // is open (the picture itself carries gold curves, so it tells nothing).
    const juce::Point<float> gear (1154.0f, 31.0f);
    const juce::Rectangle<float> gearBox (1132.0f, 11.0f, 48.0f, 40.0f);
    EXPECT_LT (accentPixels (session.screenshot (artefact ("window-sheet-closed")), gearBox), 10);
    session.pointAt (gear);
    ASSERT_TRUE (session.xdotool ({ "click", "1" }));
    const auto lit = [&] (const juce::Image& image) { return accentPixels (image, gearBox) > 40; };
    EXPECT_TRUE (lit (screenshotOnce (session, "window-settings", lit)));
    ASSERT_TRUE (session.xdotool ({ "key", "Escape" }));
    const auto dark = [&] (const juce::Image& image) { return accentPixels (image, gearBox) < 10; };
    EXPECT_TRUE (dark (screenshotOnce (session, "window-settings-closed", dark)));

    juce::String output;
    ASSERT_EQ (session.quitHost (output), 0) << output;
    const auto state = pluginState (files.state.getFile());
    ASSERT_TRUE (state.isObject());
    EXPECT_EQ (state["rack"]["slots"][0]["m10"].toString(), "SOFT");

    const auto* hz = state["rack"]["slots"][0]["hushbandhz"].getArray();
    ASSERT_NE (hz, nullptr);
    // FRESH START's three bands, and the new one at 1.5 kHz (not at 3 kHz, where the undone drag
    // took it).
    juce::Array<double> added;
    int count = 0;
    for (const auto& f : *hz)
    {
        const double value = f;
        count += value > 0.0 ? 1 : 0;
        if (value > 0.0 && value != 600.0 && value != 5000.0 && value != 16000.0)
            added.add (value);
    }
    const auto text = juce::JSON::toString (state["rack"]["slots"][0]["hushbandhz"], true);
    EXPECT_EQ (count, 4) << text;
    ASSERT_EQ (added.size(), 1) << text;
    EXPECT_NEAR (added[0], 1500.0, 1500.0 * 0.03) << text;
}

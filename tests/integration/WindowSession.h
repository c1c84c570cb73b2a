// A real window of the command-line host on an X server of its own: starts Xvfb on a free display,
// the host in its window mode there, finds the window with xdotool, sends it real X pointer and key
// events, takes screenshots with ImageMagick's import, and ends the host as a user would.
#pragma once

#include "support/ChildOutput.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace Wembrix::Testing
{
// The safety net of a wait on the window: a stretch of wall time. A count of looks is no bound, as
// each look (an xdotool or import run) takes seconds on a loaded machine: 240 screenshots there
// outlast the test's whole time limit.
class SafetyNet
{
public:
    explicit SafetyNet (double seconds = 60.0) : end (juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0) {}
    bool over() const { return juce::Time::getMillisecondCounterHiRes() > end; }

private:
    const double end;
};

class WindowSession
{
public:
    // Starts the X server; ok() tells whether it runs. The server picks a free display itself and
    // prints its number: choosing one here and looking for its lock file races with a server that
    // another suite starts at the same moment, and that server's socket would be taken for ours.
    // Without -noreset the server resets each time its last client leaves (every xdotool or import
    // run before the host connects): the reset drops the interned atoms and closes a client that is
    // still connecting, so the host could meet an empty server and die on its first window.
    WindowSession()
    {
        auto server = std::make_unique<juce::ChildProcess>();
        if (! server->start (
                { "Xvfb", "-displayfd", "1", "-screen", "0", "3000x2000x24", "-nolisten", "tcp", "-noreset" },
                juce::ChildProcess::wantStdOut))
            return;
        juce::String number;
        char c = 0;
        while (server->readProcessOutput (&c, 1) == 1 && c != '\n')
            number += juce::String::charToString ((juce::juce_wchar) (unsigned char) c);
        number = number.trim();
        if (number.isNotEmpty() && number.containsOnly ("0123456789") && server->isRunning())
        {
            display = ":" + number;
            xserver = std::move (server);
        }
        else
            server->kill();
    }

    ~WindowSession()
    {
        if (host != nullptr && host->isRunning())
            host->kill();
        if (xserver != nullptr)
            xserver->kill();
    }

    bool ok() const { return display.isNotEmpty(); }

    // Runs a command on this display and returns what it printed; exitCode gets its exit code.
    // The command runs under timeout(1): reading its output waits for it to close its end, and an
    // xdotool or import stuck on the X server would otherwise hang the test for good.
    juce::String run (const juce::StringArray& command, int* exitCode = nullptr, int timeoutMs = 30000) const
    {
        juce::StringArray limited { "timeout", "-k", "5", juce::String (juce::jmax (1, timeoutMs / 1000)) };
        limited.addArray (onDisplay (command));
        juce::ChildProcess process;
        if (! process.start (limited))
            return "cannot start " + command[0];
        const auto output = readToEnd (process, timeoutMs);
        if (exitCode != nullptr)
            *exitCode = (int) process.getExitCode();
        return output;
    }

    // Starts the host with the given arguments (after the bundle) and waits for its window;
    // hostFailure() then says why there is none. A launcher (a command that runs the host in its own
    // place, such as prlimit) goes before the host.
    bool startHost (const juce::StringArray& arguments, const juce::StringArray& launcher = {})
    {
        juce::StringArray command = launcher;
        command.addArray ({ HUSH_HOST_TOOL, HUSH_VST3_BUNDLE });
        command.addArray (arguments);
        host = std::make_unique<juce::ChildProcess>();
        if (! host->start (onDisplay (command)))
        {
            failure = "the host could not be started";
            return false;
        }
        for (const SafetyNet net; window.isEmpty() && host->isRunning() && ! net.over();)
        {
            juce::Thread::sleep (50);
            const auto found = windowIds (run ({ "xdotool", "search", "--onlyvisible", "--name", "hushwarden-host" }));
            if (! found.isEmpty())
                window = found[0];
        }
        if (window.isEmpty())
            failure = host->isRunning() ? "no window appeared on " + display
                                        : "the host ended (code " + juce::String (host->getExitCode()) + ") on "
                    + display + ": " + host->readAllProcessOutput();
        return window.isNotEmpty();
    }

    const juce::String& hostFailure() const { return failure; }

    // The host's top-level window's size.
    juce::Rectangle<int> geometry() const { return geometryOf (window); }

    // The size of the plug-in's own window inside the host's: the editor's size once the plug-in
    // has followed a resize (empty when not found).
    juce::Rectangle<int> editorGeometry() const
    {
        int code = -1;
        const auto pid = run ({ "xdotool", "getwindowpid", window }, &code).trim();
        for (const auto& id : windowIds (run ({ "xdotool", "search", "--pid", pid })))
            if (id != window)
                return geometryOf (id);
        return {};
    }

    // Waits until the plug-in's window has the given width (a minute at most, a safety net for a
    // host that never follows).
    bool waitForEditorWidth (int width) const
    {
        for (const SafetyNet net; ! net.over(); juce::Thread::sleep (50))
            if (editorGeometry().getWidth() == width)
                return true;
        return false;
    }

    juce::Rectangle<int> geometryOf (const juce::String& id) const
    {
        const auto lines = juce::StringArray::fromLines (run ({ "xdotool", "getwindowgeometry", "--shell", id }));
        juce::Rectangle<int> r;
        for (const auto& line : lines)
        {
            const auto value = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
            if (line.startsWith ("X="))
                r.setX (value);
            else if (line.startsWith ("Y="))
                r.setY (value);
            else if (line.startsWith ("WIDTH="))
                r.setWidth (value);
            else if (line.startsWith ("HEIGHT="))
                r.setHeight (value);
        }
        return r;
    }

    // xdotool with the given arguments; "WINDOW" stands for the host's window.
    bool xdotool (juce::StringArray arguments) const
    {
        for (auto& a : arguments)
            if (a == "WINDOW")
                a = window;
        arguments.insert (0, "xdotool");
        int code = -1;
        run (arguments, &code);
        return code == 0;
    }

    // Moves the pointer to a point of the window given in design units (the editor is 1200 units
    // wide and fills the window).
    bool pointAt (juce::Point<float> design) const
    {
        const auto size = geometry();
        const float u = (float) size.getWidth() / 1200.0f;
        return xdotool ({ "mousemove", "--window", "WINDOW", juce::String (juce::roundToInt (design.x * u)),
                          juce::String (juce::roundToInt (design.y * u)) });
    }

    // The window as the X server shows it, also kept as png.
    juce::Image screenshot (const juce::File& png) const
    {
        const juce::TemporaryFile shot (".png");
        int code = -1;
        run ({ "import", "-window", window, shot.getFile().getFullPathName() }, &code);
        if (code != 0)
            return {};
        shot.getFile().copyFileTo (png);
        return juce::ImageFileFormat::loadFrom (shot.getFile());
    }

    // Ends the host as a session manager would (SIGTERM), waits for it, and returns its exit code
    // (-1 when it did not end in time); output gets what it printed.
    int quitHost (juce::String& output)
    {
        int code = -1;
        const auto pid = run ({ "xdotool", "getwindowpid", window }, &code).trim().getIntValue();
        if (code != 0 || pid <= 0)
            return -1;
        ::kill ((pid_t) pid, SIGTERM);
        if (! host->waitForProcessToFinish (30000))
            return -1;
        output = host->readAllProcessOutput();
        return (int) host->getExitCode();
    }

    bool hostRunning() const { return host != nullptr && host->isRunning(); }
    const juce::String& windowId() const { return window; }

private:
    juce::String display, window, failure;
    std::unique_ptr<juce::ChildProcess> xserver, host;

    // The window ids in what xdotool printed. Its output carries stderr too, and a window that goes
    // away while it searches makes it print an X error, which must not be taken for an id.
    static juce::StringArray windowIds (const juce::String& output)
    {
        juce::StringArray ids;
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.trim().isNotEmpty() && line.trim().containsOnly ("0123456789"))
                ids.add (line.trim());
        return ids;
    }

    juce::StringArray onDisplay (const juce::StringArray& command) const
    {
        juce::StringArray full { "env", "DISPLAY=" + display };
        full.addArray (command);
        return full;
    }
};
}  // namespace Wembrix::Testing

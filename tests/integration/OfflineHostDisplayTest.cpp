// The command-line host's offline work (a render, a snapshot, --info) opens no X display, whatever
// DISPLAY names: a server that comes and goes under it, as another program's virtual display does on
// a shared machine, cannot end it.
#include "support/ChildOutput.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{
// An X server's socket that counts the connections made to it and ends each at once (Xlib then
// gives up on the display, as when a server goes away). It listens on the abstract socket that Xlib
// tries first for ":N", on a display number no X server holds.
class CountingDisplay
{
public:
    // On the first display number from first on (below end) that no X server holds.
    explicit CountingDisplay (int first = 4000 + (int) (::getpid() % 1000), int end = 6000)
    {
        if (::pipe (wake) != 0)
            return;
        for (int n = first; n < end && listener < 0; ++n)
        {
            const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const auto path = "/tmp/.X11-unix/X" + std::to_string (n);
            std::memcpy (address.sun_path + 1, path.data(), path.size());  // sun_path[0] == 0: abstract
            const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + path.size());
            if (fd >= 0 && ::bind (fd, (const sockaddr*) &address, length) == 0 && ::listen (fd, 16) == 0)
            {
                listener = fd;
                name = ":" + juce::String (n);
            }
            else if (fd >= 0)
                ::close (fd);
        }
        if (listener >= 0)
            thread = std::thread ([this] { serve(); });
    }

    ~CountingDisplay()
    {
        if (thread.joinable())
        {
            const char stop = 0;
            [[maybe_unused]] const auto written = ::write (wake[1], &stop, 1);
            thread.join();
        }
        for (const int fd : { listener, wake[0], wake[1] })
            if (fd >= 0)
                ::close (fd);
    }

    bool ok() const { return listener >= 0; }
    const juce::String& display() const { return name; }
    // Connections taken so far. A client that has given up on the display was counted: its
    // connection ends only after the count.
    int connections() const { return count.load(); }

private:
    int listener = -1, wake[2] { -1, -1 };
    juce::String name;
    std::atomic<int> count { 0 };
    std::thread thread;

    void serve()
    {
        for (;;)
        {
            pollfd fds[2] = { { listener, POLLIN, 0 }, { wake[0], POLLIN, 0 } };
            if (::poll (fds, 2, -1) < 0)
                continue;
            if (fds[1].revents != 0)
                return;
            const int client = ::accept (listener, nullptr, nullptr);
            if (client >= 0)
            {
                ++count;
                ::close (client);
            }
        }
    }
};

// Runs a program with DISPLAY set (unset when display is empty); returns its exit code, output gets
// what it printed.
int runOnDisplay (const juce::String& display, juce::StringArray command, juce::String& output)
{
    auto full = display.isEmpty() ? juce::StringArray { "env", "-u", "DISPLAY" }
                                  : juce::StringArray { "env", "DISPLAY=" + display };
    full.addArray (command);
    command = full;
    juce::ChildProcess process;
    if (! process.start (command))
        return -1;
    bool ended = false;
    output = Wembrix::Testing::readToEnd (process, 120000, ended);
    if (! ended)
        return -1;
    return (int) process.getExitCode();
}

// Runs --info, a render and a snapshot with DISPLAY as given (unset when empty) and says what went
// wrong: a run that failed or wrote nothing, or one that connected to the watched display.
juce::StringArray offlineRunFaults (const CountingDisplay& server, const juce::String& display)
{
    juce::StringArray faults;
    const int before = server.connections();
    const juce::TemporaryFile wav (".wav"), png (".png");
    const juce::StringArray runs[] = {
        { HUSH_HOST_TOOL, "--info", HUSH_VST3_BUNDLE },
        { HUSH_HOST_TOOL, HUSH_VST3_BUNDLE, "--out", wav.getFile().getFullPathName(), "--seconds", "0.5" },
        { HUSH_HOST_TOOL, HUSH_VST3_BUNDLE, "--snapshot", png.getFile().getFullPathName(), "--frames", "2" },
    };
    for (const auto& run : runs)
    {
        juce::String output;
        if (const int code = runOnDisplay (display, run, output); code != 0)
            faults.add (run.joinIntoString (" ") + " ended with " + juce::String (code) + ": " + output);
        if (server.connections() != before)
            faults.add (run.joinIntoString (" ") + " connected to " + server.display());
    }
    if (wav.getFile().getSize() == 0 || png.getFile().getSize() == 0)
        faults.add ("a render or a snapshot wrote nothing");
    return faults;
}
}  // namespace

TEST (OfflineHostDisplay, RendersAndSnapshotsConnectToNoXServer)
{
    CountingDisplay server;
    ASSERT_TRUE (server.ok());
    juce::String output;

    // The socket is where an X client looks for the display.
    runOnDisplay (server.display(), { "xdotool", "getmouselocation" }, output);
    ASSERT_GT (server.connections(), 0) << output;
    EXPECT_EQ (offlineRunFaults (server, server.display()).joinIntoString ("\n"), "");
}

// With DISPLAY unset the window library takes ":0". The display is watched in a network namespace of
// the test's own, where ":0"'s abstract socket is free whatever server the machine runs: the thread
// that makes the namespace binds the socket and starts the runs, which inherit the namespace.
TEST (OfflineHostDisplay, WithDisplayUnsetTheRunsConnectToNoXServer)
{
    juce::StringArray failures;
    std::thread watched (
        [&]
        {
            if (::unshare (CLONE_NEWNET) != 0)
            {
                failures.add ("no network namespace: " + juce::String (std::strerror (errno)));
                return;
            }
            CountingDisplay server (0, 1);
            if (! server.ok())
            {
                failures.add ("display :0 cannot be watched");
                return;
            }
            juce::String output;
            // ":0" is where an X client looks; named plainly, it counts.
            runOnDisplay (":0", { "xdotool", "getmouselocation" }, output);
            if (server.connections() == 0)
                failures.add ("xdotool did not reach :0: " + output);
            failures.addArray (offlineRunFaults (server, {}));
        });
    watched.join();
    EXPECT_EQ (failures.joinIntoString ("\n"), "");
}

// The command-line host where its outputs cannot be written whole or its window has no display:
// status 2 with a reason naming the file and the system's cause, nothing left under the asked name,
// and a file that was there before the run kept as it was. A file size limit (which binds root as
// well) makes every write past it fail part way, as a full disk does.
#include "HostRun.h"
#include "PluginHost.h"
#include "WindowSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using Wembrix::Testing::runHost;

namespace
{
// A folder of its own per case, so that whatever the host leaves beside its output shows.
struct Folder
{
    juce::TemporaryFile holder { "" };
    juce::File dir = holder.getFile();

    Folder() { dir.createDirectory(); }
    ~Folder() { dir.deleteRecursively(); }

    // Every file in the folder but the given ones, by name.
    juce::StringArray othersThan (const juce::StringArray& expected) const
    {
        juce::StringArray others;
        for (const auto& entry :
             juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
            if (! expected.contains (entry.getFile().getFileName()))
                others.add (entry.getFile().getFileName());
        return others;
    }
};

// The host under a file size limit of bytes (prlimit sets it and then runs the host in its place).
juce::StringArray limited (juce::int64 bytes, const juce::StringArray& arguments)
{
    juce::StringArray command { "prlimit", "--fsize=" + juce::String (bytes) + ":" + juce::String (bytes), "--",
                                HUSH_HOST_TOOL };
    command.addArray (arguments);
    return command;
}

juce::String run (const juce::StringArray& command, int& status)
{
    juce::ChildProcess process;
    EXPECT_TRUE (process.start (command));
    bool ended = false;
    const auto output = Wembrix::Testing::readToEnd (process, 120000, ended);
    EXPECT_TRUE (ended);
    status = (int) process.getExitCode();
    return output;
}

bool connects (const std::string& path, bool abstract)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
    const bool ok = fd >= 0 && ::connect (fd, (const sockaddr*) &address, length) == 0;
    if (fd >= 0)
        ::close (fd);
    return ok;
}

// A display name no X server answers on this machine.
juce::String absentDisplay()
{
    for (int n = 900 + (int) (::getpid() % 50);; ++n)
    {
        const auto path = "/tmp/.X11-unix/X" + std::to_string (n);
        if (! connects (path, true) && ! connects (path, false) && ! juce::File (path).exists())
            return ":" + juce::String (n);
    }
}
}  // namespace

TEST (HostExitStatus, TwoAndNoCutFileWhenAnOutputCannotBeWrittenWhole)
{
    const juce::TemporaryFile wav (".wav"), tiny (".wav");
    juce::String error;
    ASSERT_TRUE (Wembrix::Tools::writeWav (wav.getFile(), Wembrix::Tools::demoSignal (48000.0, 1.0), 48000.0, error));
    // Short enough that its render fits under the limit, so that the state is what passes it.
    ASSERT_TRUE (
        Wembrix::Tools::writeWav (tiny.getFile(), Wembrix::Tools::demoSignal (48000.0, 0.001), 48000.0, error));
    const juce::String bundle (HUSH_VST3_BUNDLE);

    const struct
    {
        const char* what;
        const char* name;  // the output the limit cuts
        juce::int64 limit;
        std::function<juce::StringArray (const juce::String& path, const juce::String& other)> arguments;
    } cases[] = {
        { "WAV render", "out.wav", 64 * 1024,
          [&] (const juce::String& path, const juce::String&) {
              return juce::StringArray { bundle, "--in", wav.getFile().getFullPathName(), "--out", path };
          } },
        { "PNG snapshot", "shot.png", 64 * 1024,
          [&] (const juce::String& path, const juce::String&) {
              return juce::StringArray { bundle, "--snapshot", path, "--frames", "1" };
          } },
        { "saved state", "saved.state", 1024,
          [&] (const juce::String& path, const juce::String& other)
          {
              return juce::StringArray { bundle,         "--in", tiny.getFile().getFullPathName(), "--out", other,
                                         "--save-state", path };
          } },
    };
    for (const auto& c : cases)
        for (const bool existing : { false, true })
        {
            SCOPED_TRACE (juce::String (c.what) + (existing ? ", over a file that was there" : ", a new file"));
            Folder folder;
            const auto target = folder.dir.getChildFile (c.name), other = folder.dir.getChildFile ("other.wav");
            const juce::String before ("what was there before the run");
            if (existing)
                ASSERT_TRUE (target.replaceWithText (before));
            int status = -1;
            const auto output =
                run (limited (c.limit, c.arguments (target.getFullPathName(), other.getFullPathName())), status);
            EXPECT_EQ (status, 2) << output;
            EXPECT_TRUE (output.contains ("hushwarden-host: cannot write ")) << output;
            EXPECT_TRUE (output.contains (target.getFullPathName() + ": file too large")) << output;
            EXPECT_FALSE (output.contains ("wrote " + target.getFullPathName())) << output;
            if (existing)
                EXPECT_EQ (target.loadFileAsString(), before);
            else
                EXPECT_FALSE (target.exists());
            // Nothing beside it either: no temporary file is left.
            EXPECT_EQ (folder.othersThan ({ c.name, "other.wav" }).joinIntoString (", "), "");
        }
}

TEST (HostExitStatus, TwoAndNoCutFileWhenTheWindowsRecordingCannotBeWrittenWhole)
{
    Wembrix::Testing::WindowSession session;
    ASSERT_TRUE (session.ok()) << "no X server could be started";
    Folder folder;
    const auto in = folder.dir.getChildFile ("in.wav"), out = folder.dir.getChildFile ("out.wav"),
               state = folder.dir.getChildFile ("saved.state");
    juce::String error;
    ASSERT_TRUE (Wembrix::Tools::writeWav (in, Wembrix::Tools::demoSignal (48000.0, 1.0), 48000.0, error));
    const juce::String before ("a recording of an earlier session");
    ASSERT_TRUE (out.replaceWithText (before));

    constexpr juce::int64 limit = 256 * 1024;
    ASSERT_TRUE (
        session.startHost ({ "--window", "--loop", "--in", in.getFullPathName(), "--out", out.getFullPathName(),
                             "--save-state", state.getFullPathName() },
                           { "prlimit", "--fsize=" + juce::String (limit) + ":" + juce::String (limit), "--" }))
        << session.hostFailure();

    // The recording fills its temporary file up to the limit while the host plays on.
    const auto full = [&]
    {
        for (const auto& name : folder.othersThan ({ "in.wav", "out.wav", "saved.state" }))
            if (folder.dir.getChildFile (name).getSize() >= limit)
                return true;
        return false;
    };
    bool reached = false;
    for (const Wembrix::Testing::SafetyNet net; ! (reached = full()) && session.hostRunning() && ! net.over();)
        juce::Thread::sleep (20);
    ASSERT_TRUE (reached) << folder.othersThan ({}).joinIntoString (", ");

    juce::String output;
    EXPECT_EQ (session.quitHost (output), 2) << output;
    EXPECT_TRUE (output.contains ("hushwarden-host: cannot write " + out.getFullPathName() + ": file too large"))
        << output;
    EXPECT_EQ (out.loadFileAsString(), before);
    EXPECT_EQ (folder.othersThan ({ "in.wav", "out.wav", "saved.state" }).joinIntoString (", "), "");
    // The session's state is saved all the same.
    EXPECT_TRUE (output.contains ("wrote " + state.getFullPathName())) << output;
    EXPECT_GT (state.getSize(), 0);
}

TEST (HostExitStatus, TwoWithinSecondsWhenTheWindowHasNoDisplay)
{
    const juce::String bundle (HUSH_VST3_BUNDLE);
    const struct
    {
        juce::StringArray environment;
        juce::String says;
    } cases[] = {
        { { "env", "DISPLAY=" + absentDisplay() }, "cannot open the X display :" },
        { { "env", "-u", "DISPLAY" }, "cannot open the X display: DISPLAY is not set" },
    };
    for (const auto& c : cases)
    {
        auto command = c.environment;
        command.addArray ({ HUSH_HOST_TOOL, bundle, "--window" });
        int status = -1;
        const auto output = run (command, status);
        EXPECT_EQ (status, 2) << command.joinIntoString (" ") << "\n" << output;
        EXPECT_TRUE (output.contains ("hushwarden-host: " + c.says)) << command.joinIntoString (" ") << "\n" << output;
    }
}

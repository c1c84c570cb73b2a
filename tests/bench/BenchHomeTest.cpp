// The bench programs' home folder (bench/BenchHome.h), through the built programs: SIGINT and
// SIGTERM remove it and end the program by the signal, a program that cannot make it runs nothing
// and leaves the user's home as it was, and the removal takes a deep tree without following its
// links out.
#include "BenchHome.h"
#include "presets/PresetFiles.h"
#include "shell/FxRack.h"
#include "support/FolderChain.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;

// A program started with some variables of the environment set, SIGINT and SIGTERM at their
// defaults, its standard output and error read through one pipe.
class Started
{
public:
    Started (const std::string& path, const std::vector<std::string>& args, const Environment& set)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& [name, value] : set)
                replaced = replaced || entry.rfind (name + "=", 0) == 0;
            if (! replaced)
                env.push_back (entry);
        }
        for (const auto& [name, value] : set)
            env.push_back (name + "=" + value);
        std::vector<std::string> arguments { path };
        arguments.insert (arguments.end(), args.begin(), args.end());
        const auto pointers = [] (std::vector<std::string>& texts)
        {
            std::vector<char*> p;
            for (auto& t : texts)
                p.push_back (t.data());
            p.push_back (nullptr);
            return p;
        };
        auto argv = pointers (arguments), envp = pointers (env);

        int ends[2] {};
        EXPECT_EQ (::pipe2 (ends, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, ends[1], 1);
        posix_spawn_file_actions_adddup2 (&actions, ends[1], 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        sigset_t signals, none;
        sigemptyset (&signals);
        sigaddset (&signals, SIGINT);
        sigaddset (&signals, SIGTERM);
        sigemptyset (&none);
        posix_spawnattr_setsigdefault (&attributes, &signals);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        const int started = ::posix_spawn (&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
        EXPECT_EQ (started, 0) << path;
        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);
        ::close (ends[1]);
        output = ends[0];
    }

    ~Started()
    {
        if (pid > 0)
            finish();
    }

    // Collects the program's output until `fd` has something to read (true) or the output ends
    // (false: the program is gone).
    bool waitForData (int fd)
    {
        for (;;)
        {
            pollfd watched[2] = { { fd, POLLIN, 0 }, { output, POLLIN, 0 } };
            if (::poll (watched, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if ((watched[0].revents & POLLIN) != 0)
                return true;
            if ((watched[0].revents & (POLLHUP | POLLERR)) != 0 || (watched[1].revents != 0 && ! readSome()))
                return false;
        }
    }

    // The rest of the output and the wait status.
    int finish()
    {
        while (readSome())
        {
        }
        ::close (output);
        int status = 0;
        while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        pid = -1;
        return status;
    }

    pid_t pid = -1;
    std::string text;

private:
    int output = -1;

    bool readSome()
    {
        char bytes[4096];
        ssize_t n = 0;
        while ((n = ::read (output, bytes, sizeof bytes)) < 0 && errno == EINTR)
        {
        }
        if (n > 0)
            text.append (bytes, (size_t) n);
        return n > 0;
    }
};

std::string describe (int status)
{
    if (WIFSIGNALED (status))
        return "ended by signal " + std::to_string (WTERMSIG (status));
    return "exited with status " + std::to_string (WEXITSTATUS (status));
}

// A folder of the test's own outside its home, removed at the end.
struct Scratch
{
    fs::path path = Wembrix::Testing::makeTemporaryFolder ("hushwarden-bench-home-test-");
    ~Scratch() { Wembrix::Bench::removeTree (path.c_str()); }
};

// The names in `temp`, a home's as "PREFIX*" whatever its random part.
std::vector<std::string> entriesOf (const fs::path& temp, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator (temp))
    {
        const auto name = entry.path().filename().string();
        names.push_back (name.rfind (prefix, 0) == 0 ? prefix + "*" : name);
    }
    return names;
}

// Each program with: a run that blocks, with its home in place, on writing about 1 MB to a file
// in `out` (`fifo` names it), a run that ends at once, and a run that changes what it finds in
// its home (the bench's factory install on an emptied preset root).
struct Program
{
    const char* name;
    const char* path;
    const char* prefix;
    std::vector<std::string> (*blockingRun) (const fs::path& out, Environment& env);
    const char* fifo;
    std::vector<std::string> (*quickRun) (const fs::path& out);
    std::vector<std::string> (*homeRun) (const fs::path& out);
};

const Program programs[] = {
    { "hushwarden_bench", HUSH_BENCH_TOOL, "hushwarden-bench-",
      [] (const fs::path& out, Environment& env)
      {
          env.emplace_back ("HUSH_BENCH_BLOCK_LOG", out.string());
          return std::vector<std::string> { "--benchmark_filter=^engineBlocks/link48k_key/" };
      },
      "engine_link48k_key.csv",
      [] (const fs::path&) { return std::vector<std::string> { "--benchmark_filter=^noSuchBenchmark$" }; },
      [] (const fs::path&) { return std::vector<std::string> { "--benchmark_filter=^BM_InstallOnEmptyRoot/" }; } },
    { "hushwarden_render_set", HUSH_RENDER_SET_TOOL, "hushwarden-renders-",
      [] (const fs::path& out, Environment&) {
          return std::vector<std::string> { "render", out.string(), "0", "1" };
      },
      "000.f32",
      [] (const fs::path& out) {
          return std::vector<std::string> { "render", out.string(), "0", "0" };
      },
      [] (const fs::path& out) {
          return std::vector<std::string> { "render", out.string(), "0", "1" };
      } },
};

TEST (BenchHome, IsRemovedWhenTheProgramEndsByItselfOrBySigintOrSigterm)
{
    for (const auto& program : programs)
        for (const int signal : { 0, SIGINT, SIGTERM })
        {
            SCOPED_TRACE (std::string (program.name) + (signal == 0 ? " ending by itself" : " ending by ")
                          + (signal == 0 ? "" : strsignal (signal)));
            Scratch scratch;
            const auto temp = scratch.path / "tmp", out = scratch.path / "out";
            fs::create_directories (temp);
            fs::create_directories (out);
            Environment env { { "TMPDIR", temp.string() } };
            if (signal == 0)
            {
                Started run (program.path, program.quickRun (out), env);
                const int status = run.finish();
                EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << describe (status) << "\n" << run.text;
                EXPECT_EQ (entriesOf (temp, program.prefix), std::vector<std::string> {});
                continue;
            }
            // The program blocks on the FIFO once it has written what the pipe holds: it is running,
            // in its home, when the signal comes.
            const auto fifo = out / program.fifo;
            ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
            const int reader = ::open (fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE (reader, 0);
            const auto args = program.blockingRun (out, env);
            Started run (program.path, args, env);
            const bool writing = run.waitForData (reader);
            EXPECT_TRUE (writing) << run.text;
            // Its home, holding whatever else it made in TMPDIR.
            EXPECT_EQ (entriesOf (temp, program.prefix),
                       std::vector<std::string> { program.prefix + std::string ("*") });
            ::kill (run.pid, signal);
            const int status = run.finish();
            ::close (reader);
            EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signal) << describe (status) << "\n" << run.text;
            EXPECT_EQ (entriesOf (temp, program.prefix), std::vector<std::string> {});
        }
}

// Paths and sizes of everything below `root`.
using Contents = std::map<std::string, std::uintmax_t>;

Contents contents (const fs::path& root)
{
    Contents found;
    for (const auto& entry : fs::recursive_directory_iterator (root))
        found[entry.path().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return found;
}

// The paths that came, went or changed size between the two, a few of them.
std::string changes (const Contents& before, const Contents& after)
{
    std::vector<std::pair<std::string, std::uintmax_t>> differing;
    std::set_symmetric_difference (before.begin(), before.end(), after.begin(), after.end(),
                                   std::back_inserter (differing));
    std::string text;
    for (size_t i = 0; i < differing.size() && i < 5; ++i)
        text += differing[i].first + "\n";
    return text;
}

TEST (BenchHome, WhenItCannotBeMadeNothingRunsAndTheUserHomeStaysAsItWas)
{
    // The user's own preset, in the root the preset bench empties.
    const auto mine =
        Wembrix::Hushwarden::presetFolder (Wembrix::DSP::FxRack::HUSHWARDEN).getChildFile ("Mine/Vocal.wembrix");
    ASSERT_TRUE (mine.getParentDirectory().createDirectory());
    ASSERT_TRUE (mine.replaceWithText ("{}"));
    const fs::path home = std::getenv ("HOME");

    for (const auto& program : programs)
    {
        SCOPED_TRACE (program.name);
        const auto before = contents (home);
        Scratch scratch;
        // TMPDIR names a file: no folder can be made in it, even by root.
        const auto notAFolder = scratch.path / "file", out = scratch.path / "out";
        juce::File (notAFolder.string()).replaceWithText ("");
        fs::create_directories (out);
        Environment env { { "TMPDIR", notAFolder.string() } };
        Started run (program.path, program.homeRun (out), env);
        const int status = run.finish();
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 3) << describe (status) << "\n" << run.text;
        EXPECT_NE (run.text.find (notAFolder.string() + "/" + program.prefix + "XXXXXX: " + std::strerror (ENOTDIR)),
                   std::string::npos)
            << run.text;
        EXPECT_TRUE (fs::is_empty (out));
        EXPECT_EQ (changes (before, contents (home)), "");
    }
    EXPECT_TRUE (mine.existsAsFile());
}

TEST (BenchHome, RemovalTakesATreeDeeperThanItsDescriptorsAndLeavesWhatItsLinksPointAt)
{
    Scratch scratch;
    const auto home = scratch.path / "home", outside = scratch.path / "outside";
    fs::create_directories (home / "plain" / "inner");
    fs::create_directories (outside / "folder");
    juce::File ((outside / "folder" / "kept.txt").string()).replaceWithText ("kept");
    juce::File ((outside / "kept.txt").string()).replaceWithText ("kept");
    juce::File ((home / "plain" / "inner" / "file.txt").string()).replaceWithText ("gone");
    fs::create_directory_symlink (outside / "folder", home / "folderLink");
    fs::create_directory_symlink (outside / "folder", home / "plain" / "inner" / "folderLink");
    fs::create_symlink (outside / "kept.txt", home / "fileLink");
    fs::create_symlink (home / "nowhere", home / "dangling");
    ASSERT_EQ (::mkfifo ((home / "fifo").c_str(), 0600), 0);
    fs::create_directory (home / "chain");
    // Far deeper than the child below has descriptors (the preset bench leaves chains thousands deep;
    // removing each level costs this machine's file system milliseconds).
    ASSERT_TRUE (Wembrix::Testing::makeFolderChain (juce::File ((home / "chain").string()), 200));

    // In a child with a handful of descriptors: a walk that held one per level would fail there.
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        ::close_range (3, ~0u, 0);
        const rlimit few { 16, 16 };
        ::setrlimit (RLIMIT_NOFILE, &few);
        ::_exit (Wembrix::Bench::removeTree (home.c_str()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << describe (status);
    EXPECT_FALSE (fs::exists (fs::symlink_status (home)));
    EXPECT_TRUE (fs::is_regular_file (outside / "folder" / "kept.txt"));
    EXPECT_TRUE (fs::is_regular_file (outside / "kept.txt"));
}
}  // namespace

// The X display the tests draw on when none is given (a run outside scripts/test): the suite's own
// virtual display, which CTest starts before the tests (support/virtual-display), or, for a test
// binary run by hand, an Xvfb of this process's own. Tests that open windows then work anywhere.
#pragma once

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Wembrix::Testing
{
class TestDisplay
{
public:
    // Sets DISPLAY when it is not set and tests are to run; call before anything opens the display.
    TestDisplay (const char* suiteDisplayFile, bool testsRun)
    {
        if (std::getenv ("DISPLAY") != nullptr || ! testsRun)
            return;
        std::ifstream file (suiteDisplayFile);
        int number = -1;
        if (file >> number && number >= 0 && serving (number))
        {
            use (number);
            return;
        }
        startOwn();
    }

    ~TestDisplay()
    {
        if (server > 0)
        {
            ::kill (server, SIGTERM);
            ::waitpid (server, nullptr, 0);
        }
    }

    TestDisplay (const TestDisplay&) = delete;
    TestDisplay& operator= (const TestDisplay&) = delete;

private:
    static bool serving (int number)
    {
        struct stat info {};
        return ::stat (("/tmp/.X11-unix/X" + std::to_string (number)).c_str(), &info) == 0;
    }

    static void use (int number) { ::setenv ("DISPLAY", (":" + std::to_string (number)).c_str(), 1); }

    // Xvfb picks a free display number and writes it to a pipe once it accepts clients. It must not
    // reset when its last client leaves: a reset drops the interned atoms and closes a client still
    // connecting.
    void startOwn()
    {
        int fds[2];
        if (::pipe2 (fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], 3);
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = { const_cast<char*> ("Xvfb"), const_cast<char*> ("-displayfd"), const_cast<char*> ("3"),
                         const_cast<char*> ("-screen"), const_cast<char*> ("0"), const_cast<char*> ("3000x2000x24"),
                         const_cast<char*> ("-nolisten"), const_cast<char*> ("tcp"),
                         const_cast<char*> ("-noreset"), nullptr };
        pid_t pid = 0;
        const bool started = ::posix_spawnp (&pid, "Xvfb", &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy (&actions);
        ::close (fds[1]);
        std::string number;
        char c = 0;
        while (started && ::read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close (fds[0]);
        if (! started)
            return;
        server = pid;
        if (! number.empty())
            use (std::atoi (number.c_str()));
    }

    pid_t server = 0;
};
}  // namespace Wembrix::Testing

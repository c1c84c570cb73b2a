// The home folder of the bench programs (hushwarden_bench, hushwarden_render_set): a fresh folder
// that HOME and the XDG folders point into for the whole process, so that no switch file, stored
// setting or preset of the user's is read or changed, removed when the process exits and when
// SIGINT or SIGTERM ends it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Wembrix::Bench
{
// Removes the folder at `path` with everything in it, never following a link out of it nor
// entering another file system mounted inside. It holds one folder open at a time and goes back up
// through "..", so a chain of folders thousands deep (the preset bench makes one) needs neither a
// descriptor nor stack per level, and it calls only async-signal-safe functions (getdents64 is the
// bare system call), so that a signal handler may run it. True when the folder is gone.
inline bool removeTree (const char* path)
{
    constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open (path, folderFlags);
    if (fd < 0)
        return errno == ENOENT;
    struct stat top = {};
    ::fstat (fd, &top);
    long depth = 0;
    alignas (struct dirent64) char entries[4096];
    for (;;)
    {
        // A pass over the folder removes what it can and enters the first folder that is not empty.
        // Entries removed while the folder is read may hide others, so passes repeat until one
        // finds the folder empty.
        bool entered = false, removed = false, seen = false;
        ::lseek (fd, 0, SEEK_SET);
        ssize_t bytes = 0;
        while (! entered && (bytes = ::getdents64 (fd, entries, sizeof entries)) > 0)
            for (ssize_t at = 0; at < bytes && ! entered;)
            {
                const auto* entry = reinterpret_cast<const struct dirent64*> (entries + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
                    continue;
                seen = true;
                // A link goes as a link, whatever it points at.
                if (::unlinkat (fd, name, 0) == 0 || ::unlinkat (fd, name, AT_REMOVEDIR) == 0)
                {
                    removed = true;
                    continue;
                }
                const int child = ::openat (fd, name, folderFlags);
                struct stat inside = {};
                if (child >= 0 && ::fstat (child, &inside) == 0 && inside.st_dev == top.st_dev)
                {
                    ::close (fd);
                    fd = child;
                    ++depth;
                    entered = true;
                }
                else if (child >= 0)
                    ::close (child);
                else if (errno == ENOENT)
                    removed = true;  // gone meanwhile (a program started from here removing its own home)
            }
        if (entered || (seen && removed))
            continue;
        // Either the folder is empty, or nothing in it could go: then stop, with the rest in place.
        if (seen || depth == 0)
            break;
        // Empty: back up; the parent's next pass removes it.
        const int up = ::openat (fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close (fd);
        fd = up;
        if (fd < 0)
            return false;
        --depth;
    }
    ::close (fd);
    return ::rmdir (path) == 0;
}

namespace HomeDetail
{
// The home's path: written before the exit and signal cleanups are installed, read by them.
inline char path[4096] {};
// Taken by whichever cleanup comes first, so that the tree is walked once: a signal arriving
// during the exit's cleanup, or during another thread's signal cleanup, leaves the ending to it.
inline std::atomic_flag removing = ATOMIC_FLAG_INIT;

inline void removeAtExit()
{
    if (! removing.test_and_set())
        removeTree (path);
}

// SA_RESETHAND has made the signal's action the default again: raised once more, the signal ends
// the process as it would have without the handler, once the handler returns (it is blocked until
// then), so the parent sees the usual status.
inline void removeOnSignal (int signal)
{
    if (removing.test_and_set())
        return;
    removeTree (path);
    ::raise (signal);
}
}  // namespace HomeDetail

// Makes the folder PREFIX followed by six random characters in $TMPDIR (/tmp when unset or empty)
// and points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR into it for the whole process (so that
// temporary files go with it, too); the folder is removed at exit and on SIGINT and SIGTERM. Call
// it once, at the start of main. When the folder cannot be made, says so on standard error and
// returns false: the program must stop then, since whatever it ran would read and write the
// user's own files.
//
// The cleanup on a signal runs in a handler rather than in a thread waiting in sigwait: such a
// thread needs the signals blocked in every other thread, so it must start before any of them
// (JUCE's, the benchmarks'), and the blocked signals would pass to every program started from
// here (the render tool starts copies of itself), whereas a handler covers every thread whenever
// it is installed and is undone by exec. A signal that the program's starter set to be ignored
// (nohup, a background job) stays ignored.
inline bool enterTemporaryHome (const char* program, const char* prefix)
{
    const char* temp = std::getenv ("TMPDIR");
    const std::string pattern = std::string (temp != nullptr && *temp != 0 ? temp : "/tmp") + "/" + prefix + "XXXXXX";
    std::string name = pattern;
    char* made = ::mkdtemp (name.data());
    // Absolute, so that the program's working folder does not matter.
    char* real = made != nullptr ? ::realpath (made, nullptr) : nullptr;
    if (real != nullptr && std::strlen (real) >= sizeof (HomeDetail::path))
    {
        std::free (real);
        real = nullptr;
        errno = ENAMETOOLONG;
    }
    if (real == nullptr)
    {
        const int cause = errno;
        if (made != nullptr)
            ::rmdir (made);
        const char* home = std::getenv ("HOME");
        std::fprintf (stderr,
                      "%s: cannot make its temporary home folder %s: %s\n"
                      "%s: stopped before running anything, so as not to run in the real home %s\n",
                      program, pattern.c_str(), std::strerror (cause), program, home != nullptr ? home : "(unset)");
        return false;
    }
    std::strcpy (HomeDetail::path, real);
    std::free (real);
    const std::string home = HomeDetail::path;
    ::setenv ("HOME", home.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::mkdir ((home + "/tmp").c_str(), 0700);
    ::setenv ("TMPDIR", (home + "/tmp").c_str(), 1);
    std::atexit (HomeDetail::removeAtExit);
    for (const int signal : { SIGINT, SIGTERM })
    {
        struct sigaction current = {};
        if (::sigaction (signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = HomeDetail::removeOnSignal;
        sigemptyset (&action.sa_mask);
        sigaddset (&action.sa_mask, SIGINT);
        sigaddset (&action.sa_mask, SIGTERM);
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        ::sigaction (signal, &action, nullptr);
    }
    return true;
}

// The folder enterTemporaryHome made; empty before.
inline const char* temporaryHome() { return HomeDetail::path; }
}  // namespace Wembrix::Bench

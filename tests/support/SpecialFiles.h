// Files that are not regular files, for the tests of every local file reader: a FIFO that nobody
// ever writes to, a link to /dev/zero (a device that reports size 0 and never ends) and a folder;
// and a guard that proves a reader returns at all with a FIFO in its way.
#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#if ! defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Wembrix::Testing
{
enum class SpecialFile
{
    fifo,
    zeroDeviceLink,
    folder,
};

#if defined(_WIN32)
// Windows' file system has neither FIFOs nor /dev/zero.
inline constexpr SpecialFile specialFiles[] = { SpecialFile::folder };
#else
inline constexpr SpecialFile specialFiles[] = { SpecialFile::fifo, SpecialFile::zeroDeviceLink, SpecialFile::folder };
#endif

inline const char* nameOf (SpecialFile kind)
{
    switch (kind)
    {
        case SpecialFile::fifo: return "a FIFO";
        case SpecialFile::zeroDeviceLink: return "a link to /dev/zero";
        case SpecialFile::folder: return "a folder";
    }
    return "?";
}

// Puts the special file where the file would be, in place of whatever was there.
inline void makeSpecialFile (const juce::File& file, SpecialFile kind)
{
    file.deleteRecursively();
    file.getParentDirectory().createDirectory();
    const auto* path = file.getFullPathName().toRawUTF8();
    switch (kind)
    {
#if defined(_WIN32)
        case SpecialFile::fifo:
        case SpecialFile::zeroDeviceLink: FAIL() << "no " << nameOf (kind) << " on Windows: " << path; break;
#else
        case SpecialFile::fifo: ASSERT_EQ (::mkfifo (path, 0600), 0) << path; break;
        case SpecialFile::zeroDeviceLink: ASSERT_EQ (::symlink ("/dev/zero", path), 0) << path; break;
#endif
        case SpecialFile::folder: ASSERT_TRUE (file.createDirectory().wasOk()) << path; break;
    }
}

// Runs the action on this thread and answers whether it returned on its own. Code that blocks on
// one of the FIFOs never would; so that the test fails instead of hanging, a watchdog waits a
// generous while (no measure of speed: correct code is done long before) and then keeps opening
// and closing each FIFO's two ends, which ends a blocked open, read or write, until the action has
// returned. A write released that way may meet a closed FIFO: SIGPIPE is ignored meanwhile.
inline bool returnsUnaided (const std::vector<juce::File>& fifos, const std::function<void()>& action)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false, helped = false;
    std::thread watchdog (
        [&]
        {
            std::unique_lock lock (mutex);
            if (ended.wait_for (lock, std::chrono::minutes (2), [&] { return done; }))
                return;
            helped = true;
#if ! defined(_WIN32)
            const auto oldHandler = std::signal (SIGPIPE, SIG_IGN);
            while (! done)
            {
                lock.unlock();
                for (const auto& fifo : fifos)
                {
                    const auto* path = fifo.getFullPathName().toRawUTF8();
                    const int reading = ::open (path, O_RDONLY | O_NONBLOCK);
                    if (const int writing = ::open (path, O_WRONLY | O_NONBLOCK); writing >= 0)
                        ::close (writing);
                    if (reading >= 0)
                        ::close (reading);
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
                lock.lock();
            }
            std::signal (SIGPIPE, oldHandler);
#endif
        });
    action();
    {
        const std::lock_guard lock (mutex);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    return ! helped;
}
}  // namespace Wembrix::Testing

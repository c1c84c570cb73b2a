// The file calls on POSIX systems: descriptors opened without blocking, checked with fstat.
#include "platform/FileCalls.h"

#ifndef _WIN32
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Wembrix::Platform::FileCalls
{
namespace
{
const char* pathOf (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }

int fdOf (Handle handle) { return (int) handle; }

bool isRegular (int fd)
{
    struct stat info = {};
    return ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);
}

// O_NONBLOCK keeps the open itself from waiting for a FIFO's other end or a device; the mode is
// checked on the descriptor, so nothing can swap the file between the check and the use.
Handle openChecked (const juce::File& file, int flags, OpenFailure& failure)
{
    int fd;
    do
        fd = ::open (pathOf (file), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        failure = errno == ENOENT || errno == ENOTDIR                  ? OpenFailure::missing
            : errno == EISDIR || errno == ENXIO || errno == EOPNOTSUPP ? OpenFailure::notRegular
                                                                       : OpenFailure::denied;
        return noHandle;
    }
    if (! isRegular (fd))
    {
        ::close (fd);
        failure = OpenFailure::notRegular;
        return noHandle;
    }
    // A regular file never blocks; reads and writes go on in the ordinary way.
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    failure = OpenFailure::none;
    return fd;
}
}  // namespace

Handle openRegularForReading (const juce::File& file, OpenFailure& failure)
{
    return openChecked (file, O_RDONLY, failure);
}

Handle createNew (const juce::File& file, bool& existed)
{
    int fd;
    do
        fd = ::open (pathOf (file), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    existed = fd < 0 && errno == EEXIST;
    return fd < 0 ? noHandle : fd;
}

Handle openRegularForAppend (const juce::File& file)
{
    OpenFailure failure;
    return openChecked (file, O_WRONLY | O_CREAT | O_APPEND, failure);
}

std::int64_t readSome (Handle handle, void* data, size_t size)
{
    ssize_t n;
    do
        n = ::read (fdOf (handle), data, size);
    while (n < 0 && errno == EINTR);
    return n;
}

std::int64_t writeSome (Handle handle, const void* data, size_t size)
{
    ssize_t n;
    do
        n = ::write (fdOf (handle), data, size);
    while (n < 0 && errno == EINTR);
    return n;
}

std::int64_t sizeOf (Handle handle)
{
    struct stat info = {};
    return ::fstat (fdOf (handle), &info) == 0 ? (std::int64_t) info.st_size : -1;
}

bool seekTo (Handle handle, std::int64_t offset)
{
    return ::lseek (fdOf (handle), (off_t) offset, SEEK_SET) == (off_t) offset;
}

bool truncateTo (Handle handle, std::int64_t size) { return ::ftruncate (fdOf (handle), (off_t) size) == 0; }

bool flushToDisk (Handle handle)
{
#if defined(__APPLE__)
    return ::fsync (fdOf (handle)) == 0;
#else
    return ::fdatasync (fdOf (handle)) == 0;
#endif
}

// A close that fails (EINTR included) may have lost data: it counts as a failure either way.
bool close (Handle handle) { return ::close (fdOf (handle)) == 0; }

bool replaceByRename (const juce::File& from, const juce::File& to)
{
    return std::rename (pathOf (from), pathOf (to)) == 0;
}

bool removeFile (const juce::File& file) { return ::unlink (pathOf (file)) == 0; }

juce::String lastProblem()
{
    const int error = errno;
    char text[256] {};
    // The GNU strerror_r may hand back a text of its own instead of filling the buffer.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    const juce::String phrase (::strerror_r (error, text, sizeof (text)));
#else
    const juce::String phrase (::strerror_r (error, text, sizeof (text)) == 0 ? juce::String (text)
                                                                              : "error " + juce::String (error));
#endif
    return phrase.substring (0, 1).toLowerCase() + phrase.substring (1);
}
}  // namespace Wembrix::Platform::FileCalls
#endif

// A chain of folders named "d" thousands deep, made and removed one level at a time through
// descriptors, so that no path used grows past the system's limit however deep the chain goes.
#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Wembrix::Testing
{
// Through paths thousands of characters long, every call would cost the kernel a walk down the
// whole chain; a descriptor per level keeps each step one lookup.
inline bool makeFolderChain (const juce::File& parent, int depth)
{
    int fd = ::open (parent.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < depth && fd >= 0; ++i)
    {
        ::mkdirat (fd, "d", 0755);
        const int child = ::openat (fd, "d", O_RDONLY | O_DIRECTORY);
        ::close (fd);
        fd = child;
    }
    return fd >= 0 && ::close (fd) == 0;
}

// Down to the chain's end, then up through "..", one level at a time, with one folder open at
// any time.
inline void removeFolderChain (const juce::File& parent)
{
    int fd = ::open (parent.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    int depth = 0;
    for (int child; fd >= 0 && (child = ::openat (fd, "d", O_RDONLY | O_DIRECTORY)) >= 0; ++depth)
    {
        ::close (fd);
        fd = child;
    }
    for (; fd >= 0 && depth > 0; --depth)
    {
        const int up = ::openat (fd, "..", O_RDONLY | O_DIRECTORY);
        ::close (fd);
        fd = up;
        if (fd >= 0)
            ::unlinkat (fd, "d", AT_REMOVEDIR);
    }
    if (fd >= 0)
        ::close (fd);
}
}  // namespace Wembrix::Testing

// The few operating-system file calls that the local file reader, writer and trash are built on:
// POSIX descriptors or Windows handles behind one small set of functions.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace Wembrix::Platform::FileCalls
{
using Handle = std::intptr_t;
inline constexpr Handle noHandle = -1;

enum class OpenFailure
{
    none,
    missing,  // nothing there (or a link that leads nowhere)
    notRegular,  // a folder, FIFO, device or socket
    denied,  // there, but it could not be opened
};

// Opens an existing file for reading without waiting for anything (a FIFO's writer, a device) and
// keeps it open only when it is a regular file (or a link to one).
Handle openRegularForReading (const juce::File& file, OpenFailure& failure);

// Creates a file that must not exist yet, for writing; noHandle with existed set when something
// already has the name.
Handle createNew (const juce::File& file, bool& existed);

// Opens a regular file for appending, creating it when missing; never waits on a FIFO.
Handle openRegularForAppend (const juce::File& file);

// The bytes moved (0 at the end of a file), or -1 on an error; interrupted calls are retried.
std::int64_t readSome (Handle handle, void* data, size_t size);
std::int64_t writeSome (Handle handle, const void* data, size_t size);

// The open file's size in bytes, or -1.
std::int64_t sizeOf (Handle handle);
// Moves the position of the next write to offset bytes from the file's start.
bool seekTo (Handle handle, std::int64_t offset);
bool truncateTo (Handle handle, std::int64_t size);
// Hands the written bytes to the disk and reports what the file system says of them.
bool flushToDisk (Handle handle);
bool close (Handle handle);

// Renames from over to, replacing a file that is there, in one step.
bool replaceByRename (const juce::File& from, const juce::File& to);
bool removeFile (const juce::File& file);

// What the system said of this thread's last failed call, as a short lower-case phrase ("no space
// left on device"); read it right after the failure, before any other call.
juce::String lastProblem();
}  // namespace Wembrix::Platform::FileCalls

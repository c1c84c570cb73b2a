// The one reader of the program's local files (switch files, consent and sent lists, crash
// reports, preset, notes and stamp files, the command-line host's state): it never waits on a FIFO
// or a device, reads regular files only, and never reads past its cap whatever size the file
// system reports.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Wembrix::Platform
{
enum class LocalRead
{
    ok,
    missing,  // no such file
    notRegular,  // a folder, FIFO, device or socket: never opened for reading
    unreadable,  // there, but opening or reading it failed
    tooLarge,  // more than the cap: the bytes hold the first cap of them
};

struct LocalFileBytes
{
    LocalRead status = LocalRead::missing;
    juce::MemoryBlock bytes;

    bool ok() const noexcept { return status == LocalRead::ok; }
};

// Reads a regular file whole when it holds at most cap bytes. Reading stops one byte past the cap,
// so a file that grows, or one whose size the file system gives as 0, costs at most cap + 1 bytes.
LocalFileBytes readLocalFile (const juce::File& file, size_t cap);

// One short lower-case sentence for a failed read ("not a regular file"); empty for ok.
juce::String localReadProblem (LocalRead status);
}  // namespace Wembrix::Platform

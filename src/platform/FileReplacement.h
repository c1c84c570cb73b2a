// A file written piece by piece (as a stream that can seek back, as a WAV header needs) beside its
// place, and moved into that place only once every write, the flush to disk and the close have
// succeeded: a failure anywhere leaves the file that was there, or none, and says why.
#pragma once

#include "platform/FileCalls.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace Wembrix::Platform
{
class FileReplacement
{
public:
    // Opens a hidden temporary file in the target's folder; problem() tells why when it cannot. A
    // target that is there and is no regular file (a folder, a FIFO, a device) is refused.
    explicit FileReplacement (const juce::File& target);
    // Removes the temporary file unless finish() moved it into place.
    ~FileReplacement();
    FileReplacement (const FileReplacement&) = delete;
    FileReplacement& operator= (const FileReplacement&) = delete;

    // A stream that writes through this object, for writers that own and delete their stream (JUCE's
    // audio format writers). It must be deleted before this object; its failures stay here.
    std::unique_ptr<juce::OutputStream> createStream();

    // Each false once anything has failed: the first failure is kept in problem().
    bool write (const void* data, size_t size);
    bool setPosition (juce::int64 position);
    juce::int64 getPosition() const noexcept { return position; }

    bool failed() const noexcept { return problem().isNotEmpty(); }
    // The first failure's cause as a short lower-case phrase ("no space left on device"); empty while
    // all is well.
    const juce::String& problem() const noexcept { return firstProblem; }

    // Hands what was written to the disk, closes the file and renames it over the target. False on
    // any failure so far or now: then nothing is left beside the target, which stays as it was.
    bool finish();

    const juce::File& target() const noexcept { return destination; }

private:
    const juce::File destination;
    juce::File temporary;
    FileCalls::Handle handle = FileCalls::noHandle;
    std::vector<char> pending;  // written but not yet handed to the file system
    juce::int64 pendingStart = 0;  // the file position of pending's first byte
    juce::int64 position = 0;
    juce::String firstProblem;
    bool finished = false;

    bool flushPending();
    void fail (const juce::String& cause);
    void discard();
};
}  // namespace Wembrix::Platform

// A file written beside its place through checked calls and renamed into place when complete.
#include "platform/FileReplacement.h"

#include "platform/CheckedWrite.h"

namespace Wembrix::Platform
{
namespace
{
// Writes are gathered into pieces of this size: the writers above hand over a few bytes at a time.
constexpr size_t pieceBytes = (size_t) 1 << 16;

// Forwards every call to the `FileReplacement` it refers to. `flush` does nothing because bytes
// reach the disk only in `finish`.
class ReplacementStream final : public juce::OutputStream
{
public:
    explicit ReplacementStream (FileReplacement& f) : file (f) {}

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override { return file.setPosition (newPosition); }
    juce::int64 getPosition() override { return file.getPosition(); }
    bool write (const void* data, size_t size) override { return file.write (data, size); }

private:
    FileReplacement& file;
};
}  // namespace

FileReplacement::FileReplacement (const juce::File& target) : destination (target)
{
    // Only a regular file is replaced: renaming over a device or a FIFO's name would take it away.
    auto failure = FileCalls::OpenFailure::none;
    // An existing regular file is opened only to learn its kind and closed at once; a missing or
    // denied target does not stop the write.
    const auto existing = FileCalls::openRegularForReading (target, failure);
    if (existing != FileCalls::noHandle)
        FileCalls::close (existing);
    else if (failure == FileCalls::OpenFailure::notRegular)
    {
        fail ("not a regular file");
        return;
    }

    juce::String cause;
    handle = createTemporaryBeside (target, temporary, &cause);
    if (handle == FileCalls::noHandle)
    {
        fail (cause);
        // `createTemporaryBeside` leaves the last name it tried in temporary, which may belong to
        // another writer; clearing it keeps `discard` from removing that file.
        temporary = juce::File();
        return;
    }
    pending.reserve (pieceBytes);
}

FileReplacement::~FileReplacement()
{
    if (! finished)
        discard();
}

std::unique_ptr<juce::OutputStream> FileReplacement::createStream()
{
    return std::make_unique<ReplacementStream> (*this);
}

void FileReplacement::fail (const juce::String& cause)
{
    // An empty cause becomes a generic phrase, because `failed()` is true only while the kept
    // problem is non-empty.
    if (firstProblem.isEmpty())
        firstProblem = cause.isNotEmpty() ? cause : juce::String ("the write failed");
}

bool FileReplacement::flushPending()
{
    if (pending.empty() || failed())
        return ! failed();
    juce::String cause;
    if (! writeAll (handle, pending.data(), pending.size(), &cause))
        fail (cause);
    // `pendingStart` moves past the bytes even after a failed write; every later call then stops
    // on `failed()`.
    pendingStart += (juce::int64) pending.size();
    pending.clear();
    return ! failed();
}

bool FileReplacement::write (const void* data, size_t size)
{
    if (failed())
        return false;
    // With pieces of 65536 bytes: 60000 pending plus a 10000-byte write flushes the 60000 first
    // and buffers the 10000; a 70000-byte write bypasses the buffer after that flush.
    if (pending.size() + size > pieceBytes && ! flushPending())
        return false;
    if (size >= pieceBytes)
    {
        juce::String cause;
        if (! writeAll (handle, data, size, &cause))
        {
            fail (cause);
            return false;
        }
        pendingStart += (juce::int64) size;
    }
    else
    {
        const auto* bytes = static_cast<const char*> (data);
        pending.insert (pending.end(), bytes, bytes + size);
    }
    position += (juce::int64) size;
    return true;
}

bool FileReplacement::setPosition (juce::int64 newPosition)
{
    if (newPosition == position)
        return ! failed();
    // Buffered bytes are written before the seek so they land at their own offsets, not at the new
    // position.
    if (! flushPending())
        return false;
    if (newPosition < 0 || ! FileCalls::seekTo (handle, newPosition))
    {
        fail (newPosition < 0 ? juce::String ("a position before the start") : FileCalls::lastProblem());
        return false;
    }
    position = pendingStart = newPosition;
    return true;
}

bool FileReplacement::finish()
{
    if (finished)
        return ! failed();
    // The flush to disk is tried only when the buffer was written, but the handle is always closed
    // below, so `discard` never has to close it.
    if (flushPending() && ! FileCalls::flushToDisk (handle))
        fail (FileCalls::lastProblem());
    if (handle != FileCalls::noHandle)
    {
        const bool closed = FileCalls::close (handle);
        handle = FileCalls::noHandle;
        if (! closed)
            fail (FileCalls::lastProblem());
    }
    // The rename is the one step that touches the target, and it runs only when nothing has
    // failed.
    if (! failed() && ! FileCalls::replaceByRename (temporary, destination))
        fail (FileCalls::lastProblem());
    if (failed())
    {
        discard();
        return false;
    }
    // Marked finished so the destructor does not call `discard`; a second `finish` returns the
    // same result.
    finished = true;
    return true;
}

void FileReplacement::discard()
{
    if (handle != FileCalls::noHandle)
        FileCalls::close (handle);
    handle = FileCalls::noHandle;
    if (temporary != juce::File())
        FileCalls::removeFile (temporary);
    temporary = juce::File();
}
}  // namespace Wembrix::Platform

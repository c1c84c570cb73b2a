// Checked whole-file replacement and appends through the file calls.
#include "platform/LocalFileWrite.h"

#include "platform/CheckedWrite.h"

#include <algorithm>

namespace Wembrix::Platform
{
namespace
{
// Bytes this thread may still write before its writes fail; negative: no limit (tests only).
thread_local std::int64_t writeBudget = -1;

// Keeps the first failure's cause: later calls (the clean-up's among them) may change the system's.
void note (juce::String* problem, const juce::String& cause)
{
    if (problem != nullptr && problem->isEmpty())
        *problem = cause;
}

// Writes the bytes to a file just created, hands them to the disk when asked and closes it; on
// failure the file is removed.
bool fillNewFile (FileCalls::Handle handle, const juce::File& file, const void* data, size_t size, bool toDisk,
                  juce::String* problem)
{
    bool ok = writeAll (handle, data, size, problem);
    if (ok && toDisk && ! FileCalls::flushToDisk (handle))
    {
        note (problem, FileCalls::lastProblem());
        ok = false;
    }
    if (! FileCalls::close (handle))
    {
        note (problem, FileCalls::lastProblem());
        ok = false;
    }
    if (! ok)
        FileCalls::removeFile (file);
    return ok;
}
}  // namespace

// Writes every byte or fails: a short write is retried with the rest, and one that moves nothing
// is the file system's refusal.
bool writeAll (FileCalls::Handle handle, const void* data, size_t size, juce::String* problem)
{
    const auto* p = static_cast<const char*> (data);
    while (size > 0)
    {
        auto step = size;
        if (writeBudget >= 0)
            step = std::min (step, (size_t) writeBudget);
        if (step == 0)
        {
            note (problem, "no space left on device");
            return false;
        }
        const auto n = FileCalls::writeSome (handle, p, step);
        if (n <= 0)
        {
            note (problem, n < 0 ? FileCalls::lastProblem() : juce::String ("the file system took no bytes"));
            return false;
        }
        if (writeBudget >= 0)
            writeBudget -= n;
        p += n;
        size -= (size_t) n;
    }
    return true;
}

FileCalls::Handle createTemporaryBeside (const juce::File& target, juce::File& temporary, juce::String* problem)
{
    // A name another writer holds is tried again under a new one.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        temporary =
            target.getSiblingFile ("." + target.getFileName() + "."
                                   + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".part");
        bool existed = false;
        const auto handle = FileCalls::createNew (temporary, existed);
        if (handle != FileCalls::noHandle)
            return handle;
        if (! existed)
        {
            note (problem, FileCalls::lastProblem());
            return FileCalls::noHandle;
        }
    }
    note (problem, "no temporary file could be made beside it");
    return FileCalls::noHandle;
}

bool createFileWith (const juce::File& file, const void* data, size_t size, bool& existed)
{
    const auto handle = FileCalls::createNew (file, existed);
    return handle != FileCalls::noHandle && fillNewFile (handle, file, data, size, true, nullptr);
}

bool replaceFileWith (const juce::File& file, const void* data, size_t size)
{
    juce::String ignored;
    return replaceFileWith (file, data, size, ignored);
}

bool replaceFileWith (const juce::File& file, const void* data, size_t size, juce::String& problem)
{
    // The bytes reach the disk before they take the place of a file that holds data; a new file
    // that a crash leaves empty costs nothing the next write cannot mend, so it is not waited for.
    problem.clear();
    const bool replacing = file.exists();
    juce::File temporary;
    const auto handle = createTemporaryBeside (file, temporary, &problem);
    if (handle == FileCalls::noHandle || ! fillNewFile (handle, temporary, data, size, replacing, &problem))
        return false;
    if (FileCalls::replaceByRename (temporary, file))
        return true;
    problem = FileCalls::lastProblem();
    FileCalls::removeFile (temporary);
    return false;
}

bool replaceFileWithText (const juce::File& file, const juce::String& text)
{
    return replaceFileWith (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool appendToFile (const juce::File& file, const void* data, size_t size)
{
    const auto handle = FileCalls::openRegularForAppend (file);
    if (handle == FileCalls::noHandle)
        return false;
    const auto start = FileCalls::sizeOf (handle);
    bool ok = start >= 0 && writeAll (handle, data, size);
    if (! ok && start >= 0)
        FileCalls::truncateTo (handle, start);
    ok = FileCalls::close (handle) && ok;
    return ok;
}

ScopedWriteLimit::ScopedWriteLimit (std::int64_t bytes) : previous (writeBudget) { writeBudget = bytes; }

ScopedWriteLimit::~ScopedWriteLimit() { writeBudget = previous; }
}  // namespace Wembrix::Platform

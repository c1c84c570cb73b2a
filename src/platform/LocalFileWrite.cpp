// Checked whole-file replacement and appends through the file calls.
#include "platform/LocalFileWrite.h"

#include "platform/FileCalls.h"

#include <algorithm>

namespace Wembrix::Platform
{
namespace
{
// Bytes this thread may still write before its writes fail; negative: no limit (tests only).
thread_local std::int64_t writeBudget = -1;

// Writes every byte or fails: a short write is retried with the rest, and one that moves nothing
// is the file system's refusal.
bool writeAll (FileCalls::Handle handle, const void* data, size_t size)
{
    const auto* p = static_cast<const char*> (data);
    while (size > 0)
    {
        auto step = size;
        if (writeBudget >= 0)
            step = std::min (step, (size_t) writeBudget);
        const auto n = step > 0 ? FileCalls::writeSome (handle, p, step) : -1;
        if (n <= 0)
            return false;
        if (writeBudget >= 0)
            writeBudget -= n;
        p += n;
        size -= (size_t) n;
    }
    return true;
}

// A new file with the bytes, or nothing left behind.
bool writeNewFile (const juce::File& file, const void* data, size_t size, bool toDisk, bool& existed)
{
    const auto handle = FileCalls::createNew (file, existed);
    if (handle == FileCalls::noHandle)
        return false;
    bool ok = writeAll (handle, data, size) && (! toDisk || FileCalls::flushToDisk (handle));
    ok = FileCalls::close (handle) && ok;
    if (! ok)
        FileCalls::removeFile (file);
    return ok;
}

juce::File temporarySibling (const juce::File& file)
{
    return file.getSiblingFile ("." + file.getFileName() + "."
                                + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".part");
}
}  // namespace

bool createFileWith (const juce::File& file, const void* data, size_t size, bool& existed)
{
    return writeNewFile (file, data, size, true, existed);
}

bool replaceFileWith (const juce::File& file, const void* data, size_t size)
{
    // The bytes reach the disk before they take the place of a file that holds data; a new file
    // that a crash leaves empty costs nothing the next write cannot mend, so it is not waited for.
    const bool replacing = file.exists();
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto temporary = temporarySibling (file);
        bool existed = false;
        if (writeNewFile (temporary, data, size, replacing, existed))
        {
            if (FileCalls::replaceByRename (temporary, file))
                return true;
            FileCalls::removeFile (temporary);
            return false;
        }
        if (! existed)
            return false;
    }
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

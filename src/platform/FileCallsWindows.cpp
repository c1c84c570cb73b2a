// The file calls on Windows: handles of disk files only (GetFileType), read and written in checked
// steps.
#include "platform/FileCalls.h"

#ifdef _WIN32
#include <windows.h>

namespace Wembrix::Platform::FileCalls
{
namespace
{
// Converts a stored handle back to the Windows type; `toHandle` below maps `INVALID_HANDLE_VALUE`
// to `noHandle`, so callers test every failure against the one value on both platforms.
HANDLE handleOf (Handle handle) { return reinterpret_cast<HANDLE> (handle); }

Handle toHandle (HANDLE h) { return h == INVALID_HANDLE_VALUE ? noHandle : reinterpret_cast<Handle> (h); }

// `ERROR_INVALID_NAME` counts as missing, busy or bad pipes as not regular. Every other code,
// sharing violations included, is reported as denied.
OpenFailure failureOf (DWORD error)
{
    switch (error)
    {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME: return OpenFailure::missing;
        case ERROR_PIPE_BUSY:
        case ERROR_BAD_PIPE: return OpenFailure::notRegular;
        default: return OpenFailure::denied;
    }
}

// A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS; a pipe or a device opens but is
// not a disk file.
Handle openChecked (const juce::File& file, DWORD access, DWORD disposition, OpenFailure& failure)
{
    const auto h = CreateFileW (file.getFullPathName().toWideCharPointer(), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        const auto error = GetLastError();
        // `isDirectory` is asked only after an access-denied failure, so a folder reads as not
        // regular while a file the user may not open stays denied.
        failure = error == ERROR_ACCESS_DENIED && file.isDirectory() ? OpenFailure::notRegular : failureOf (error);
        return noHandle;
    }
    // Pipes, consoles and character devices open without error but are not `FILE_TYPE_DISK`. Their
    // handle is closed here, so nothing leaks when they are refused.
    if (GetFileType (h) != FILE_TYPE_DISK)
    {
        CloseHandle (h);
        failure = OpenFailure::notRegular;
        return noHandle;
    }
    failure = OpenFailure::none;
    return toHandle (h);
}
}  // namespace

Handle openRegularForReading (const juce::File& file, OpenFailure& failure)
{
    return openChecked (file, GENERIC_READ, OPEN_EXISTING, failure);
}

Handle createNew (const juce::File& file, bool& existed)
{
    // `CREATE_NEW` fails whenever the name exists, and `GetLastError` is read at once, before any
    // other call can change it. Other handles may only read the file while this one is open.
    const auto h = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const auto error = GetLastError();
    existed = h == INVALID_HANDLE_VALUE && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
    return toHandle (h);
}

Handle openRegularForAppend (const juce::File& file)
{
    OpenFailure failure;
    // `OPEN_ALWAYS` creates a missing file. The pointer is moved to the end once, here, so writes
    // land after the bytes that were there; if that move fails the handle is closed and `noHandle`
    // returned.
    const auto handle = openChecked (file, GENERIC_WRITE, OPEN_ALWAYS, failure);
    LARGE_INTEGER end {};
    if (handle != noHandle && ! SetFilePointerEx (handleOf (handle), end, nullptr, FILE_END))
    {
        CloseHandle (handleOf (handle));
        return noHandle;
    }
    return handle;
}

std::int64_t readSome (Handle handle, void* data, size_t size)
{
    DWORD done = 0;
    // Each call moves at most 1 << 30 bytes so the count fits a `DWORD`; a 3 GiB request moves
    // 1073741824 bytes, and the caller loops for the rest.
    const auto n = (DWORD) (size < (size_t) (1u << 30) ? size : (size_t) (1u << 30));
    if (! ReadFile (handleOf (handle), data, n, &done, nullptr))
        return -1;
    return (std::int64_t) done;
}

std::int64_t writeSome (Handle handle, const void* data, size_t size)
{
    DWORD done = 0;
    const auto n = (DWORD) (size < (size_t) (1u << 30) ? size : (size_t) (1u << 30));
    if (! WriteFile (handleOf (handle), data, n, &done, nullptr))
        return -1;
    return (std::int64_t) done;
}

std::int64_t sizeOf (Handle handle)
{
    LARGE_INTEGER size {};
    return GetFileSizeEx (handleOf (handle), &size) ? (std::int64_t) size.QuadPart : -1;
}

bool seekTo (Handle handle, std::int64_t offset)
{
    LARGE_INTEGER position {};
    position.QuadPart = offset;
    // True whenever the pointer could be set; the resulting position is not compared with offset.
    return SetFilePointerEx (handleOf (handle), position, nullptr, FILE_BEGIN) != 0;
}

bool truncateTo (Handle handle, std::int64_t size)
{
    LARGE_INTEGER position {};
    position.QuadPart = size;
    // `SetEndOfFile` cuts at the file pointer, so the pointer is moved to size first and stays
    // there afterwards.
    return SetFilePointerEx (handleOf (handle), position, nullptr, FILE_BEGIN) && SetEndOfFile (handleOf (handle));
}

bool flushToDisk (Handle handle) { return FlushFileBuffers (handleOf (handle)) != 0; }

bool close (Handle handle) { return CloseHandle (handleOf (handle)) != 0; }

bool replaceByRename (const juce::File& from, const juce::File& to)
{
    // `MOVEFILE_WRITE_THROUGH` makes the call return only once the move has been written to disk.
    return MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
}

bool removeFile (const juce::File& file) { return DeleteFileW (file.getFullPathName().toWideCharPointer()) != 0; }

juce::String lastProblem()
{
    const auto error = GetLastError();
    wchar_t* text = nullptr;
    const auto length =
        FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr, error, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
    // The system text ends in a line break and a full stop; both are trimmed. Without a text the
    // phrase is "error" and the code.
    juce::String phrase = length > 0 && text != nullptr ? juce::String (text).trim().trimCharactersAtEnd (".")
                                                        : "error " + juce::String ((int) error);
    // The buffer was allocated by `FormatMessageW` (`FORMAT_MESSAGE_ALLOCATE_BUFFER`) and must be
    // freed with `LocalFree`.
    if (text != nullptr)
        LocalFree (text);
    return phrase.substring (0, 1).toLowerCase() + phrase.substring (1);
}
}  // namespace Wembrix::Platform::FileCalls
#endif

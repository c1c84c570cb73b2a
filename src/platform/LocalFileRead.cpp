// Bounded reads of regular files through the non-blocking file calls.
#include "platform/LocalFileRead.h"

#include "platform/FileCalls.h"

#include <algorithm>

namespace Wembrix::Platform
{
namespace
{
constexpr size_t readStep = 64 * 1024;

// Maps each open failure to its read status; a value outside the enum counts as unreadable.
LocalRead statusOf (FileCalls::OpenFailure failure)
{
    switch (failure)
    {
        case FileCalls::OpenFailure::none: return LocalRead::ok;
        case FileCalls::OpenFailure::missing: return LocalRead::missing;
        case FileCalls::OpenFailure::notRegular: return LocalRead::notRegular;
        case FileCalls::OpenFailure::denied: return LocalRead::unreadable;
    }
    return LocalRead::unreadable;
}
}  // namespace

LocalFileBytes readLocalFile (const juce::File& file, size_t cap)
{
    LocalFileBytes result;
    auto failure = FileCalls::OpenFailure::none;
    const auto handle = FileCalls::openRegularForReading (file, failure);
    if (handle == FileCalls::noHandle)
    {
        result.status = statusOf (failure);
        return result;
    }

    // The reported size only sizes the first step; the cap alone bounds the read.
    const auto reported = FileCalls::sizeOf (handle);
    size_t total = 0;
    // The buffer starts one byte past the reported size so growth is seen. With cap 1000 and size
    // 200 it holds 201; an unknown or zero size starts at `readStep`, never above cap + 1.
    result.bytes.setSize (std::min (cap + 1, reported > 0 ? (size_t) reported + 1 : readStep), false);
    result.status = LocalRead::ok;
    while (total <= cap)
    {
        // A full buffer grows by its own size, at least `readStep`, up to cap + 1: 65536 bytes
        // grows to 131072.
        if (total == result.bytes.getSize())
            result.bytes.setSize (std::min (cap + 1, total + std::max (total, readStep)), false);
        const auto n = FileCalls::readSome (handle, static_cast<char*> (result.bytes.getData()) + total,
                                            result.bytes.getSize() - total);
        // A read error marks the file unreadable; zero bytes is the end of the file.
        if (n < 0)
            result.status = LocalRead::unreadable;
        if (n <= 0)
            break;
        total += (size_t) n;
    }
    FileCalls::close (handle);

    // Having read cap + 1 bytes proves the file is larger than cap; only the first cap are kept.
    if (result.status == LocalRead::ok && total > cap)
    {
        result.status = LocalRead::tooLarge;
        total = cap;
    }
    // An unreadable file hands back no bytes, even those read before the error.
    result.bytes.setSize (result.status == LocalRead::unreadable ? 0 : total, false);
    return result;
}

juce::String localReadProblem (LocalRead status)
{
    switch (status)
    {
        case LocalRead::ok: return {};
        case LocalRead::missing: return "no such file";
        case LocalRead::notRegular: return "not a regular file";
        case LocalRead::unreadable: return "it could not be read";
        case LocalRead::tooLarge: return "it is too large";
    }
    return "it could not be read";
}
}  // namespace Wembrix::Platform

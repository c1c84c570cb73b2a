// The one writer of the program's local files: every write, the flush to disk and the close are
// checked, so a full disk is reported instead of leaving a cut-off file that counts as written.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace Wembrix::Platform
{
// Replaces the file with the bytes: they go to a hidden temporary file in the same folder, which
// is renamed over the file only once all of them are written (and, where a file is replaced, on
// disk). On any failure the temporary file is removed, the file stays as it was and the result is
// false.
bool replaceFileWith (const juce::File& file, const void* data, size_t size);
// The same, with the system's cause of a failure in problem (a short lower-case phrase).
bool replaceFileWith (const juce::File& file, const void* data, size_t size, juce::String& problem);
// The text's UTF-8 bytes, exactly as given (no byte-order mark, no line ends changed).
bool replaceFileWithText (const juce::File& file, const juce::String& text);

// Creates a file that must not exist yet with the bytes, checked the same way; on failure nothing
// is left behind, and existed tells whether something already had the name.
bool createFileWith (const juce::File& file, const void* data, size_t size, bool& existed);

// Appends the bytes to a regular file, creating it when missing; never opens a FIFO or device. On
// a failed write the file is cut back to its former length and the result is false. Appends are
// not flushed to disk one by one (logs append every frame); the close is checked.
bool appendToFile (const juce::File& file, const void* data, size_t size);

// For tests: while one lives, the writes of the thread that made it fail as on a full disk once
// bytes more have been written (the write that reaches the limit is cut short first).
class ScopedWriteLimit
{
public:
    explicit ScopedWriteLimit (std::int64_t bytes);
    ~ScopedWriteLimit();
    ScopedWriteLimit (const ScopedWriteLimit&) = delete;
    ScopedWriteLimit& operator= (const ScopedWriteLimit&) = delete;

private:
    std::int64_t previous;
};
}  // namespace Wembrix::Platform

// The pieces the platform's writers share: writes that go through the test seam of a full disk,
// and the hidden file a file is written as before it takes its place.
#pragma once

#include "platform/FileCalls.h"

namespace Wembrix::Platform
{
// Writes every byte or fails, with the cause in problem (when given and still empty).
bool writeAll (FileCalls::Handle handle, const void* data, size_t size, juce::String* problem = nullptr);

// Creates a new file under a hidden name beside target, open for writing, and names it in
// temporary; noHandle with the cause in problem (when given and still empty) when none can be made.
FileCalls::Handle createTemporaryBeside (const juce::File& target, juce::File& temporary,
                                         juce::String* problem = nullptr);
}  // namespace Wembrix::Platform

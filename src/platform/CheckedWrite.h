// The pieces the platform's writers share: writes that go through the test seam of a full disk,
// and the hidden name a file is written under before it takes its place.
#pragma once

#include "platform/FileCalls.h"

namespace Wembrix::Platform
{
// Writes every byte or fails, with the cause in problem (when given and still empty).
bool writeAll (FileCalls::Handle handle, const void* data, size_t size, juce::String* problem = nullptr);

// A hidden name beside file, new with every call.
juce::File temporarySibling (const juce::File& file);
}  // namespace Wembrix::Platform

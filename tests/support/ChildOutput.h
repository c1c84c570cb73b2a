// What a child process printed, read to its end, and whether it ended in time.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Testing
{
// JUCE's reader on Windows stops at an empty pipe once the process has ended, which can come before
// the last bytes it wrote are read (a process that fails at once loses its whole message): what is
// left in the pipe is read again after the end.
inline juce::String readToEnd (juce::ChildProcess& process, int timeoutMs, bool& ended)
{
    auto output = process.readAllProcessOutput();
    ended = process.waitForProcessToFinish (timeoutMs);
    if (ended)
        output += process.readAllProcessOutput();
    return output;
}

inline juce::String readToEnd (juce::ChildProcess& process, int timeoutMs)
{
    bool ended = false;
    return readToEnd (process, timeoutMs, ended);
}
}  // namespace Wembrix::Testing

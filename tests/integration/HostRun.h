// Runs the command-line host with arguments and gives what it printed and its exit code.
#pragma once

#include "support/ChildOutput.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace Wembrix::Testing
{
inline juce::String runHost (const juce::StringArray& arguments, int& exitCode)
{
    juce::ChildProcess host;
    juce::StringArray command { HUSH_HOST_TOOL };
    command.addArray (arguments);
    EXPECT_TRUE (host.start (command));
    bool ended = false;
    const auto output = readToEnd (host, 120000, ended);
    EXPECT_TRUE (ended);
    exitCode = (int) host.getExitCode();
    return output;
}
}  // namespace Wembrix::Testing
